// GIF pictures: the first frame through giflib, drawn on the logical screen.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/PictureLimits.h"
#include "platform/olepicture/CPicture.h"

namespace {
struct Source {
    const BYTE* bytes;
    UINT length;
    UINT position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<Source*>(gif->UserData);
    if (count <= 0) return 0;
    UINT left = source->length - source->position;
    UINT n = UINT(count) < left ? UINT(count) : left;
    std::memcpy(out, source->bytes + source->position, n);
    source->position += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// LZW codes are at most 12 bits and stand for at most 4,096 pixels each: a frame needing
// more pixels than its bytes could encode is refused before its rows are allocated.
constexpr long long kMaxPixelsPerByte = 4096 * 8 / 12 + 1;
// The most pixels of a screen drawn when its first frame covers less than a quarter of it.
constexpr long long kMaxBackgroundPixels = 4096LL * 4096;

// giflib's error codes in words about the picture (its own texts speak of files).
std::wstring GifReason(int code) {
    switch (code) {
        case D_GIF_ERR_READ_FAILED:
        case D_GIF_ERR_EOF_TOO_SOON:
            return L"the GIF data end before the picture is complete";
        case D_GIF_ERR_NOT_GIF_FILE:
            return L"not a GIF picture";
        case D_GIF_ERR_NO_SCRN_DSCR:
            return L"the GIF screen descriptor is missing";
        case D_GIF_ERR_NO_IMAG_DSCR:
            return L"the GIF image descriptor is damaged";
        case D_GIF_ERR_NO_COLOR_MAP:
            return L"the GIF has no colour table";
        case D_GIF_ERR_WRONG_RECORD:
            return L"the GIF holds a record of unknown type";
        case D_GIF_ERR_DATA_TOO_BIG:
            return L"the GIF frame holds more pixels than its size";
        case D_GIF_ERR_NOT_ENOUGH_MEM:
            return L"out of memory decoding the GIF";
        case D_GIF_ERR_IMAGE_DEFECT:
            return L"the GIF picture data are damaged";
        default:
            return L"GIF error " + std::to_wstring(code);
    }
}
}  // namespace

namespace {

// The picture a GIF makes: its logical screen (or the first frame alone, when the screen is
// mostly background no data pay for), the first frame's place on it, its colours and the
// background colour; the decoder stands before the frame's pixel data.
struct FirstFrame {
    int screenWidth = 0, screenHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    const ColorMapObject* colors = nullptr;
    QRgb background = qRgb(0, 0, 0);
};

// Reads up to the first frame's pixels; false with the reason in words.
bool ReadFirstFrame(GifFileType* gif, UINT length, FirstFrame& frame, std::wstring& why) {
    auto failed = [&] {
        why = GifReason(gif->Error);
        return false;
    };
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return failed();
        if (type == TERMINATE_RECORD_TYPE) {
            why = L"the GIF holds no picture";
            return false;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            // Extensions (the transparent colour among them) do not change an opaque drawing.
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR) return failed();
            while (extension) {
                if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) return failed();
            }
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return failed();
    const GifImageDesc& image = gif->Image;
    frame.colors = image.ColorMap ? image.ColorMap : gif->SColorMap;
    if (!frame.colors) {
        why = GifReason(D_GIF_ERR_NO_COLOR_MAP);
        return false;
    }
    if (image.Width <= 0 || image.Height <= 0) {
        why = L"the GIF frame has no size";
        return false;
    }
    frame.left = image.Left, frame.top = image.Top;
    frame.width = image.Width, frame.height = image.Height;
    frame.interlaced = image.Interlace;
    frame.screenWidth = gif->SWidth;
    frame.screenHeight = gif->SHeight;
    if (frame.screenWidth <= 0 || frame.screenHeight <= 0)
        frame.screenWidth = frame.width, frame.screenHeight = frame.height;
    const long long framePixels = static_cast<long long>(frame.width) * frame.height;
    if (picture::TooLarge(frame.screenWidth, frame.screenHeight)) {
        why = L"the GIF picture is too large";
        return false;
    }
    if (framePixels > static_cast<long long>(length) * kMaxPixelsPerByte) {
        why = GifReason(D_GIF_ERR_EOF_TOO_SOON);
        return false;
    }
    // A screen far larger than the frame is background only, which a few bytes could
    // claim by the hundred megabytes: the picture is then the frame itself.
    const long long screenPixels = static_cast<long long>(frame.screenWidth) * frame.screenHeight;
    if (screenPixels > kMaxBackgroundPixels && framePixels < screenPixels / 4) {
        frame.screenWidth = frame.width, frame.screenHeight = frame.height;
        frame.left = frame.top = 0;
    }
    // The screen shows the background colour where the frame does not cover it.
    if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
        frame.background = qRgb(c.Red, c.Green, c.Blue);
    }
    return true;
}

