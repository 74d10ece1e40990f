#pragma once
// The file forms the program's resources are stored in, made with the program's own
// writers: JPEG (the codec's encoder), PNG (the image-file writer), packed DIBs, and icon
// files of 32-bit images, and GIFs through giflib.

#include <string>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "resources/generator/Canvas.h"

namespace resgen {

// 8-bit pictures become grey JPEGs, 24-bit ones colour JPEGs.
std::vector<BYTE> EncodeJpeg(const WinBitmap& picture, int quality);
// A packed DIB (BITMAPINFOHEADER, palette, bottom-up rows) of a 1-, 4- or 8-bit picture.
std::vector<BYTE> EncodePackedDib(const WinBitmap& picture);
// A GIF (one frame, no transparency) of an 8-bit picture, with its palette as the colour table.
std::vector<BYTE> EncodeGif(const WinBitmap& picture);
// An icon file with one 32-bit image (and its transparency mask) per canvas, in order.
std::vector<BYTE> EncodeIcon(const std::vector<Canvas>& images);

// Writes the bytes to a temporary name beside the path and renames it into place; throws
// std::runtime_error naming the path on failure.
void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes);

}  // namespace resgen
