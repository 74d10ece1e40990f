/*
 * Turns a movie's compressed pictures into premultiplied 32-bit images, and tells their size and
 * decoding memory beforehand. JPEG streams are first cleaned of stray markers, then handed to the
 * JPEG decoder; other picture files go through Qt's reader. Lossless pictures and separate alpha
 * planes are inflated here with zlib, within a byte limit worked out from the picture's size.
 * Sizes are held to the player's caps before pixels are decoded wherever the header gives them.
 * The measuring functions repeat the decoders' layout, so the two must change together.
 */
#include "platform/swfplayer/movie/Bitmap.h"

#include <zlib.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/movie/JpegDecoder.h"
#include "platform/swfplayer/movie/Movie.h"
#include "platform/swfplayer/movie/Reader.h"

namespace swfplayer {

namespace {

// Output made between two looks whether the inflating is to end: a millisecond or so.
constexpr std::size_t kInflateBlock = 256 * 1024;

// Frees zlib's state on every way out, including a throw in the middle of inflating. The flag is
// set only after inflateInit succeeds, so a stream that never started is not ended.
struct ZStream {
    z_stream z{};
    bool open = false;
    ~ZStream() {
        if (open) inflateEnd(&z);
    }
};

}  // namespace

std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> data, std::size_t limit) {
    std::vector<std::uint8_t> out;
    InflateInto(data, limit, out);
    return out;
}

// Appends to out, leaving what it held; the limit counts only the new bytes. Reaching the limit or
// running out of input is not an error, so callers that need an exact length must pad the result
// themselves. Damaged data throws, with the bytes made so far still in out.
void InflateInto(std::span<const std::uint8_t> data, std::size_t limit, std::vector<std::uint8_t>& out) {
    ZStream stream;
    z_stream& z = stream.z;
    if (inflateInit(&z) != Z_OK) SWFPLAYER_THROW("swfplayer::Inflate", "zlib cannot start");
    stream.open = true;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), 0xffffffffu));
    const std::size_t start = out.size();
    // From here on the limit is an end position in out. Capping it first keeps the sum from
    // wrapping: with 10 bytes in out and a limit of SIZE_MAX the end is SIZE_MAX, not 9.
    limit = std::min(limit, SIZE_MAX - start) + start;
    int status = Z_OK;
    while (status != Z_STREAM_END && out.size() < limit) {
        // The vector grows by itself, twice its size at a time, past the room reserved; each
        // block is inflated into it.
        const std::size_t at = out.size();
        // The last block is cut to the limit: for 300 KiB in all, the blocks are 256 and 44 KiB.
        const std::size_t block = std::min(kInflateBlock, limit - at);
        out.resize(at + block);
        z.next_out = out.data() + at;
        z.avail_out = static_cast<uInt>(block);
        status = inflate(&z, Z_NO_FLUSH);
        // Cuts off the part of the block zlib did not fill, so that out.size() is the true end for
        // the loop's test and the next block.
        out.resize(at + block - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;  // truncated: keep what came out
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            SWFPLAYER_THROW("swfplayer::Inflate", "damaged zlib data");
        // May throw to end the work, which is why the output is made in blocks rather than in one
        // call.
        platform::Checkpoint(block - z.avail_out);
    }
}

