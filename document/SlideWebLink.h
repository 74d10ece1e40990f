#pragma once
// A slide's links: the actions on a mouse click and at the end of the slide, and the frame
// label and HTML anchor the movie gives the slide.

#include <string>

#include "content/MouseAction.h"
#include "showcore/ShowArchive.h"

struct SlideWebLink {
    MouseAction clickAction;
    MouseAction endAction;
    bool frameLabel = false;
    bool htmlAnchor = false;
    std::wstring label;  // the frame label's text

    friend bool operator==(const SlideWebLink&, const SlideWebLink&) = default;

    void Store(CArchive& ar) const;
    // The layout of builds 1859 and later.
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// The show's actions: first at the end of the show, then on a mouse click.
struct ShowWebLink {
    MouseAction endAction;
    MouseAction clickAction;

    friend bool operator==(const ShowWebLink&, const ShowWebLink&) = default;

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};
