#pragma once
// JPEG pictures decoded through libjpeg, the library Qt's JPEG reader runs, with the same
// settings (its default inverse DCT and upsampling, CMYK taken as Adobe writes it), so a
// picture comes out as it did through Qt; but held to the scan limit
// (primitives::jpeg::kMaxScans, counted from the markers before anything is decoded) and
// stoppable: between the rows of each scan it takes in and the rows it writes out it calls
// platform::Checkpoint, so that the scope whoever set the decode off opened (a tick, a load)
// ends it there by its own exception, the picture's memory and libjpeg's freed on the way.
//
// libjpeg's failures come back through its error_exit by longjmp into the one small frame
// that called it, across libjpeg's own C frames only; they are thrown as MovieError from
// there.

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/primitives/jpeg/JpegOutline.h"

namespace swfplayer {

// The stream's outline, read from its markers (primitives::jpeg::OutlineStream). Throws
// MovieError (from where) for a stream of more scans than the player decodes.
primitives::jpeg::StreamOutline OutlineJpeg(std::span<const std::uint8_t> jpeg, const char* where);

// The picture's size from its header, and, when asked for, what libjpeg holds beside the
// picture while it decodes it: a stream of many scans keeps the coefficients of every block
// (two bytes each of its 64) until its last scan, some 6 bytes a pixel at full colour
// resolution. Throws MovieError (from where) when the header cannot be read; the message
// says so when the data end before the header does.
QSize JpegHeaderSize(std::span<const std::uint8_t> jpeg, const char* where,
                     std::size_t* decodeBytes = nullptr);

// The whole picture, premultiplied ARGB32 (opaque). The caps of Bitmap.h are checked before
// anything is allocated. Throws MovieError (from where) for a stream past the scan limit,
// one cut short before its first scan, one libjpeg refuses and a picture past the caps;
// data that end inside the scans give the picture as far as they go, as libjpeg gives it.
QImage DecodeJpegPicture(std::span<const std::uint8_t> jpeg, const char* where);

}  // namespace swfplayer