// Joins the shared tables and the image into one stream with a single start marker, as a decoder
// expects. Tables of ff d8 ... ff d9 followed by an image of ff d8 ... keep the first ff d8 and
// lose the ff d9 ff d8 between them. Either part may be empty.
std::vector<std::uint8_t> CleanJpeg(std::span<const std::uint8_t> tables,
                                    std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> joined;
    // The tables' own end marker is dropped with the image's start marker below.
    joined.insert(joined.end(), tables.begin(), tables.end());
    joined.insert(joined.end(), image.begin(), image.end());
    std::vector<std::uint8_t> out;
    out.reserve(joined.size());
    std::size_t i = 0;
    // Skip leading end/start pairs and stray markers up to the first start of image.
    while (i + 1 < joined.size() && !(joined[i] == 0xff && joined[i + 1] == 0xd8)) ++i;
    // With no start marker there is nothing to clean; the joined bytes go back as they are and the
    // decoder judges them.
    if (i + 1 >= joined.size()) return joined;
    out.push_back(0xff);
    out.push_back(0xd8);
    i += 2;
    // Copy segments up to the start of scan, dropping end and start markers between them.
    while (i + 1 < joined.size()) {
        if (joined[i] != 0xff) {
            ++i;  // garbage between segments
            continue;
        }
        const std::uint8_t marker = joined[i + 1];
        // A marker may be preceded by fill bytes of ff. Moving on by one lets the last ff pair
        // with the marker's code.
        if (marker == 0xff) {
            ++i;
            continue;
        }
        if (marker == 0xd8 || marker == 0xd9) {
            i += 2;
            continue;
        }
        if (i + 3 >= joined.size()) break;
        // The length counts its own two bytes but not the marker's two, so a length of 4 makes a
        // segment of 6 bytes. Even a length of 0 moves on by two, so the loop ends.
        const std::size_t length = byteorder::LoadBE16(joined.data() + i + 2);
        // Past the start of scan come coded data rather than a plain run of segments, so the rest
        // is copied untouched, end marker included.
        if (marker == 0xda) {
            out.insert(out.end(), joined.begin() + i, joined.end());
            return out;
        }
        // A segment that claims more than is left is cut at the end of the data.
        const std::size_t end = std::min(joined.size(), i + 2 + length);
        out.insert(out.end(), joined.begin() + i, joined.begin() + end);
        i = end;
    }
    return out;
}

namespace {

// The product is taken in 64 bits, as two int sides could overflow it.
bool TooLarge(QSize size) {
    return size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide ||
           static_cast<long long>(size.width()) * size.height() > kMaxBitmapPixels;
}

// Reads a picture through Qt, or only its size: with sizeOnly, size must be given and the image
// returned is null. Throws when the picture cannot be read or is over the caps.
QImage DecodeImageData(std::span<const std::uint8_t> bytes, const char* where, bool sizeOnly = false,
                       QSize* size = nullptr) {
    // The array refers to the caller's bytes without copying them; they need only last for this
    // call.
    QByteArray array = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&array);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt takes this limit in megabytes; four bytes a pixel is the size of the largest picture
    // allowed. It also bounds pictures whose header gives no size, which the check below lets
    // pass.
    reader.setAllocationLimit(static_cast<int>(kMaxBitmapPixels * 4 / (1024 * 1024)));
    const QSize header = reader.size();
    if (header.isValid() && TooLarge(header))
        SWFPLAYER_THROW_TOO_LARGE(where, "picture larger than the player's cap");
    if (sizeOnly) {
        if (!header.isValid() || header.isEmpty())
            SWFPLAYER_THROW(where, "cannot read the picture's size: " + reader.errorString().toStdString());
        *size = header;
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        SWFPLAYER_THROW(where, "cannot decode the picture: " + reader.errorString().toStdString());
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// An end marker counts as a beginning too, since some streams open with ff d9 ff d8, which
// CleanJpeg then strips.
bool IsJpeg(std::span<const std::uint8_t> d) {
    return d.size() >= 2 && d[0] == 0xff && (d[1] == 0xd8 || d[1] == 0xd9);
}

void CheckSize(int w, int h, const char* where) {
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide ||
        static_cast<long long>(w) * h > kMaxBitmapPixels)
        SWFPLAYER_THROW(where, "bad picture size " + std::to_string(w) + "x" + std::to_string(h));
}

}  // namespace

// Gives the size without decoding pixels and, when decodeBytes is given, the memory a decode would
// take. The kind is told from the data's first bytes; for anything but a JPEG the tables are not
// used.
QSize JpegSize(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> data,
               std::size_t* decodeBytes) {
    QSize size;
    if (!IsJpeg(data)) {
        DecodeImageData(data, "swfplayer::JpegSize", true, &size);
        // The picture as read, before it is converted.
        if (decodeBytes) *decodeBytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
        return size;
    }
    // The stream joined with its tables, and the copy made of it without stray markers.
    const std::vector<std::uint8_t> clean = CleanJpeg(tables, data);
    size = JpegHeaderSize(clean, "swfplayer::JpegSize", decodeBytes);
    if (TooLarge(size))
        SWFPLAYER_THROW_TOO_LARGE("swfplayer::JpegSize", "picture larger than the player's cap");
    if (decodeBytes) *decodeBytes += 2 * (tables.size() + data.size());
    return size;
}

