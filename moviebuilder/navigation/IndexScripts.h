#pragma once
// The two script sprites of the navigation index. "scroller" moves the "thumbs" sprite line
// by line (functions Scroll, GetPos, SetPos, Visible, Center; frames 9 to 12 repeat a scroll
// while an arrow is held). "fader" holds the strip's state: shown or hidden and the effect
// between them, the thumbnails' visibility while the movie loads, the current-slide
// indicator and tracking, "OnButton", and the mouse rules run on every mouse move.

#include <cstdint>
#include <vector>

#include "content/IndexSettings.h"
#include "moviebuilder/navigation/NavigationIndexLayout.h"
#include "swf/ActionList.h"
#include "swf/DisplayList.h"

// Property numbers of getProperty and setProperty.
namespace swfprop {
inline constexpr int kX = 0;
inline constexpr int kY = 1;
inline constexpr int kXScale = 2;
inline constexpr int kYScale = 3;
inline constexpr int kAlpha = 6;
inline constexpr int kVisible = 7;
inline constexpr int kFramesLoaded = 12;
}  // namespace swfprop

class IndexScrollerSprite : public swf::FSprite {
  public:
    // viewport in twips (in "__index"), cell pitch in pixels.
    IndexScrollerSprite(bool horizontal, const RECT& viewportTwips, int cell, int visibleLines,
                        int totalLines);

    struct Params {
        int property;  // _x or _y of "/__index/thumbs"
        int base;      // the viewport's start, pixels
        int step;      // pixels per line
        int maxPos;    // last position
        int visible;   // visible lines
    };
    static swf::FActionList ActionScroll(const Params& p);
    static swf::FActionList ActionGetPos(const Params& p);
    static swf::FActionList ActionSetPos(const Params& p);
    static swf::FActionList ActionVisible(const Params& p);
    static swf::FActionList ActionCenter(const Params& p);
};

// What the fader needs of the layout.
struct IndexFaderInput {
    IndexSettings settings;
    IndexGeometry geometry;
    std::vector<std::uint32_t> frames;  // vFrames
    int cell = 70;
    bool scroller = false;  // the "scroller" sprite is present
};

class IndexFaderSprite : public swf::FSprite {
  public:
    IndexFaderSprite(int frameRate, const IndexFaderInput& input);

    static swf::FActionList ActionOnButton();
    static swf::FActionList ActionsIndexPop();
    static swf::FActionList ActionsIndexFade(int frameRate);
    static swf::FActionList ActionsIndexSlide(int frameRate, const IndexSettings& settings, const RECT& band);
    static swf::FActionList ActionsIndexZoom(int frameRate, const RECT& band);
    // The clip action of the fader's placement (mouse move).
    static swf::FActionList ActionsOnMouseMove(const IndexSettings& settings, const RECT& band);
    // The rectangle whose holding the mouse asks for the strip: the band, a 20-pixel strip
    // along its outer edge, or the empty rectangle.
    static RECT ShowArea(const IndexSettings& settings, const RECT& band);

  private:
    IndexFaderInput input_;
};
