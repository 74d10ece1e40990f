/*
 * Works out how long a slide's move lasts and how many frames it takes, turns zooms and paths into
 * key frames, and reads and writes the move's record. SlideMovement chooses by its kind which
 * settings answer a timing question. A zoom builds its key frames from two views, while a path
 * fits a copy of its stored ones to an aspect. Durations are summed in 64 bits and wrapped only
 * where an int is returned. A Load has to read fields in the order Store writes them, with the
 * build deciding which of the later ones are there.
 */
#include "document/SlideMovement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "document/RecordArchive.h"

namespace {

// First builds whose files hold each optional part. A part that an older file lacks keeps the
// value it had before Load, except a key frame's pause, which becomes 0.
constexpr UINT kThroughTransitionsBuild = 3638;
constexpr UINT kLowPassBuild = 3394;
constexpr UINT kKeyFramePauseBuild = 3600;
constexpr UINT kPanZoomBuild = 2637;

// Rounds a scaled duration to the nearest 100 ms.
int RoundScaled(int value, double factor) {
    // The sum is made in 64 bits so that adding 50 to a saturated value cannot overflow. 1250 at
    // factor 0.5 is 625, then 675 / 100 * 100 = 600.
    return int((std::int64_t(SaturatingInt(value * factor)) + 50) / 100 * 100);
}

// Durations add as the unsigned numbers the file holds, never wrapping; the display time
// of the record is that sum wrapped to 32 bits.
std::uint64_t AddTimes(std::initializer_list<int> times) {
    std::uint64_t total = 0;
    // The cast makes a negative time count as a large one: -1 adds 4294967295.
    for (int t : times) total += unsigned(t);
    return total;
}

int Wrapped(std::uint64_t milliseconds) {
    // Keeps the low 32 bits, so a sum of 4294967796 comes out as 500, and one from 2147483648 to
    // 4294967295 as a negative number.
    return int(std::uint32_t(milliseconds));
}

void StoreThroughAndLowPass(CArchive& ar, const PZProps& p) {
    StoreFlag(ar, p.lowPass);
    StoreFlag(ar, p.throughTransitions);
}

void LoadThroughAndLowPass(CArchive& ar, PZProps& p, UINT build) {
    // Builds 3394 to 3637 hold the low-pass flag alone and earlier ones neither, so the newer flag
    // has to stay second.
    if (build >= kLowPassBuild) p.lowPass = LoadFlag(ar);
    if (build >= kThroughTransitionsBuild) p.throughTransitions = LoadFlag(ar);
}

}  // namespace

// --- pan ---

void PanProps::Store(CArchive& ar) const {
    ar << std::int32_t(panTime) << std::int32_t(numberOfPans);
    StoreFlag(ar, bounce);
    ar << std::int32_t(startSide);
    // Written last, unlike its place in the struct, because Load reads it only from build 3638 on;
    // anywhere else it would shift the fields of older files.
    StoreFlag(ar, throughTransitions);
}

void PanProps::Load(CArchive& ar, ShowArchiveContext& context) {
    std::int32_t v;
    ar >> v, panTime = v;
    ar >> v, numberOfPans = v;
    bounce = LoadFlag(ar);
    ar >> v, startSide = v;
    if (context.build >= kThroughTransitionsBuild) throughTransitions = LoadFlag(ar);
}

// --- zoom ---

bool operator==(const ZoomProps& a, const ZoomProps& b) {
    // PZProps has no equality of its own, so a defaulted comparison would be deleted. A new field
    // has to be added here by hand.
    return a.zoomOut == b.zoomOut && a.magnification == b.magnification && a.centreX == b.centreX &&
           a.centreY == b.centreY && a.lowPass == b.lowPass && a.throughTransitions == b.throughTransitions &&
           a.zoomTime == b.zoomTime && a.pauseBefore == b.pauseBefore && a.pauseAfter == b.pauseAfter;
}

int ZoomProps::GetDuration() const {
    return Wrapped(GetFullDuration());
}

std::uint64_t ZoomProps::GetFullDuration() const {
    return AddTimes({zoomTime, pauseBefore, pauseAfter});
}

