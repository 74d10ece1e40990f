#pragma once
// The loading screen at the head of a movie: the root function "GetPreloadData", which
// measures how much of the movie has arrived, and the preloader sprite at depth 100, which
// halts the root timeline, shows the progress as a text ("Loading... NN%"), a bar or
// nothing, and lets the show play once enough is loaded. The sprite removes nothing itself:
// the builder removes depth 100 on the next root frame.
//
// Root variables (all numbers): "/:__pl0" total bytes, "/:__pl1" the progress shown (0 to
// 100), "/:__pl2" bytes loaded (at least 2000), "/:__pl3" estimated milliseconds of
// download left, "/:__pl4" seconds of movie loaded, "/:__pl5" milliseconds since the start
// (at least 500), "/:__pl6" a preview's counter, "/:__pl7" the adaptive progress before it
// is scaled to the loading target, "/:__plmsStart" the player's clock at the start.

#include <string>

#include "document/PreloadProperties.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "swf/ActionList.h"

namespace swf {
class FSprite;
}

// The texts of the progress: prefix, the number, suffix.
inline constexpr const wchar_t* kPreloadPrefix = L"Loading... ";
inline constexpr const wchar_t* kPreloadSuffix = L"%";

// The body of "GetPreloadData": updates the variables and returns true once loading is
// complete. Fixed: N percent of the bytes have arrived. Adaptive: the movie loaded plays at
// least as long as the rest needs to arrive (never going back, capped at 110 before the
// scaling by 100 / N). A preview counts from 0 to 100 in 2 x frameRate calls whatever has
// been loaded. A percentage outside 1 to 100 counts as 100.
swf::FActionList ALGetPreloadData(const PreloadProperties& settings, int frameRate, bool preview);
// The sprite's first frame: the start values, then the first measurement; the root stops
// unless the movie is complete already, in which case the sprite goes to its last frame.
swf::FActionList ALPreloadInit();
// The sprite's measuring frame: shows the progress in the field "text" and/or the bar
// "PreloadBar/BarFg", and goes to the last frame once loading is complete.
swf::FActionList ALPreload(bool text, bool bar, const std::string& prefix, const std::string& suffix);

// Where the bar and its text go (pixels of the movie), for a "Smooth Bar" in a movie whose
// frame rectangle is frameRect (twips) and whose width is movieWidth (twips).
struct PreloadBarLayout {
    int barX = 0;
    int barY = 0;
    int barWidth = 0;
    int barHeight = 0;
    bool text = false;
    int textY = 0;
    int textSize = 0;  // the font size the text is drawn at (1/480 of the frame height)
};
PreloadBarLayout LayoutPreloadBar(const PreloadSmoothBar& style, const RECT& frameRect, int movieWidth);

// The "PreloadBar" sprite: "BarBg" (white with a border) and "BarFg" (the bar colour) over
// 4000 x 400 twips; returns its character id. Every sprite is added to the movie.
int MakePreloadBarSprite(FlashSlideShow& movie, COLORREF barColour);
// The progress field "text" at depth 4 of the sprite, at (0, y twips), centred over the
// frame's width; its face embeds the prefix, the suffix and the digits. Returns the prefix
// and suffix as the movie's font writes them (the codes the field shows).
std::pair<std::string, std::string> AddPreloadText(FlashSlideShow& movie, const FontProps& font,
                                                   swf::FSprite& sprite, int y);

// The definition of "GetPreloadData" and the preloader sprite, placed at depth 100 on the
// current root frame. preview: the movie is built for the program's preview.
void AddPreloader(FlashSlideShow& movie, const PreloadProperties& settings, bool preview);
// Registers the preloader's font with the movie's faces ("Smooth Bar" and "Text Only");
// before any text of the movie is written. A face that is not installed throws
// verbose_exception.
void CollectPreloaderFont(const PreloadProperties& settings, FlashSlideShow& movie);
