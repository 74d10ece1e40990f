#pragma once
// A slide's camera move: shown still, panned, zoomed, or moved along a path of key frames,
// with the timing arithmetic (milliseconds, frames) and the key frames the movie plays.

#include <cstdint>
#include <string>
#include <vector>

#include "showcore/ShowArchive.h"

struct PanZoomKeyFrame {
    int moveTime = 1000;  // ms: the move from this key frame to the next
    int pause = 0;        // ms: the hold at this key frame
    RECT rect{};          // the view, pixels of the displayed (cropped and turned) picture

    friend bool operator==(const PanZoomKeyFrame&, const PanZoomKeyFrame&) = default;
};

using KeyFrameList = std::vector<PanZoomKeyFrame>;

struct PanProps {
    int panTime = 1000;  // ms
    bool throughTransitions = false;
    int numberOfPans = 1;
    bool bounce = false;  // false continuous, true bounce
    int startSide = 0;    // 0 left or top, 1 right or bottom

    friend bool operator==(const PanProps&, const PanProps&) = default;

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// What zoom and pan-zoom share: the key frames they give a picture of w x h pixels shown
// in a window of ww x wh pixels.
struct PZProps {
    bool lowPass = false;
    bool throughTransitions = false;

    virtual ~PZProps() = default;
    virtual void GetKeyFrames(KeyFrameList& out, int w, int h, int ww, int wh) const = 0;

  protected:
    PZProps() = default;
    PZProps(const PZProps&) = default;
    PZProps& operator=(const PZProps&) = default;
};

struct PanZoomProps;

struct ZoomProps : PZProps {
    bool zoomOut = false;
    float magnification = 1.0f;
    int centreX = 500;    // thousandths of the picture's width
    int centreY = 500;    // thousandths of its height
    int zoomTime = 1000;  // ms
    int pauseBefore = 0;  // ms
    int pauseAfter = 0;   // ms

    friend bool operator==(const ZoomProps& a, const ZoomProps& b);

    // Zoom time and both pauses; GetFullDuration adds them as the unsigned numbers a file
    // holds, without wrapping.
    int GetDuration() const;
    std::uint64_t GetFullDuration() const;
    unsigned GetFrameCount(unsigned rate) const;
    // Scales the pauses to the nearest 100 ms and gives the rest to the zoom.
    void SetDuration(int milliseconds);
    // Start view, end view and pauses as key frames (window size unused).
    void GetKeyFrames(KeyFrameList& out, int w, int h, int ww, int wh) const override;
    // The magnified view of a w x h picture, centred on the zoom centre, not clipped.
    RECT GetMagnifiedView(int w, int h) const;
    PanZoomProps ToPanZoom(int w, int h) const;

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

struct PanZoomProps : PZProps {
    int windowShape = 1;  // 0 the movie's aspect, 1 the picture's
    KeyFrameList keyFrames;

    friend bool operator==(const PanZoomProps& a, const PanZoomProps& b);

    // Moves and pauses of every key frame but the last, and the last one's pause; the full
    // duration as for ZoomProps.
    int GetDuration() const;
    std::uint64_t GetFullDuration() const;
    unsigned GetFrameCount(unsigned rate) const;
    // Scales every move and pause to the nearest 100 ms.
    void ScaleToDuration(int milliseconds);
    // The union of all views, and the size of the narrowest one (the first of equals).
    void GetKeyFrameBounds(RECT& bounds, SIZE& narrowest) const;
    // A copy of the key frames fitted to the window's (or the picture's) aspect.
    void GetKeyFrames(KeyFrameList& out, int w, int h, int ww, int wh) const override;
    // Fits the key frames themselves; true when one changed.
    bool FitKeyFramesToAspect(int w, int h, int ww, int wh);

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// Resizes a rectangle to the aspect (width / height) keeping its area and centre, within
// (0, 0, w, h); true when it changed. An aspect that is not a positive number leaves it.
bool FitRectToAspect(RECT& rect, double aspect, int w, int h);
bool FitKeyFramesToAspect(KeyFrameList& frames, double aspect, int w, int h);

enum MovementKind { kMovementShow = 0, kMovementPan = 1, kMovementZoom = 2, kMovementPanZoom = 3 };

struct SlideMovement {
    int kind = kMovementShow;
    PanProps pan;
    ZoomProps zoom;
    PanZoomProps panZoom;
    int showTime = 1000;  // ms, the display time of kind 0

    friend bool operator==(const SlideMovement&, const SlideMovement&) = default;

    // The display time of the kind (ms); 0 for an unknown kind. The full display time takes
    // every time as the unsigned number the file holds and never wraps: what a damaged file
    // asks of a movie.
    int GetDuration() const;
    std::uint64_t GetFullDuration() const;
    void SetDuration(int milliseconds);
    // Frames of the move alone.
    unsigned GetFrameCount(unsigned rate) const;

    void Store(CArchive& ar) const;
    // The layout of builds 1830 and later.
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// "Show", "Pan", "Zoom", "Pan/Zoom"; empty for any other kind.
std::wstring MovementKindName(int kind);