std::size_t AlphaDecodeBytes(QSize size) {
    // The plane, and the room it grows out of as it is inflated.
    return 2 * std::size_t(size.width()) * std::size_t(size.height());
}

// Scan blocks are added to the pixels' cost because a JPEG with many scans takes more work than
// its size shows.
std::uint64_t PictureWork::Units() const {
    const auto pixels = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
    return Movie::PictureLoadUnits(pixels) + scanBlocks;
}

// Like JpegSize without tables, but also counts a JPEG's scans and their blocks for Units. Other
// pictures leave those two counts at their defaults.
PictureWork MeasurePicture(std::span<const std::uint8_t> bytes) {
    PictureWork work;
    if (!IsJpeg(bytes)) {
        work.size = JpegSize({}, bytes, &work.decodeBytes);
        return work;
    }
    const std::vector<std::uint8_t> clean = CleanJpeg({}, bytes);
    const primitives::jpeg::StreamOutline outline = OutlineJpeg(clean, "swfplayer::MeasurePicture");
    work.size = JpegHeaderSize(clean, "swfplayer::MeasurePicture", &work.decodeBytes);
    if (TooLarge(work.size))
        SWFPLAYER_THROW_TOO_LARGE("swfplayer::MeasurePicture", "picture larger than the player's cap");
    work.decodeBytes += 2 * bytes.size();
    work.scans = outline.scans;
    work.scanBlocks = outline.scanBlocks;
    return work;
}

// Works on its own copy of the reader, so the caller can still pass its reader to DecodeLossless.
// A format unknown to the decoder is not refused here but measured as 32-bit.
QSize LosslessSize(Reader r, int version, std::size_t* decodeBytes) {
    const int format = r.U8();
    const int w = r.U16(), h = r.U16();
    CheckSize(w, h, "swfplayer::LosslessSize");
    // A full palette of 256 is counted whatever the format, so the figure may run high but not
    // low. Format 3, 5 by 10 pixels, version 1: the rows are padded to 8 bytes, giving 2 * (768 +
    // 80) = 1696.
    if (decodeBytes) {
        // The palette and rows inflated (as DecodeLossless lays them out), and the room they
        // grow out of as they are.
        const std::size_t colorBytes = version >= 2 ? 4 : 3;
        const std::size_t side = static_cast<std::size_t>(w);
        const std::size_t stride = format == 3   ? (side + 3) & ~std::size_t(3)
                                   : format == 4 ? (side * 2 + 3) & ~std::size_t(3)
                                                 : side * 4;
        *decodeBytes = 2 * (256 * colorBytes + stride * static_cast<std::size_t>(h));
    }
    return QSize(w, h);
}

QImage DecodeJpeg(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> data) {
    if (!IsJpeg(data)) return DecodeImageData(data, "swfplayer::DecodeJpeg");  // PNG or GIF
    return DecodeJpegPicture(CleanJpeg(tables, data), "swfplayer::DecodeJpeg");
}

// Alpha applies only to JPEG data; a PNG or GIF keeps its own and the plane is ignored.
QImage DecodeJpegWithAlpha(std::span<const std::uint8_t> data, std::span<const std::uint8_t> alpha) {
    QImage image = DecodeJpeg({}, data);
    if (alpha.empty() || !IsJpeg(data)) return image;
    const std::size_t pixels = static_cast<std::size_t>(image.width()) * image.height();
    std::vector<std::uint8_t> plane;
    try {
        plane = Inflate(alpha, pixels);
    } catch (const WorkEndedError&) {
        // Ended work must reach the caller, not be taken for a damaged plane, so this handler
        // stands before the one for MovieError.
        throw;
    } catch (const MovieError&) {
        return image;  // a damaged alpha plane leaves the picture opaque
    }
    // A plane cut short leaves the remaining pixels opaque, and the loop below can index every
    // pixel.
    plane.resize(pixels, 255);
    // The colours count as premultiplied already (as players take them): each channel is
    // held to the alpha.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The plane has no padding between rows, while the image's rows are found through
        // scanLine. A red of 200 under an alpha of 128 becomes 128.
        const std::uint8_t* a = plane.data() + static_cast<std::size_t>(y) * image.width();
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba(std::min<int>(qRed(row[x]), a[x]), std::min<int>(qGreen(row[x]), a[x]),
                           std::min<int>(qBlue(row[x]), a[x]), a[x]);
    }
    return image;
}