unsigned ZoomProps::GetFrameCount(unsigned rate) const {
    // Each part is cut to whole frames by itself, so the sum can fall below the count for the
    // whole time: three parts of 1020 ms at 30 frames per second give 30 + 30 + 30 = 90, while
    // 3060 ms at once gives 91.
    return rate * unsigned(pauseBefore) / 1000 + rate * unsigned(pauseAfter) / 1000 +
           rate * unsigned(zoomTime) / 1000;
}

void ZoomProps::SetDuration(int milliseconds) {
    const int total = GetDuration();
    // With a total of 0 there is no factor, and the times stay as they are.
    if (total == 0) return;
    const double x = double(milliseconds) / total;
    pauseBefore = int((unsigned(SaturatingInt(x * pauseBefore)) + 50) / 100 * 100);
    pauseAfter = int((unsigned(SaturatingInt(x * pauseAfter)) + 50) / 100 * 100);
    // The zoom takes what the rounded pauses leave, so the total is exactly the time asked for.
    // Pauses of 500 and 250 with a zoom of 1250, set to 3000, have factor 1.5: the pauses become
    // 800 and 400 and the zoom 1800.
    zoomTime = int(unsigned(milliseconds) - unsigned(pauseAfter) - unsigned(pauseBefore));
}

// At magnification 2 and centre 500, 500, a picture of 800 x 600 gives a view of 400 x 300 around
// 400, 300, so the rectangle 200, 150, 600, 450. With centreX 0 the left edge would be -200.
RECT ZoomProps::GetMagnifiedView(int w, int h) const {
    const int mw = SaturatingInt(w / double(magnification) + 0.5);
    const int mh = SaturatingInt(h / double(magnification) + 0.5);
    const int cx = SaturatingInt(centreX / 1000.0 * w);
    const int cy = SaturatingInt(centreY / 1000.0 * h);
    const int left = SaturatingInt(double(cx) - mw / 2), top = SaturatingInt(double(cy) - mh / 2);
    return RECT{left, top, SaturatingInt(double(left) + mw), SaturatingInt(double(top) + mh)};
}

void ZoomProps::GetKeyFrames(KeyFrameList& out, int w, int h, int, int) const {
    RECT start{0, 0, w, h}, end = GetMagnifiedView(w, h);
    if (zoomOut) std::swap(start, end);
    // A pause becomes a move between two equal views, not a key frame's pause. The closing key
    // frame has no time, so the list lasts as long as GetFullDuration says. Frames are appended;
    // what out already holds stays.
    if (pauseBefore) out.push_back({pauseBefore, 0, start});
    out.push_back({zoomTime, 0, start});
    if (pauseAfter) out.push_back({pauseAfter, 0, end});
    out.push_back({0, 0, end});
}

PanZoomProps ZoomProps::ToPanZoom(int w, int h) const {
    PanZoomProps path;
    path.lowPass = lowPass;
    path.throughTransitions = throughTransitions;
    // Both views have the picture's proportions but for rounding, so the picture's aspect is the
    // one to fit them to.
    path.windowShape = 1;
    GetKeyFrames(path.keyFrames, w, h, w, h);
    return path;
}

void ZoomProps::Store(CArchive& ar) const {
    StoreFlag(ar, zoomOut);
    ar << magnification;
    ar << std::int32_t(centreX) << std::int32_t(centreY);
    ar << std::int32_t(zoomTime) << std::int32_t(pauseBefore) << std::int32_t(pauseAfter);
    StoreThroughAndLowPass(ar, *this);
}

void ZoomProps::Load(CArchive& ar, ShowArchiveContext& context) {
    zoomOut = LoadFlag(ar);
    ar >> magnification;
    std::int32_t v;
    ar >> v, centreX = v;
    ar >> v, centreY = v;
    ar >> v, zoomTime = v;
    ar >> v, pauseBefore = v;
    ar >> v, pauseAfter = v;
    LoadThroughAndLowPass(ar, *this, context.build);
}

// --- pan and zoom path ---

bool operator==(const PanZoomProps& a, const PanZoomProps& b) {
    return a.keyFrames == b.keyFrames && a.windowShape == b.windowShape && a.lowPass == b.lowPass &&
           a.throughTransitions == b.throughTransitions;
}

int PanZoomProps::GetDuration() const {
    return Wrapped(GetFullDuration());
}

