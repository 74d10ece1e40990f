#pragma once
// What each slide transition writes into the movie: display-list operations and frames for
// its whole duration, from the outgoing picture (already placed at its depth d) to the
// incoming one (defined, not yet placed). Afterwards the incoming picture stands placed with
// its depth recorded and the outgoing one is removed. Either picture may be empty (id -1),
// not both: the builder writes plain frames for that.

#include "moviebuilder/movie/FlashSlideShow.h"

// The settings a transition is written with: its duration and the three flags the builder
// sets before each use.
struct TransitionSettings {
    unsigned duration = 1000;    // milliseconds
    bool shadowMatte = false;    // the show's slide border is the shadow
    bool outgoingAlpha = false;  // the outgoing picture has alpha
    bool incomingAlpha = false;  // the incoming picture has alpha
};

namespace transition {

// R x T div 1000 frames, and the halves of the two-part transitions.
int Frames(int rate, unsigned ms);

// "None": the incoming picture at once, then its frames.
void Popup(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
           const TransitionSettings& settings);
// "Fade": the outgoing picture fades out, then the incoming one fades in.
void Fade(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings);
// "Dissolve": a cross-dissolve; where the incoming picture does not cover the outgoing one,
// the uncovered part fades out while the covered part stays until the new one is in.
void Dissolve(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
              const TransitionSettings& settings);

}  // namespace transition