using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Opens the GIF over the source (which outlives the handle) and reads up to its first
// frame's pixels; null with the reason in words when it cannot.
GifHandle OpenFirstFrame(Source& source, FirstFrame& frame, std::wstring& why) {
    int error = 0;
    GifHandle gif(DGifOpen(&source, ReadFromMemory, &error));
    if (!gif) {
        why = GifReason(error);
        return nullptr;
    }
    if (!ReadFirstFrame(gif.get(), source.length, frame, why)) return nullptr;
    return gif;
}

// The frame's rows as the file orders them: top to bottom, or the four interlaced passes.
template <typename PutRow>
bool ForEachRow(GifFileType* gif, const FirstFrame& frame, std::vector<GifPixelType>& line, PutRow put) {
    static const int kInterlaceStart[4] = {0, 4, 2, 1};
    static const int kInterlaceStep[4] = {8, 8, 4, 2};
    const int passes = frame.interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.interlaced ? kInterlaceStart[pass] : 0;
        const int step = frame.interlaced ? kInterlaceStep[pass] : 1;
        for (int row = start; row < frame.height; row += step) {
            if (DGifGetLine(gif, line.data(), frame.width) == GIF_ERROR) return false;
            const int y = frame.top + row;
            if (y >= 0 && y < frame.screenHeight) put(y, line.data());
        }
    }
    return true;
}

// The screen drawn at 1 / (1 << shift): each pixel the mean of the square of screen pixels it
// covers (fewer at the right and bottom edges), kept as sums of each covered pixel's
// difference from the background, so that pixels the frame leaves uncovered cost nothing.
// The sums of a band of rows are held: one row of the reduced picture for a frame read top
// to bottom, all of them for an interlaced frame (whose sums of at most 64 differences fit
// 16 bits).
template <typename Sum>
class ReducedScreen {
  public:
    ReducedScreen(QImage& image, const FirstFrame& frame, int shift, int bandRows)
        : image_(image), frame_(frame), shift_(shift), width_(image.width()), bandRows_(bandRows) {
        sums_.assign(std::size_t(width_) * 3 * std::size_t(bandRows_), 0);
        // Indices past the table have no colour: the background shows, a difference of 0.
        for (int i = 0; i < frame.colors->ColorCount && i < 256; ++i) {
            const GifColorType& c = frame.colors->Colors[i];
            delta_[i][0] = c.Red - qRed(frame.background);
            delta_[i][1] = c.Green - qGreen(frame.background);
            delta_[i][2] = c.Blue - qBlue(frame.background);
        }
    }

    void Add(int y, const GifPixelType* line) {
        const int row = y >> shift_;
        if (bandRows_ == 1 && row != bandRow_) {
            Flush();
            bandRow_ = row;
        }
        Sum* sums = sums_.data() + (bandRows_ == 1 ? 0 : std::size_t(row) * width_ * 3);
        const int end = std::min(frame_.width, frame_.screenWidth - frame_.left);
        for (int x = std::max(0, -frame_.left); x < end;) {
            // The frame's pixels in one column of squares, summed apart first.
            const int column = (frame_.left + x) >> shift_;
            const int stop = std::min(end, ((column + 1) << shift_) - frame_.left);
            int red = 0, green = 0, blue = 0;
            for (; x < stop; ++x) {
                const int* d = delta_[line[x]];
                red += d[0], green += d[1], blue += d[2];
            }
            Sum* s = sums + std::size_t(column) * 3;
            s[0] = Sum(s[0] + red), s[1] = Sum(s[1] + green), s[2] = Sum(s[2] + blue);
        }
    }

