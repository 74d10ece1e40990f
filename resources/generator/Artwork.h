#pragma once
// The program's pictures other than the texture tiles, at their sizes and in their roles.

#include "resources/generator/Canvas.h"

namespace resgen {

// PNG 463: nine 20 x 20 control-bar icons with alpha: muted speaker, rewind, previous,
// pause, play, next, end, speaker, index.
Canvas ControlBarIcons();
// JPEG 435: 512 x 256 grey button relief: a square-cornered button on the left, a round
// one on the right (mid-grey is flat).
Canvas ControlBarRelief();
// PNG 487: 128 x 64 index arrows with alpha, light enough to be tinted: up (0, 0)-(64, 32),
// down (0, 32)-(64, 64), left (64, 0)-(96, 64), right (96, 0)-(128, 64).
Canvas IndexArrows();
// PNG 439: the symbol drawn for movie objects in the editor, 96 x 96 with alpha.
Canvas MovieSymbol();
// PNG 468: the upload window's picture, 64 x 64 with alpha: a page going up to a server.
Canvas UploadPicture();
// GIF 136-139: the player's About box frame: 136 the top edge (a tile 8 x 56), 139 the left
// edge (a tile 72 x 8), 138 the top-left corner (72 x 56, with the play badge), 137 the
// bottom-left corner (72 x 40). Drawn as lightness and tinted blue into an 8-bit palette.
Canvas AboutTopEdge();
Canvas AboutLeftEdge();
Canvas AboutTopLeftCorner();
Canvas AboutBottomLeftCorner();
// Lightness 0 becomes `deep`, 1 white (the default: the player's blue).
WinBitmap TintedFramePiece(const Canvas& lightness, const Rgba& deep = Rgb255(16, 40, 112));
// JPEG 117: the start-up picture, 500 x 300, light where the splash window writes the
// build number (from (350, 250)).
Canvas SplashPicture();
// GIF 200, 202, 204 and 205: the About box's logo panel, drawn as lightness and tinted with
// the brand's teal into an 8-bit palette (TintedFramePiece): 200 the top-left corner
// (64 x 64, with the mark), 202 the top band (a tile 8 x 64), 205 the left band (a tile
// 64 x 8), 204 the bottom-left corner (64 x 48).
Canvas LogoCorner();
Canvas LogoTopTile();
Canvas LogoLeftTile();
Canvas LogoBottomCorner();
// Bitmap 337: the start-up dialog's pictures, three 32 x 32 squares with alpha: a new
// slide show, a new show from a folder, an existing show.
Canvas StartupPictures();
// ICON 146: the player's icon (a play badge) at size x size.
Canvas PlayerIcon(int size);
// MISC 330: the program's icon (a framed landscape with a play badge) at size x size.
Canvas ProgramIcon(int size);
// JPEG 431 and 430: the sample photographs, 256 x 191 landscape and 171 x 256 portrait.
Canvas LandscapePhoto();
Canvas PortraitPhoto();

// Bitmaps 143, 144, 255 and 450: the play panels' button strips, square images with alpha,
// dark glyphs. 143: open, pause, play, exit, full screen (20 pixels); 144: previous slide,
// pause, play, next slide, exit, full screen (20); 255: rewind, slide back, frame back,
// pause, play, frame forward, slide forward (16); 450: frame back, pause, play, frame
// forward, close (16).
Canvas PlayerButtons();
Canvas StoredShowButtons();
Canvas PreviewButtons();
Canvas PreviewPageButtons();

// PNG 497 and 494: the dialogs' image buttons, with alpha. 497: 62 images of 24 x 24: 0
// rotate left, 1 rotate right, 2 delete, 3 add, 4 down, 5 up, 6 reset margins, 7 bold,
// 8 italic, 9 drop shadow, 10-12 align text left, centre, right, 13 cut, 14 copy,
// 15 paste, 16 zoom in, 17 open, 18 previous, 19 next, 20 apply to all, 21 apply to
// selected, 22 zoom out, 23 effects, 24 play, 25 stop, 26 sound, 27 text, 28 link, 29 mail,
// 30-32 align objects left, centre, right, 33 pin, 34 hide on this slide, 35-38 add text
// box, picture, movie, shape, 39-41 align top, middle, bottom, 42-43 forward, backward,
// 44 group, 45 ungroup, 46 shape, 47-48 same width, height, 49-50 distribute across, down,
// 51 slide navigation, 52 preview, 53 properties, 54 information, 55 web, 56 import,
// 57 export, 58 add category, 59 delete category, 60 add web site, 61 edit. 494: 6 images
// of 16 x 16: less, more, delete, add, down, up.
Canvas ToolButtonImages24();
Canvas ToolButtonImages16();
// The main tool bar's buttons: 20 x 19 each, in the bar's order.
Canvas MainToolBarImages();

}  // namespace resgen
