#pragma once
// The entry or exit effect of an object: a start time, a start mode and an owned style
// (never null) that holds the duration and the settings and makes the key frames.

#include <memory>
#include <string>

#include "content/EffectStyles.h"
#include "showcore/ShowArchive.h"

class DanceEffect {
  public:
    // Entry effects start after the start of the slide (0) or of its transition (1).
    enum EntryMode : DWORD { kAfterSlideStart = 0, kAfterTransitionStart = 1 };
    // Exit effects start before the end of the slide (0), after its end (1), after the
    // entry effect (2) or after the start of the slide (3).
    enum ExitMode : DWORD {
        kBeforeSlideEnd = 0,
        kAfterSlideEnd = 1,
        kAfterEntry = 2,
        kExitAfterSlideStart = 3
    };

    virtual ~DanceEffect() = default;
    DanceEffect(const DanceEffect& other);
    DanceEffect& operator=(const DanceEffect& other);

    std::wstring GetName() const { return style_->GetName(); }
    // Same start time, start mode and equal styles.
    bool operator==(const DanceEffect& other) const;
    void Swap(DanceEffect& other) noexcept;

    PMDanceEffect& Style() { return *style_; }
    const PMDanceEffect& Style() const { return *style_; }
    // Takes the style over; a null style is refused (the effect keeps its own).
    void SetStyle(std::unique_ptr<PMDanceEffect> style);

    // Style name (string), u32 start time, u32 start mode, the style's settings.
    void Store(CArchive& ar) const;
    // The style is the registry's style of the stored name ("None" for a name it lacks).
    void Load(CArchive& ar, ShowArchiveContext& context);

    DWORD startTime = 0;  // milliseconds after the moment the start mode names
    DWORD startMode = 0;

  protected:
    explicit DanceEffect(std::unique_ptr<PMDanceEffect> style);
    // The registry whose styles this effect takes.
    virtual const EffectStyleList& Styles() const = 0;

  private:
    std::unique_ptr<PMDanceEffect> style_;
};
