#pragma once
// The moving and masked transitions: like those of Transitions.h each writes its whole
// duration into the movie, from the outgoing picture (placed at its depth d) to the incoming
// one (defined, not yet placed), and leaves the incoming picture placed with its depth
// recorded and the outgoing one removed. Every kind writes R x T div 1000 frames; one that is
// too short to place the incoming picture on the way places it whole at its final depth.

#include "moviebuilder/movie/Transitions.h"

namespace transition {

// The picture shrunk by t (0 full size, 1 gone) about its centre.
swf::FMatrix MakeZoomMatrix(double t, const MovieCharacter& c);
// Shrunk by t and turned by t x angle degrees about its centre.
swf::FMatrix MakeSpinMatrix(double t, const MovieCharacter& c, unsigned angle);
// How far a push moves a picture: the whole slide area (the picture and its margins on both
// sides) in the direction's sense (0 left, 1 right, 2 up, 3 down).
POINT GetPushOffset(const MovieCharacter& c, unsigned direction);

// "Zoom": the outgoing picture shrinks away, then the incoming one grows to full size.
void Zoom(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings);
// "Spin": the outgoing picture turns and shrinks away, the incoming one turns in; with blur a
// half-transparent copy trails one frame behind.
void Spin(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned angle, bool blur);
// "Push": the incoming picture pushes the outgoing one out of the frame.
void Push(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned direction, bool blur);
// "Wipe": a growing mask over the picture area uncovers the incoming picture (0 from the
// right edge, 1 from the left, 2 from the bottom, 3 from the top, 4 a horizontal and 5 a
// vertical band from the centre).
void Wipe(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned direction);
// "Window": a window about the frame's centre opens on the incoming picture or closes on the
// outgoing one; shape 0 square, 1 diamond, 2 circle, 3 eye.
void Window(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
            const TransitionSettings& settings, bool closing, unsigned shape);

// "Blinds": the picture cut into slats across the pictures' common area; opening shrinks the
// outgoing picture's slats toward their near edges while the incoming one shows in the bands
// growing at their far edges, closing grows the incoming picture's slats over the outgoing
// one. Vertical slats stand side by side, horizontal ones above each other. A slat count
// outside 1 to kMaxSlats is taken as the nearest of them.
inline constexpr unsigned kMaxSlats = 100;
void Blinds(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
            const TransitionSettings& settings, bool vertical, bool closing, unsigned slats);
// "Album": a page turn toward the left (direction 0) or the right (1): the outgoing picture's
// page folds over the spine at its centre, then the incoming picture's page unfolds from it.
void Album(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
           unsigned direction);
// "Cube": the two pictures as adjacent faces of a box that turns a quarter turn toward the
// left (direction 0) or the right (1), slightly tilted on the way. The incoming picture keeps
// the last frame's matrix; the builder puts it back at its place.
void Cube(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned direction);

}  // namespace transition
