/*
 * Turns effect settings into a short list of key frames: a resting state at the object's centre
 * and, for the animated styles, a second state that is faded, displaced or shrunk. Each style
 * computes its entry, and a shared helper swaps the two states for an exit. Loading mirrors
 * storing field by field, with the build number deciding which fields an older archive holds. Two
 * fixed registries own default prototypes and hand out clones, so callers never change the
 * prototypes' settings.
 */
#include "content/EffectStyles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "content/Rounding.h"

namespace {

constexpr UINT kFirstDurationBuild = 3382;
constexpr UINT kFirstFadeBuild = 3434;
constexpr double kPi = 3.1415926;

bool ReadFlag(CArchive& ar) {
    BYTE flag = 0;
    ar >> flag;
    return flag != 0;
}

// The sum is made in 64 bits because two large coordinates could overflow a LONG. Halving
// truncates towards zero, so edges -3 and 0 give -1.
POINT Centre(const RECT& r) {
    return POINT{LONG((std::int64_t(r.left) + r.right) / 2), LONG((std::int64_t(r.top) + r.bottom) / 2)};
}

// Fade counts invisibility: 0.0 shows the object fully and 1.0 hides it.
DanceKeyFrame At(POINT p, double fade, double scale = 1.0, double rotation = 0.0) {
    DanceKeyFrame frame;
    frame.x = p.x;
    frame.y = p.y;
    frame.scaleX = frame.scaleY = scale;
    frame.rotation = rotation;
    frame.fade = fade;
    return frame;
}

// Frames of a duration in milliseconds at the rate, rounded.
UINT DurationFrames(UINT rate, DWORD duration) {
    // Adding 500 before the division rounds to the nearest frame: 25 frames per second for 1020 ms
    // is 25500 + 500, divided by 1000, so 26 frames. The 64-bit product keeps long durations from
    // wrapping.
    return TruncClamp<UINT>(double((std::uint64_t(rate) * duration + 500) / 1000));
}

// A at the start and B offset frames later; an exit plays them the other way round.
DanceKeyFrames Pair(DanceKeyFrame a, DanceKeyFrame b, UINT offset, bool exit) {
    // The swap has to come before the frame numbers are set, so that whichever state plays first
    // gets frame 0. The offset is held at the largest int because the key frame's number is
    // assigned from an int.
    if (exit) std::swap(a, b);
    a.frame = 0;
    b.frame = int(std::min<UINT>(offset, UINT(std::numeric_limits<int>::max())));
    return {a, b};
}

}  // namespace

std::unique_ptr<PMDanceEffect> PMDanceEffect::CloneStyle() const {
    // The downcast relies on Clone returning the object's own dynamic type, as TStyle does.
    // Ownership passes straight from the released pointer to the new one.
    return std::unique_ptr<PMDanceEffect>(static_cast<PMDanceEffect*>(Clone().release()));
}

DanceKeyFrames EffectStyleNone::KeyFrames(const RECT& object, const RECT&, UINT, bool) const {
    return {At(Centre(object), 0.0)};
}

void EffectStyleFade::Store(CArchive& ar) const {
    ar << duration;
}

void EffectStyleFade::Load(CArchive& ar, ShowArchiveContext& context) {
    // When the field is absent the duration keeps its present value, 1000 ms in a fresh style.
    if (context.build >= kFirstDurationBuild) ar >> duration;
}

DanceKeyFrames EffectStyleFade::KeyFrames(const RECT& object, const RECT&, UINT rate, bool exit) const {
    const POINT p = Centre(object);
    return Pair(At(p, 1.0), At(p, 0.0), DurationFrames(rate, duration), exit);
}

void EffectStyleSlideRoll::Store(CArchive& ar) const {
    ar << direction << speed;
    WriteArchiveBool(ar, useTime);
    ar << duration;
    WriteArchiveBool(ar, fade);
}

void EffectStyleSlideRoll::Load(CArchive& ar, ShowArchiveContext& context) {
    ar >> direction >> speed;
    if (context.build >= kFirstDurationBuild) {
        useTime = ReadFlag(ar);
        ar >> duration;
    }
    // Reads follow the order of Store. The two build checks are cumulative, since the fade build
    // is the later one, and fields an older file lacks keep their present values.
    if (context.build >= kFirstFadeBuild) fade = ReadFlag(ar);
}

POINT EffectStyleSlideRoll::OffFramePosition(const RECT& object, const RECT& frame, bool exit) const {
    DWORD way = direction;
    // Flipping the lowest bit exchanges 0 with 1 and 2 with 3. The range check leaves unknown
    // directions alone, so they still reach the default case.
    if (exit && way <= kDown) way ^= 1;  // Left and Right, Up and Down exchange
    const std::int64_t w = std::int64_t(object.right) - object.left;
    const std::int64_t h = std::int64_t(object.bottom) - object.top;
    const POINT centre = Centre(object);
    switch (way) {
        case kLeft:
            // An object moving left starts beyond the right edge. With a width of 100 and a frame
            // ending at 640 the centre starts at 690, which puts the object's left edge exactly at
            // 640.
            return POINT{ClampLong(w / 2 + frame.right), centre.y};
        case kRight:
            return POINT{ClampLong(frame.left - w / 2), centre.y};
        case kUp:
            return POINT{centre.x, ClampLong(h / 2 + frame.bottom)};
        case kDown:
            return POINT{centre.x, ClampLong(frame.top - h / 2)};
        default:
            return POINT{0, 0};
    }
}