// Reads the header from r, then inflates the rest as an optional palette followed by the rows.
// Version 2 and later carry alpha, in palette entries of four bytes or in the 32-bit pixels;
// before that each colour is opaque.
QImage DecodeLossless(Reader& r, int version) {
    const int format = r.U8();
    const int w = r.U16(), h = r.U16();
    CheckSize(w, h, "swfplayer::DecodeLossless");
    int paletteSize = 0;
    // The byte holds the count less one, so 0 means one colour and 255 means 256. The other
    // formats keep a count of 0 and skip the palette loop.
    if (format == 3) paletteSize = r.U8() + 1;
    const std::size_t colorBytes = version >= 2 ? 4 : 3;
    std::size_t stride = 0, palette = 0;
    if (format == 3) {
        // Rows are padded to a multiple of four bytes: a width of 5 takes 8 here, and a width of 3
        // in format 4 takes 6 bytes padded to 8.
        stride = (static_cast<std::size_t>(w) + 3) & ~std::size_t(3);
        palette = paletteSize * colorBytes;
    } else if (format == 4) {
        stride = (static_cast<std::size_t>(w) * 2 + 3) & ~std::size_t(3);
    } else if (format == 5) {
        stride = static_cast<std::size_t>(w) * 4;
    } else {
        SWFPLAYER_THROW("swfplayer::DecodeLossless", "unknown lossless format " + std::to_string(format));
    }
    // Also the inflating limit, so a stream that holds more than the picture needs is not unpacked
    // further.
    const std::size_t need = palette + stride * h;
    std::vector<std::uint8_t> data = Inflate(r.Rest(), need);
    data.resize(need, 0);  // a short stream leaves the rest transparent black
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) SWFPLAYER_THROW("swfplayer::DecodeLossless", "out of memory for the picture");
    // All 256 entries exist however short the palette is, so any index byte stays in range; those
    // past the palette give transparent black.
    std::vector<QRgb> colors(256, 0);
    for (int i = 0; i < paletteSize; ++i) {
        const std::uint8_t* c = data.data() + i * colorBytes;
        // Palette entries of the alpha form are premultiplied like the 32-bit pixels.
        colors[i] = colorBytes == 4
                        ? qRgba(std::min(c[0], c[3]), std::min(c[1], c[3]), std::min(c[2], c[3]), c[3])
                        : qRgb(c[0], c[1], c[2]);
    }
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* in = data.data() + palette + stride * y;
        for (int x = 0; x < w; ++x) {
            if (format == 3) {
                out[x] = colors[in[x]];
            } else if (format == 4) {
                const int v = byteorder::LoadBE16(in + 2 * x);
                // Five bits a channel with the top bit ignored, scaled to eight: 31 becomes 255
                // and 16 becomes 131.
                const int rr = (v >> 10) & 31, gg = (v >> 5) & 31, bb = v & 31;
                out[x] = qRgb(rr * 255 / 31, gg * 255 / 31, bb * 255 / 31);
            } else if (version >= 2) {
                const std::uint8_t* p = in + 4 * x;  // alpha, then premultiplied red, green, blue
                // A channel above its alpha is not a valid premultiplied colour, so each is held
                // to it.
                out[x] = qRgba(std::min(p[1], p[0]), std::min(p[2], p[0]), std::min(p[3], p[0]), p[0]);
            } else {
                const std::uint8_t* p = in + 4 * x;
                // The first byte of the four is skipped, as this version has no alpha.
                out[x] = qRgb(p[1], p[2], p[3]);
            }
        }
    }
    return image;
}

}  // namespace swfplayer
