#pragma once
// What the dialogs of the show-level editing commands hand to the document: the timing
// dialog's lengths and choice, and the random numbers of Randomize Transitions.

#include <cstdint>

#include "platform/wintypes.h"

// The lengths the timing dialog offers, in seconds. A span (first to last selected slide,
// with the unselected slides between them) exists only when at least two slides are
// selected; otherwise span and slide sound are 0 and first and last are -1.
struct SlideTimingLengths {
    double show = 0;             // every slide's display and transition time
    double span = 0;             // the same from the first to the last selected slide
    double backgroundSound = 0;  // the show's sound track when included
    double slideSound = 0;       // the first selected slide's own sound when included
    int first = -1;
    int last = -1;
};

// The timing dialog's answer: the slides ("Selected slides (first to last)" or "The entire
// show"), the length to fit them into, and the method.
struct SlideTimingChoice {
    bool selectedSlides = false;
    double seconds = 0;
    bool proportional = false;
};

// The generator of Randomize Transitions: a 32-bit linear congruence whose draws are the
// state's upper 24 bits.
class TransitionRandom {
  public:
    explicit TransitionRandom(std::uint32_t seed) : state_(seed) {}
    // Seeded from the low 32 bits of the current time in 100-nanosecond units.
    static TransitionRandom FromClock();
    std::uint32_t Next() {
        state_ = state_ * 1530788589u + 907612489u;
        return state_ >> 8;
    }

  private:
    std::uint32_t state_;
};

// The undo labels of the ways slides are added from files.
inline constexpr const wchar_t* kLabelInsertSlide = L"Insert slide";
inline constexpr const wchar_t* kLabelInsertFolder = L"Insert folder";
inline constexpr const wchar_t* kLabelDropFile = L"Drop file";

// The program-wide switch "Show Text && Graphics in Thumbnails": list icons show the
// slides' objects while it is set.
bool ThumbnailsShowObjects();
void SetThumbnailsShowObjects(bool on);
