#pragma once
// The styles of entry and exit effects (None, Fade, Slide, Roll, Zoom) with their settings,
// stored layouts and the key frames each adds to an object's animation, and the two
// registries of style prototypes (graphic objects and text boxes).

#include <memory>
#include <string>
#include <vector>

#include "content/DanceKeyFrame.h"
#include "showcore/ShowArchive.h"
#include "platform/wintypes.h"

using DanceKeyFrames = std::vector<DanceKeyFrame>;

// The base of every style: a name, settings, their stored form.
class PMStyle {
  public:
    virtual ~PMStyle() = default;
    virtual std::wstring GetName() const = 0;
    // Same name (exact) and equal settings.
    virtual bool operator==(const PMStyle& other) const = 0;
    virtual std::unique_ptr<PMStyle> Clone() const = 0;
    virtual void Load(CArchive& ar, ShowArchiveContext& context) { (void)ar, (void)context; }
    virtual void Store(CArchive& ar) const { (void)ar; }
};

// A style that animates: the key frames of an entry (or, with exit set, of an exit, which
// plays the entry backwards) for an object rectangle inside the movie's frame rectangle at
// a frame rate in frames per second.
class PMDanceEffect : public PMStyle {
  public:
    virtual DanceKeyFrames KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const = 0;
    std::unique_ptr<PMDanceEffect> CloneStyle() const;
};

class TAGGraphicEffect : public PMDanceEffect {};
class TextEffect : public PMDanceEffect {};

// The style settings. Each class has a name, equality, a stored form and its key frames.
struct EffectStyleNone {
    static constexpr const wchar_t* kName = L"None";
    friend bool operator==(const EffectStyleNone&, const EffectStyleNone&) = default;
    void Store(CArchive&) const {}
    void Load(CArchive&, ShowArchiveContext&) {}
    DanceKeyFrames KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const;
};

struct EffectStyleFade {
    static constexpr const wchar_t* kName = L"Fade";
    DWORD duration = 1000;  // milliseconds
    friend bool operator==(const EffectStyleFade&, const EffectStyleFade&) = default;
    void Store(CArchive& ar) const;
    // Files before build 3382 hold no duration.
    void Load(CArchive& ar, ShowArchiveContext& context);
    DanceKeyFrames KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const;
};

// What Slide and Roll share: the object moves in from outside the frame.
struct EffectStyleSlideRoll {
    enum Direction : DWORD { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };  // the way it moves
    enum Speed : DWORD { kSlow = 0, kMedium = 1, kFast = 2 };

    DWORD direction = kLeft;
    DWORD speed = kMedium;
    bool useTime = false;   // true: take exactly the duration; false: move at the speed
    DWORD duration = 1000;  // milliseconds
    bool fade = false;      // also invisible outside the frame

    friend bool operator==(const EffectStyleSlideRoll&, const EffectStyleSlideRoll&) = default;
    void Store(CArchive& ar) const;
    // Files before build 3382 hold direction and speed only, before 3434 no fade.
    void Load(CArchive& ar, ShowArchiveContext& context);

    // Where the object's centre starts, just outside the frame on the side the direction
    // (reversed for an exit) comes from; (0, 0) for an unknown direction.
    POINT OffFramePosition(const RECT& object, const RECT& frame, bool exit) const;
    // The two key frames of the movement (entry order) and the frames it takes.
    DanceKeyFrames MoveKeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit,
                                 bool roll) const;
};

struct EffectStyleSlide : EffectStyleSlideRoll {
    static constexpr const wchar_t* kName = L"Slide";
    DanceKeyFrames KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const;
};

// Slide, turning one whole turn for every diagonal length travelled.
struct GERoll : EffectStyleSlideRoll {
    static constexpr const wchar_t* kName = L"Roll";
    DanceKeyFrames KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const;
};

struct EffectStyleZoom {
    static constexpr const wchar_t* kName = L"Zoom";
    DWORD duration = 1000;  // milliseconds
    DWORD amount = 100;     // percent the object shrinks at its zoomed end (100: from nothing)
    bool fade = false;
    friend bool operator==(const EffectStyleZoom&, const EffectStyleZoom&) = default;
    void Store(CArchive& ar) const;
    // Files before build 3434 hold the duration only.
    void Load(CArchive& ar, ShowArchiveContext& context);
    DanceKeyFrames KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const;
};

// A style of Base (graphic or text) made from the settings class S.
template <class Base, class S>
class TStyle : public Base {
  public:
    TStyle() = default;
    explicit TStyle(const S& settings) : settings_(settings) {}

    std::wstring GetName() const override { return S::kName; }
    bool operator==(const PMStyle& other) const override {
        const auto* o = dynamic_cast<const TStyle*>(&other);
        return o && settings_ == o->settings_;
    }
    std::unique_ptr<PMStyle> Clone() const override { return std::make_unique<TStyle>(*this); }
    void Load(CArchive& ar, ShowArchiveContext& context) override { settings_.Load(ar, context); }
    void Store(CArchive& ar) const override { settings_.Store(ar); }
    DanceKeyFrames KeyFrames(const RECT& object, const RECT& frame, UINT rate, bool exit) const override {
        return settings_.KeyFrames(object, frame, rate, exit);
    }

    S& Settings() { return settings_; }
    const S& Settings() const { return settings_; }

  private:
    S settings_;
};

template <class S>
using TTAGGraphicEffect = TStyle<TAGGraphicEffect, S>;
template <class S>
using TTextEffect = TStyle<TextEffect, S>;

// The settings of a style when it is made from S (graphic or text), else null.
template <class S>
S* StyleSettings(PMStyle& style) {
    if (auto* graphic = dynamic_cast<TTAGGraphicEffect<S>*>(&style)) return &graphic->Settings();
    if (auto* text = dynamic_cast<TTextEffect<S>*>(&style)) return &text->Settings();
    return nullptr;
}
template <class S>
const S* StyleSettings(const PMStyle& style) {
    return StyleSettings<S>(const_cast<PMStyle&>(style));
}

// An ordered list of style prototypes; its order is that of the effect dialogs' lists.
class EffectStyleList {
  public:
    explicit EffectStyleList(std::vector<std::unique_ptr<PMDanceEffect>> prototypes);

    // A clone of the prototype of that exact name, or of the first ("None") when none has it.
    std::unique_ptr<PMDanceEffect> Find(const std::wstring& name) const;
    // A clone of the prototype at the index; the first for an index past the list.
    std::unique_ptr<PMDanceEffect> CloneAt(std::size_t index) const;
    // The index of the first prototype of that name; Size() when none has it.
    std::size_t IndexOf(const std::wstring& name) const;
    std::size_t Size() const { return prototypes_.size(); }
    std::vector<std::wstring> Names() const;

  private:
    std::vector<std::unique_ptr<PMDanceEffect>> prototypes_;
};

// None, Fade, Slide, Roll, Zoom.
const EffectStyleList& GraphicEffectRegistry();
// None, Fade, Slide, Zoom.
const EffectStyleList& TextEffectRegistry();
