#pragma once
// The font of a text box (and of captions and preloader texts): face, size, style, colour
// and alignment.

#include <cstdint>
#include <string>

#include "showcore/ShowArchive.h"
#include "platform/wintypes.h"

struct FontProps {
    enum Alignment : std::int32_t { kLeft = 0, kCentre = 1, kRight = 2 };

    std::wstring face = L"Arial";
    // In 1/480 of the slide height.
    std::int32_t size = 24;
    bool bold = false;
    bool italic = false;
    bool dropShadow = false;
    COLORREF colour = 0;
    std::int32_t alignment = kCentre;

    // Face compared exactly (case-sensitive).
    friend bool operator==(const FontProps&, const FontProps&) = default;

    // face (string), u32 size, bytes bold, italic, drop shadow, u32 colour, u32 alignment.
    void Store(CArchive& ar) const;
    // Files before build 2262 had sizes in movie pixels (scaled by the context's legacy
    // font scale), before 1859 no drop shadow, before 3152 no alignment.
    void Load(CArchive& ar, ShowArchiveContext& context);
};
