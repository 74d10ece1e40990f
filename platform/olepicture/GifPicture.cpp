// GIF pictures: the first frame through giflib, drawn on the logical screen.
#include <gif_lib.h>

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

bool CPicture::LoadGif(const BYTE* bytes, UINT length) {
    Source source{bytes, length, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadFromMemory, &error));
    if (!gif) return Fail(GifReason(error));
    auto failed = [&] { return Fail(GifReason(gif->Error)); };
    int screenWidth = gif->SWidth;
    int screenHeight = gif->SHeight;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return failed();
        if (type == TERMINATE_RECORD_TYPE) return Fail(L"the GIF holds no picture");
        if (type == EXTENSION_RECORD_TYPE) {
            // Extensions (the transparent colour among them) do not change an opaque drawing.
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR) return failed();
            while (extension) {
                if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR) return failed();
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return failed();
        const GifImageDesc& frame = gif->Image;
        const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!colors) return Fail(GifReason(D_GIF_ERR_NO_COLOR_MAP));
        if (frame.Width <= 0 || frame.Height <= 0) return Fail(L"the GIF frame has no size");
        if (screenWidth <= 0 || screenHeight <= 0) screenWidth = frame.Width, screenHeight = frame.Height;
        long long framePixels = static_cast<long long>(frame.Width) * frame.Height;
        if (picture::TooLarge(screenWidth, screenHeight)) return Fail(L"the GIF picture is too large");
        if (framePixels > static_cast<long long>(length) * kMaxPixelsPerByte)
            return Fail(GifReason(D_GIF_ERR_EOF_TOO_SOON));
        // A screen far larger than the frame is background only, which a few bytes could
        // claim by the hundred megabytes: the picture is then the frame itself.
        int frameLeft = frame.Left, frameTop = frame.Top;
        const long long screenPixels = static_cast<long long>(screenWidth) * screenHeight;
        if (screenPixels > kMaxBackgroundPixels && framePixels < screenPixels / 4) {
            screenWidth = frame.Width, screenHeight = frame.Height;
            frameLeft = frameTop = 0;
        }

        // The screen shows the background colour where the frame does not cover it.
        QRgb background = qRgb(0, 0, 0);
        if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
            const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
            background = qRgb(c.Red, c.Green, c.Blue);
        }
        QImage image(screenWidth, screenHeight, QImage::Format_RGB32);
        if (image.isNull()) return Fail(GifReason(D_GIF_ERR_NOT_ENOUGH_MEM));
        image.fill(background);

        // Transparent pixels keep their palette colour: the picture is drawn opaque.
        std::vector<GifPixelType> line(frame.Width);
        static const int kInterlaceStart[4] = {0, 4, 2, 1};
        static const int kInterlaceStep[4] = {8, 8, 4, 2};
        int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            int start = frame.Interlace ? kInterlaceStart[pass] : 0;
            int step = frame.Interlace ? kInterlaceStep[pass] : 1;
            for (int row = start; row < frame.Height; row += step) {
                if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return failed();
                int y = frameTop + row;
                if (y < 0 || y >= screenHeight) continue;
                auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < frame.Width; ++x) {
                    int sx = frameLeft + x;
                    if (sx < 0 || sx >= screenWidth) continue;
                    int index = line[x];
                    if (index >= colors->ColorCount) continue;
                    const GifColorType& c = colors->Colors[index];
                    out[sx] = qRgb(c.Red, c.Green, c.Blue);
                }
            }
        }
        image_ = std::move(image);
        himetricWidth_ = MulDiv(screenWidth, 2540, 96);
        himetricHeight_ = MulDiv(screenHeight, 2540, 96);
        return true;
    }
}
