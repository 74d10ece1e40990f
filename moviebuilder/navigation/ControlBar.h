#pragma once
// The control bar: the sprite "__vcr" at depth 65100 with the show's playback buttons
// (mute, rewind, previous, play/pause, next, end, index), drawn in the bar's own units in
// which the bar is 960 units thick and scaled into the movie when placed. The play and mute
// buttons are two-button sprites ("btnPlay", "btnMute") that the controller switches.

#include <vector>

#include "document/ShowProperties.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "swf/ActionList.h"

// The buttons of the bar, in bar order.
enum class BarButton { kMute, kRewind, kPrevious, kPlay, kNext, kEnd, kIndex };

// Key codes the buttons answer (the button condition's key field). Play and pause share
// Space and mute and unmute share 'm': only one of each pair is on the bar at a time.
namespace barkey {
inline constexpr int kLeft = 1, kRight = 2, kHome = 3, kEnd = 4, kSpace = 32, kMute = 'm', kIndex = 'i';
}

// Where everything of the bar goes.
struct ControlBarLayout {
    bool horizontal = true;
    int thickness = 0;  // movie twips
    double scale = 1;   // movie twips per bar unit
    int step = 0;       // bar units between button centres
    RECT cell{};        // one button, bar units, centred on the origin
    std::vector<BarButton> buttons;
    std::vector<POINT> centres;  // bar units
    bool background = false;     // style "Bar": a bar over the whole length
    RECT backgroundRect{};       // bar units
    POINT origin{};              // the sprite's position, movie twips
    RECT mouseArea{};            // auto-hide: the area that shows the bar, in the sprite's pixels
};

// The layout for the settings in a movie of width x height twips with the frame rectangle
// (twips). Bit 0 only gives the play toggle alone. "In Frame" takes its thickness from the
// space above the frame; without such space it is as thick as the other styles and sits on
// the movie's edge.
ControlBarLayout LayoutControlBar(const ControlBarSettings& settings, int width, int height,
                                  const RECT& frameRect);

// The per-frame step of the auto-hiding bar: its _alpha falls by step per frame while "bUp"
// is false and rises by twice that while it is true, within 0 to 100.
swf::FActionList ActionsFade(int step);
// The mouse-move test of the auto-hiding bar: inside the rectangle (the sprite's pixels,
// edges excluded) the bar fades in (frame 3), else out (frame 4).
swf::FActionList ActionsOnMouseMove(const RECT& area);

// Builds the bar's characters and the "__vcr" sprite and places it on the current root
// frame. slideCount: the end button goes to "__slide<slideCount>". A missing button strip
// throws verbose_exception.
void AddControlBar(FlashSlideShow& movie, const ControlBarSettings& settings, int slideCount);
