#pragma once
// The settings of the movie's navigation index: a strip of slide thumbnails along one edge
// of the frame. Kept, compared and stored inside FrameAndMatte.

#include <cstdint>

#include "content/FillProps.h"
#include "showcore/ShowArchive.h"

struct IndexSettings {
    enum Position : DWORD { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
    enum Effect : DWORD { kPop = 0, kFade = 1, kSlide = 2, kZoom = 3 };
    enum ShowCondition : DWORD { kAlways = 0, kMouseInIndex = 1, kMouseNearEdge = 2, kButtonPressed = 3 };
    enum Track : DWORD { kNoTracking = 0, kKeepVisible = 1, kKeepCentred = 2 };

    bool shown = false;
    // True: thumbnails cover their square and are cropped; false: fitted inside.
    bool cropThumbnails = true;
    DWORD position = kLeft;
    bool scrollArrows = true;
    DWORD thumbnailSize = 64;  // pixels
    DWORD lanes = 3;           // thumbnails across the strip
    FillProps background{kNoColour};
    DWORD effect = kPop;
    DWORD showCondition = kAlways;
    // Play state after a jump from a thumbnail (MouseAction::Option).
    DWORD action = 0;
    bool hotTrack = false;
    DWORD track = kKeepVisible;
    bool hideWhenSelected = false;
    bool hideWhenOutside = true;
    COLORREF indicatorColour = kNoColour;  // kNoColour: no indicator
    COLORREF arrowColour = 0xFF808080;

    friend bool operator==(const IndexSettings&, const IndexSettings&) = default;

    // u32 flag word (bit 0 shown, 1 scroll arrows, 2 hide when selected, 3 hide when
    // outside, 4 hot track), byte crop, u32 position, thumbnail size, lanes, the background,
    // u32 effect, show condition, track, indicator colour, action, arrow colour.
    void Store(CArchive& ar) const;
    // Files before build 4303 hold no action, up to 4763 no arrow colour.
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// Booleans packed into a 32-bit word, one bit after the other from bit 0.
class PackedBits {
  public:
    explicit PackedBits(DWORD word = 0) : word_(word) {}
    void Put(bool flag) {
        if (flag && next_ < 32) word_ |= DWORD(1) << next_;
        ++next_;
    }
    bool Get() { return next_ < 32 && ((word_ >> next_++) & 1) != 0; }
    DWORD Word() const { return word_; }

  private:
    DWORD word_;
    int next_ = 0;
};