DanceKeyFrames EffectStyleSlideRoll::MoveKeyFrames(const RECT& object, const RECT& frame, UINT rate,
                                                   bool exit, bool roll) const {
    const POINT p = Centre(object);
    const POINT off = OffFramePosition(object, frame, exit);
    const double distance = std::hypot(double(off.x) - p.x, double(off.y) - p.y);
    double seconds = duration / 1000.0;
    if (!useTime) {
        // 1.5, 1.0 or 0.5 seconds per frame width travelled; a frame without width has
        // nothing to travel across.
        const double width = double(frame.right) - frame.left;
        // For example, 320 pixels across a 640 wide frame at kFast is 0.5 * (3 - 2) * 0.5, or 0.25
        // seconds.
        seconds = width != 0 ? distance / width * (3.0 - double(speed)) * 0.5 : 0.0;
    }
    double rotation = 0.0;
    if (roll) {
        const double diagonal =
            std::hypot(double(object.right) - object.left, double(object.bottom) - object.top);
        // An object of 30 by 40 has a diagonal of 50, so travelling 100 pixels gives two turns, in
        // radians. The angle goes on the off-frame key, so the object rests unrotated.
        if (diagonal != 0) rotation = 2 * kPi * distance / diagonal;
        if (direction == kRight) rotation = -rotation;
    }
    return Pair(At(off, fade ? 1.0 : 0.0, 1.0, rotation), At(p, 0.0), TruncClamp<UINT>(seconds * rate), exit);
}

DanceKeyFrames EffectStyleSlide::KeyFrames(const RECT& object, const RECT& frame, UINT rate,
                                           bool exit) const {
    return MoveKeyFrames(object, frame, rate, exit, false);
}

DanceKeyFrames GERoll::KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const {
    return MoveKeyFrames(object, frame, rate, exit, true);
}

void EffectStyleZoom::Store(CArchive& ar) const {
    ar << duration << amount;
    WriteArchiveBool(ar, fade);
}

void EffectStyleZoom::Load(CArchive& ar, ShowArchiveContext& context) {
    // The duration is read whatever the build, unlike in the other styles; only the amount and the
    // fade depend on it.
    ar >> duration;
    if (context.build >= kFirstFadeBuild) {
        ar >> amount;
        fade = ReadFlag(ar);
    }
}

DanceKeyFrames EffectStyleZoom::KeyFrames(const RECT& object, const RECT&, UINT rate, bool exit) const {
    const POINT p = Centre(object);
    // An amount of 25 starts the entry at scale 0.75, and 100 starts it at 0.
    const double scale = (100.0 - double(amount)) / 100.0;
    return Pair(At(p, fade ? 1.0 : 0.0, scale), At(p, 0.0), DurationFrames(rate, duration), exit);
}

EffectStyleList::EffectStyleList(std::vector<std::unique_ptr<PMDanceEffect>> prototypes)
    : prototypes_(std::move(prototypes)) {}

std::unique_ptr<PMDanceEffect> EffectStyleList::Find(const std::wstring& name) const {
    const std::size_t index = IndexOf(name);
    // IndexOf reports a miss as the list's size, which is mapped here to the first prototype.
    return CloneAt(index < prototypes_.size() ? index : 0);
}

std::unique_ptr<PMDanceEffect> EffectStyleList::CloneAt(std::size_t index) const {
    // The fallback needs at least one prototype in the list; both registries provide that.
    return prototypes_[index < prototypes_.size() ? index : 0]->CloneStyle();
}

std::size_t EffectStyleList::IndexOf(const std::wstring& name) const {
    for (std::size_t i = 0; i < prototypes_.size(); ++i)
        if (prototypes_[i]->GetName() == name) return i;
    return prototypes_.size();
}

std::vector<std::wstring> EffectStyleList::Names() const {
    std::vector<std::wstring> names;
    for (const auto& prototype : prototypes_) names.push_back(prototype->GetName());
    return names;
}

namespace {
// The fold appends one default style per settings class from left to right, so the order of the
// template arguments becomes the order of the list.
template <template <class> class Style, class... S>
std::vector<std::unique_ptr<PMDanceEffect>> MakePrototypes() {
    std::vector<std::unique_ptr<PMDanceEffect>> prototypes;
    (prototypes.push_back(std::make_unique<Style<S>>()), ...);
    return prototypes;
}
}  // namespace

const EffectStyleList& GraphicEffectRegistry() {
    static const EffectStyleList registry(MakePrototypes<TTAGGraphicEffect, EffectStyleNone, EffectStyleFade,
                                                         EffectStyleSlide, GERoll, EffectStyleZoom>());
    return registry;
}

// Roll is absent here, so positions differ between the registries: Zoom is 3 in this one and 4 in
// the graphic one. An index is meaningful only with the registry it came from.
const EffectStyleList& TextEffectRegistry() {
    static const EffectStyleList registry(
        MakePrototypes<TTextEffect, EffectStyleNone, EffectStyleFade, EffectStyleSlide, EffectStyleZoom>());
    return registry;
}