std::uint64_t PanZoomProps::GetFullDuration() const {
    if (keyFrames.empty()) return 0;
    std::uint64_t total = 0;
    // The last key frame has nothing to move to, so its move time is left out. Moves of 1000, 500
    // and 700 with pauses of 200, 0 and 300 last 1000 + 200 + 500 + 0 + 300 = 2000.
    for (std::size_t i = 0; i + 1 < keyFrames.size(); ++i)
        total += AddTimes({keyFrames[i].moveTime, keyFrames[i].pause});
    return total + unsigned(keyFrames.back().pause);
}

unsigned PanZoomProps::GetFrameCount(unsigned rate) const {
    // Cuts to whole frames once for the whole path, so a zoom turned into a path can count more
    // frames here than in ZoomProps.
    return rate * unsigned(GetDuration()) / 1000;
}

void PanZoomProps::ScaleToDuration(int milliseconds) {
    const int total = GetDuration();
    // Without key frames or time there is nothing to scale (and no factor).
    if (keyFrames.empty() || total == 0) return;
    const double x = double(milliseconds) / total;
    for (PanZoomKeyFrame& k : keyFrames) {
        // Times are rounded one by one and nothing evens out the difference: three moves of 1000
        // scaled to 1000 become 300 each, 900 in all.
        k.moveTime = RoundScaled(k.moveTime, x);
        k.pause = RoundScaled(k.pause, x);
    }
}

void PanZoomProps::GetKeyFrameBounds(RECT& bounds, SIZE& narrowest) const {
    bounds = RECT{};
    narrowest = SIZE{};
    bool first = true;
    for (const PanZoomKeyFrame& k : keyFrames) {
        const RECT& r = k.rect;
        // The first view has to replace the empty rectangle; a union with it would always take in
        // the point 0, 0.
        if (first) {
            bounds = r;
            narrowest = SIZE{RectWidth(r), RectHeight(r)};
            first = false;
            continue;
        }
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
        // Only the width decides, and the height comes from the same view, so a lower but wider
        // one is passed over.
        if (RectWidth(r) < narrowest.cx) narrowest = SIZE{RectWidth(r), RectHeight(r)};
    }
}

void PanZoomProps::GetKeyFrames(KeyFrameList& out, int w, int h, int ww, int wh) const {
    KeyFrameList frames = keyFrames;
    // A zero height makes the aspect infinite or not a number; FitRectToAspect refuses both, and
    // the views go out unfitted.
    const double aspect = windowShape == 1 ? double(w) / h : double(ww) / wh;
    ::FitKeyFramesToAspect(frames, aspect, w, h);
    out.insert(out.end(), frames.begin(), frames.end());
}

bool PanZoomProps::FitKeyFramesToAspect(int w, int h, int ww, int wh) {
    const double aspect = windowShape == 1 ? double(w) / h : double(ww) / wh;
    return ::FitKeyFramesToAspect(keyFrames, aspect, w, h);
}

bool FitRectToAspect(RECT& rect, double aspect, int w, int h) {
    if (!(aspect > 0) || !std::isfinite(aspect)) return false;
    // Unsigned, so the square root below never gets a negative number.
    const std::uint32_t area = std::uint32_t(std::int64_t(RectWidth(rect)) * RectHeight(rect));
    // From width * height = area and width / height = aspect follows height = sqrt(area / aspect).
    // The view 100, 200, 500, 300 at aspect 1 has area 40000 and becomes 200 x 200 around the same
    // centre: 200, 150, 400, 350.
    int height = std::min(SaturatingInt(std::sqrt(area / aspect) + 0.5), h);
    int width = SaturatingInt(aspect * height + 0.5);
    // Too wide a result takes the full width and a height worked out anew. That height is not
    // above the one before, so the limit h still holds.
    if (width > w) {
        width = w;
        height = SaturatingInt(w / aspect + 0.5);
    }
    RECT fitted;
    fitted.left = std::max(0, int((std::int64_t(rect.left) + rect.right) / 2 - width / 2));
    fitted.top = std::max(0, int((std::int64_t(rect.top) + rect.bottom) / 2 - height / 2));
    // A view that sticks out is shifted, not cut: width 200 centred at 750 in a picture 800 wide
    // moves from left 650 to 600. As width is at most w, left does not drop below 0 again.
    if (std::int64_t(fitted.left) + width > w) fitted.left = w - width;
    if (std::int64_t(fitted.top) + height > h) fitted.top = h - height;
    fitted.right = fitted.left + width;
    fitted.bottom = fitted.top + height;
    const bool changed = !(fitted == rect);
    rect = fitted;
    return changed;
}