    // Writes the rows whose sums are held.
    void Flush() {
        if (bandRows_ == 1) {
            if (bandRow_ >= 0) WriteRow(bandRow_, sums_.data());
            std::fill(sums_.begin(), sums_.end(), Sum(0));
            return;
        }
        for (int row = 0; row < bandRows_; ++row) WriteRow(row, sums_.data() + std::size_t(row) * width_ * 3);
    }

  private:
    void WriteRow(int row, const Sum* sums) {
        const int side = 1 << shift_;
        const int high = std::min(side, frame_.screenHeight - (row << shift_));
        const int background[3] = {qRed(frame_.background), qGreen(frame_.background),
                                   qBlue(frame_.background)};
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(row));
        for (int x = 0; x < width_; ++x, sums += 3) {
            const int area = std::min(side, frame_.screenWidth - (x << shift_)) * high;
            int mean[3];
            for (int c = 0; c < 3; ++c) mean[c] = (background[c] * area + int(sums[c]) + area / 2) / area;
            out[x] = qRgb(mean[0], mean[1], mean[2]);
        }
    }

    QImage& image_;
    const FirstFrame& frame_;
    int shift_;
    int width_;
    int bandRows_;
    int bandRow_ = -1;
    std::vector<Sum> sums_;
    int delta_[256][3] = {};
};

}  // namespace

bool CPicture::MeasureGif(const BYTE* bytes, UINT length, SIZE& size) {
    failure_.clear();
    size = SIZE{0, 0};
    if (!bytes || length < 6 || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F')
        return Fail(GifReason(D_GIF_ERR_NOT_GIF_FILE));
    Source source{bytes, length, 0};
    FirstFrame frame;
    std::wstring why;
    const bool read = OpenFirstFrame(source, frame, why) != nullptr;
    size = SIZE{frame.screenWidth, frame.screenHeight};
    return read || Fail(why);
}

bool CPicture::LoadGif(const BYTE* bytes, UINT length, int reduction) {
    Source source{bytes, length, 0};
    FirstFrame frame;
    std::wstring why;
    const GifHandle gif = OpenFirstFrame(source, frame, why);
    if (!gif) return Fail(why);
    const int shift = reduction >= 8 ? 3 : reduction >= 4 ? 2 : reduction >= 2 ? 1 : 0;
    const int side = 1 << shift;
    QImage image((frame.screenWidth + side - 1) / side, (frame.screenHeight + side - 1) / side,
                 QImage::Format_RGB32);
    if (image.isNull()) return Fail(GifReason(D_GIF_ERR_NOT_ENOUGH_MEM));
    image.fill(frame.background);

    // Transparent pixels keep their palette colour: the picture is drawn opaque.
    std::vector<GifPixelType> line(frame.width);
    bool read = false;
    if (shift == 0) {
        const ColorMapObject* colors = frame.colors;
        read = ForEachRow(gif.get(), frame, line, [&](int y, const GifPixelType* pixels) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < frame.width; ++x) {
                const int sx = frame.left + x;
                if (sx < 0 || sx >= frame.screenWidth) continue;
                const int index = pixels[x];
                if (index >= colors->ColorCount) continue;
                const GifColorType& c = colors->Colors[index];
                out[sx] = qRgb(c.Red, c.Green, c.Blue);
            }
        });
    } else if (!frame.interlaced) {
        ReducedScreen<std::int32_t> screen(image, frame, shift, 1);
        read = ForEachRow(gif.get(), frame, line,
                          [&](int y, const GifPixelType* pixels) { screen.Add(y, pixels); });
        if (read) screen.Flush();
    } else {
        ReducedScreen<std::int16_t> screen(image, frame, shift, image.height());
        read = ForEachRow(gif.get(), frame, line,
                          [&](int y, const GifPixelType* pixels) { screen.Add(y, pixels); });
        if (read) screen.Flush();
    }
    if (!read) return Fail(GifReason(gif->Error));
    image_ = std::move(image);
    // The natural size is the whole screen's, whatever size it was drawn at.
    himetricWidth_ = MulDiv(frame.screenWidth, 2540, 96);
    himetricHeight_ = MulDiv(frame.screenHeight, 2540, 96);
    return true;
}
