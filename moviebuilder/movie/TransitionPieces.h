#pragma once
// Pieces of a slide picture for the transitions that cut it up or move it as a surface: a
// clipped part of a picture as a sprite of its own, the two halves of a page, and the affine
// map that takes one triangle of points to another.

#include "moviebuilder/movie/Transitions.h"
#include "support/gui/PlaneUtils.h"

namespace transition {

// A sprite showing the part (left, top)-(right, bottom) of the source, the rectangle taken
// from the source's own origin; the part's top-left corner is the sprite's origin. A named
// source (a sprite playing a camera move) plays on inside the piece: the piece gets one frame
// per frame of the transition, frame i showing the source's frame (its next frame + i), so
// that stepping the piece (once it is named) keeps the move going. Returns the piece with
// x = y = 0, the part's size, no name, frame 0 and depth 0.
MovieCharacter MakeClippedPart(const TransitionSettings& settings, FlashSlideShow& movie,
                               const MovieCharacter& source, int left, int top, int right, int bottom);

// The left and right halves of a picture as pieces at their places on the stage; those of
// a named picture are named "L" and "R" followed by its name.
struct Halves {
    MovieCharacter left;
    MovieCharacter right;
};
Halves SplitHalves(const TransitionSettings& settings, FlashSlideShow& movie, const MovieCharacter& source);

// A page's triangle: the spine's top and bottom and the outer bottom corner.
PointTriple PageCornerPoints(int width, int height, bool spineLeft);

// The affine map taking the three points of one triangle to those of the other. A flat
// "from" triangle maps everything onto the first "to" point.
swf::FMatrix AffineFromPoints(const PointTriple& from, const PointTriple& to);

}  // namespace transition