bool FitKeyFramesToAspect(KeyFrameList& frames, double aspect, int w, int h) {
    bool changed = false;
    // The |= calls the fit for every frame; a short-circuiting || would stop fitting after the
    // first change.
    for (PanZoomKeyFrame& k : frames) changed |= FitRectToAspect(k.rect, aspect, w, h);
    return changed;
}

void PanZoomProps::Store(CArchive& ar) const {
    ar << std::int32_t(windowShape) << DWORD(keyFrames.size());
    for (const PanZoomKeyFrame& k : keyFrames) {
        ar << std::int32_t(k.moveTime) << std::int32_t(k.pause);
        StoreRect(ar, k.rect);
    }
    StoreThroughAndLowPass(ar, *this);
}

void PanZoomProps::Load(CArchive& ar, ShowArchiveContext& context) {
    std::int32_t v;
    ar >> v, windowShape = v;
    const bool withPause = context.build >= kKeyFramePauseBuild;
    // The second argument is the stored size of one key frame: 4 bytes of move time, 4 of pause
    // where there is one, and 16 of rectangle.
    const std::uint32_t count = ReadArchiveCount(ar, withPause ? 24 : 20);
    KeyFrameList frames(count);
    for (PanZoomKeyFrame& k : frames) {
        ar >> v, k.moveTime = v;
        k.pause = 0;
        if (withPause) ar >> v, k.pause = v;
        LoadRect(ar, k.rect);
    }
    // Replaced only once all frames are read, so a read that throws leaves the old list in place.
    keyFrames = std::move(frames);
    LoadThroughAndLowPass(ar, *this, context.build);
}

// --- the move ---

int SlideMovement::GetDuration() const {
    return Wrapped(GetFullDuration());
}

void SlideMovement::SetDuration(int milliseconds) {
    switch (kind) {
        case kMovementShow:
            showTime = milliseconds;
            break;
        case kMovementPan:
            pan.panTime = milliseconds;
            break;
        case kMovementZoom:
            zoom.SetDuration(milliseconds);
            break;
        case kMovementPanZoom:
            // May miss the time asked for, as each time in the path is rounded; the other kinds
            // take it exactly, save a zoom whose total is 0.
            panZoom.ScaleToDuration(milliseconds);
            break;
        default:
            break;
    }
}

std::uint64_t SlideMovement::GetFullDuration() const {
    switch (kind) {
        case kMovementShow:
            return unsigned(showTime);
        case kMovementPan:
            return unsigned(pan.panTime);
        case kMovementZoom:
            return zoom.GetFullDuration();
        case kMovementPanZoom:
            return panZoom.GetFullDuration();
        default:
            return 0;
    }
}

unsigned SlideMovement::GetFrameCount(unsigned rate) const {
    switch (kind) {
        case kMovementShow:
            return rate * unsigned(showTime) / 1000;
        case kMovementPan:
            return rate * unsigned(pan.panTime) / 1000;
        case kMovementZoom:
            return zoom.GetFrameCount(rate);
        case kMovementPanZoom:
            return panZoom.GetFrameCount(rate);
        default:
            return 0;
    }
}

void SlideMovement::Store(CArchive& ar) const {
    RequireStoring(ar);
    ar << std::int32_t(kind);
    // The settings of all kinds are written whatever the kind, so those not in use survive saving.
    pan.Store(ar);
    zoom.Store(ar);
    ar << std::int32_t(showTime);
    panZoom.Store(ar);
}

void SlideMovement::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    std::int32_t v;
    ar >> v, kind = v;
    pan.Load(ar, context);
    zoom.Load(ar, context);
    ar >> v, showTime = v;
    // The path came after the other fields, so records before build 2637 end with the show time.
    if (context.build >= kPanZoomBuild) panZoom.Load(ar, context);
}

std::wstring MovementKindName(int kind) {
    switch (kind) {
        case kMovementShow:
            return L"Show";
        case kMovementPan:
            return L"Pan";
        case kMovementZoom:
            return L"Zoom";
        case kMovementPanZoom:
            return L"Pan/Zoom";
        default:
            return {};
    }
}
