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
WinBitmap TintedFramePiece(const Canvas& lightness);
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

}  // namespace resgen
