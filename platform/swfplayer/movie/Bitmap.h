#pragma once
// Bitmap characters decoded into premultiplied 32-bit pictures: JPEG (with the movie's
// shared tables, with a zlib alpha plane), PNG and GIF data in JPEG tags, and the
// lossless formats (8-bit palette, 15-bit and 32-bit colour, with or without alpha).

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace swfplayer {

class Reader;

// Caps on one decoded picture.
constexpr int kMaxBitmapSide = 16384;
constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

// Inflates zlib data, refusing more than limit bytes of output. Throws MovieError on
// damaged data or output over the limit. Between blocks of output it looks whether it is to
// end (platform::Checkpoint).
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> data, std::size_t limit);
// The same, the output going after what out holds, into the room it has reserved as long as
// that lasts (a body charged to a budget before it is inflated grows nowhere else). What came
// out before damaged data stays in out.
void InflateInto(std::span<const std::uint8_t> data, std::size_t limit, std::vector<std::uint8_t>& out);

// A JPEG stream made decodable: the erroneous end-and-start marker pairs old movies put
// between their table and image parts (or in front) are dropped, and tables, when given,
// go in front of the image.
std::vector<std::uint8_t> CleanJpeg(std::span<const std::uint8_t> tables,
                                    std::span<const std::uint8_t> image);

// The size of the picture, read from its header (the caps checked): a JPEG (PNG, GIF)
// with the movie's tables, the rest of a DefineBitsLossless tag after its character id.
// Each throws MovieError when the size cannot be read. decodeBytes, when given, is set to
// what decoding the picture holds beside it while it runs: the data joined with the tables
// and a stream of many scans' coefficients (JpegHeaderSize), a PNG's or GIF's picture as
// read, the pixels inflated.
QSize JpegSize(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> data,
               std::size_t* decodeBytes = nullptr);
QSize LosslessSize(Reader r, int version, std::size_t* decodeBytes = nullptr);
// What an alpha plane of DefineBitsJPEG3 adds to decoding the picture: the plane inflated.
std::size_t AlphaDecodeBytes(QSize size);

// What decoding a picture a movie loads from a file (a JPEG, PNG or GIF) takes, measured
// before any of it is decoded: its size and, for a JPEG, its scans and the 8x8 blocks they go
// over together (each scan is decoded over every block of the components it names).
struct PictureWork {
    QSize size;
    int scans = 1;
    std::uint64_t scanBlocks = 0;
    std::size_t decodeBytes = 0;  // held beside the picture while it is decoded (JpegSize)
    // What loading it costs a tick, in the scripts' action units: a load's own, the pixels
    // written and every block a scan goes over.
    std::uint64_t Units() const;
};
// Throws MovieError when the picture cannot be read (the message says when it is cut short)
// or is a JPEG of more scans than the player decodes; TooLargeError past the caps.
PictureWork MeasurePicture(std::span<const std::uint8_t> bytes);

// Each throws MovieError when the data cannot be decoded; a JPEG of more scans than the
// player decodes is not decoded. A JPEG's decoding ends at the checkpoints of JpegDecoder.h.
QImage DecodeJpeg(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> data);
// alpha: zlib-compressed, one byte a pixel; empty for none.
QImage DecodeJpegWithAlpha(std::span<const std::uint8_t> data, std::span<const std::uint8_t> alpha);
// The rest of a DefineBitsLossless tag after its character id.
QImage DecodeLossless(Reader& r, int version);

}  // namespace swfplayer
