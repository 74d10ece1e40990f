#include "platform/swfplayer/movie/JpegDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/WorkCheckpoint.h"
#include "platform/primitives/jpeg/JpegOutline.h"
#include "platform/swfplayer/movie/Bitmap.h"
#include "platform/swfplayer/movie/Error.h"

namespace swfplayer {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct SourceManager {
    jpeg_source_mgr pub;  // first, as above
    bool ranDry = false;  // libjpeg asked for data past the end
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

extern "C" {

static void ExitByJump(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (damaged data libjpeg goes past) are not the user's to read.
static void NoMessage(j_common_ptr, int) {}
static void NoOutput(j_common_ptr) {}

static void NoSourceStart(j_decompress_ptr) {}
static void NoSourceEnd(j_decompress_ptr) {}

// The data are given whole at the start: asked for more, they have ended, and an end-of-image
// marker ends the picture there (as libjpeg's own memory source and Qt's reader do).
static boolean FillPastTheEnd(j_decompress_ptr info) {
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    source->ranDry = true;
    source->pub.next_input_byte = kEndOfImage;
    source->pub.bytes_in_buffer = 2;
    return TRUE;
}

static void SkipData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& source = *info->src;
    if (static_cast<unsigned long>(count) > source.bytes_in_buffer) {
        FillPastTheEnd(info);
        return;
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

}  // extern "C"

[[noreturn]] void ThrowTooManyScans(const char* where) {
    SWFPLAYER_THROW(where, "the picture has more scans than the player decodes (more than " +
                               std::to_string(primitives::jpeg::kMaxScans) + ")");
}

// One picture's libjpeg decompressor over bytes the caller keeps, destroyed with it.
class Decompressor {
  public:
    explicit Decompressor(std::span<const std::uint8_t> jpeg) {
        info_.err = jpeg_std_error(&error_.pub);
        error_.pub.error_exit = ExitByJump;
        error_.pub.emit_message = NoMessage;
        error_.pub.output_message = NoOutput;
        error_.message[0] = 0;
        created_ = Call([&] { jpeg_create_decompress(&info_); });
        source_.pub.next_input_byte = jpeg.data();
        source_.pub.bytes_in_buffer = jpeg.size();
        source_.pub.init_source = NoSourceStart;
        source_.pub.fill_input_buffer = FillPastTheEnd;
        source_.pub.skip_input_data = SkipData;
        source_.pub.resync_to_restart = jpeg_resync_to_restart;
        source_.pub.term_source = NoSourceEnd;
        info_.src = &source_.pub;  // after creating: that clears the structure
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& Info() { return info_; }

    // Runs a call into libjpeg; false when libjpeg ended it by its error exit. Nothing with a
    // destructor lives between here and the jump: libjpeg's frames and the call's lambda.
    template <class LibjpegCall>
    bool Call(LibjpegCall call) {
        if (setjmp(error_.jump)) return false;
        call();
        return true;
    }

    [[noreturn]] void Fail(const char* where, const std::string& what) const {
        if (source_.ranDry && !headerRead_) SWFPLAYER_THROW(where, "the picture is cut short");
        SWFPLAYER_THROW(where, what + ": " + error_.message);
    }

    QSize ReadHeader(const char* where) {
        if (!created_ || !Call([&] { jpeg_read_header(&info_, TRUE); }))
            Fail(where, "cannot read the picture's size");
        headerRead_ = true;
        return QSize(static_cast<int>(info_.image_width), static_cast<int>(info_.image_height));
    }

  private:
    jpeg_decompress_struct info_{};
    ErrorManager error_{};
    SourceManager source_{};
    bool created_ = false;
    bool headerRead_ = false;
};

void CheckCaps(QSize size, const char* where) {
    if (size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide ||
        static_cast<long long>(size.width()) * size.height() > kMaxBitmapPixels)
        SWFPLAYER_THROW_TOO_LARGE(where, "picture larger than the player's cap");
}

}  // namespace

primitives::jpeg::StreamOutline OutlineJpeg(std::span<const std::uint8_t> jpeg, const char* where) {
    const primitives::jpeg::StreamOutline outline = primitives::jpeg::OutlineStream(jpeg.data(), jpeg.size());
    if (outline.scans > primitives::jpeg::kMaxScans) ThrowTooManyScans(where);
    return outline;
}

QSize JpegHeaderSize(std::span<const std::uint8_t> jpeg, const char* where, std::size_t* decodeBytes) {
    Decompressor d(jpeg);
    const QSize size = d.ReadHeader(where);
    if (!decodeBytes) return size;
    *decodeBytes = 0;
    jpeg_decompress_struct& info = d.Info();
    bool manyScans = false;
    if (!d.Call([&] { manyScans = jpeg_has_multiple_scans(&info); }))
        d.Fail(where, "cannot read the picture's size");
    if (!manyScans) return size;
    // The arrays libjpeg's coefficient controller makes, each component's rounded up to its
    // sampling factors.
    const auto roundUp = [](std::size_t n, int factor) {
        const auto f = static_cast<std::size_t>(std::max(factor, 1));
        return (n + f - 1) / f * f;
    };
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        *decodeBytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                        roundUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
    }
    return size;
}

QImage DecodeJpegPicture(std::span<const std::uint8_t> jpeg, const char* where) {
    OutlineJpeg(jpeg, where);
    platform::Checkpoint(jpeg.size());
    Decompressor d(jpeg);
    jpeg_decompress_struct& info = d.Info();
    const QSize size = d.ReadHeader(where);
    CheckCaps(size, where);
    // Qt's reader leaves libjpeg's output colours as they are (grey, RGB or CMYK); RGB comes
    // straight into the picture's words here.
    const J_COLOR_SPACE out = info.out_color_space;
    if (out == JCS_RGB)
        info.out_color_space = JCS_EXT_BGRA;
    else if (out != JCS_GRAYSCALE && out != JCS_CMYK)
        SWFPLAYER_THROW(where, "cannot decode the picture: its colour components are of no kind it shows");
    // A stream of many scans is taken in scan by scan and row by row before any is written,
    // so that its checkpoints come between them; the picture written from the finished
    // coefficients is the one libjpeg writes in one go.
    const bool manyScans = jpeg_has_multiple_scans(&info);
    info.buffered_image = manyScans ? TRUE : FALSE;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) SWFPLAYER_THROW(where, "out of memory for the picture");
    if (!d.Call([&] { jpeg_start_decompress(&info); })) d.Fail(where, "cannot decode the picture");
    if (QSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height)) != size)
        SWFPLAYER_THROW(where, "cannot decode the picture: its size changed");
    const std::uint64_t rowWork = std::uint64_t(info.output_width) * 8;
    if (manyScans) {
        for (;;) {
            int status = JPEG_SUSPENDED;
            if (!d.Call([&] { status = jpeg_consume_input(&info); }))
                d.Fail(where, "cannot decode the picture");
            if (status == JPEG_REACHED_EOI) break;
            if (status == JPEG_SUSPENDED) d.Fail(where, "cannot decode the picture");
            if (info.input_scan_number > primitives::jpeg::kMaxScans) ThrowTooManyScans(where);
            platform::Checkpoint(rowWork);
        }
        if (!d.Call([&] { jpeg_start_output(&info, info.input_scan_number); }))
            d.Fail(where, "cannot decode the picture");
    }
    std::vector<JSAMPLE> samples(out == JCS_RGB ? 0
                                                : std::size_t(info.output_width) * info.output_components);
    const int width = size.width();
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        JSAMPROW row = out == JCS_RGB ? reinterpret_cast<JSAMPROW>(pixels) : samples.data();
        JDIMENSION read = 0;
        if (!d.Call([&] { read = jpeg_read_scanlines(&info, &row, 1); }) || read != 1)
            d.Fail(where, "cannot decode the picture");
        if (out == JCS_GRAYSCALE) {
            for (int x = 0; x < width; ++x) pixels[x] = qRgb(row[x], row[x], row[x]);
        } else if (out == JCS_CMYK) {
            // Inverted CMYK as Adobe writes it, turned into RGB the way Qt's reader does.
            for (int x = 0; x < width; ++x) {
                const JSAMPLE* c = row + 4 * x;
                const int k = c[3];
                pixels[x] = qRgb(k * c[0] / 255, k * c[1] / 255, k * c[2] / 255);
            }
        }
        platform::Checkpoint(static_cast<std::uint64_t>(width));
    }
    if ((manyScans && !d.Call([&] { jpeg_finish_output(&info); })) ||
        !d.Call([&] { jpeg_finish_decompress(&info); }))
        d.Fail(where, "cannot decode the picture");
    return image;
}

}  // namespace swfplayer
