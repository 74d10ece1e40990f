// Placeable WMF pictures, rendered through libwmf's raster layer.
#include "platform/olepicture/CPicture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// After Qt: libwmf's headers define macros that clash with Qt's names.
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/gd/gd.h>

#include "platform/ByteOrder.h"

namespace {
SHORT SignedLe16(const BYTE* p) {
    return SHORT(byteorder::LoadLE16(p));
}

constexpr UINT kPlaceableSize = 22;
constexpr UINT kHeaderSize = 18;

// Walks the record list: every record at least 3 words long and inside the file, ending
// with the end-of-file record. Anything else is not given to the renderer. Gives the
// largest record and the end of the list, in words; the reason when the list is unsound.
std::wstring CheckRecords(const BYTE* bytes, UINT length, DWORD& largest, DWORD& end) {
    if (length < kPlaceableSize + kHeaderSize) return L"the metafile ends inside its header";
    const BYTE* header = bytes + kPlaceableSize;
    if (byteorder::LoadLE16(header + 2) != 9)
        return L"the metafile header is damaged";  // header size in words
    UINT position = kPlaceableSize + kHeaderSize;
    largest = 3;
    while (position + 6 <= length) {
        DWORD words = byteorder::LoadLE32(bytes + position);
        WORD function = byteorder::LoadLE16(bytes + position + 4);
        if (words < 3 || words > (length - position) / 2) return L"a metafile record is damaged";
        largest = std::max(largest, words);
        position += words * 2;
        if (function == 0) {
            end = (position - kPlaceableSize) / 2;
            return L"";
        }
    }
    return L"the metafile has no end record";
}

std::wstring WmfReason(wmf_error_t error) {
    switch (error) {
        case wmf_E_InsMem:
            return L"out of memory drawing the metafile";
        case wmf_E_BadFormat:
            return L"the metafile is damaged";
        case wmf_E_EOF:
            return L"the metafile data end early";
        default:
            return L"the metafile could not be drawn (libwmf error " + std::to_wstring(int(error)) + L")";
    }
}

struct ApiCloser {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

// libwmf hands its raster over and never frees it (nor offers a call that would): the
// image record, its row table and one block of pixels, all from malloc. It is freed here
// when its layout is the one expected (the pixels one block at row 0); otherwise it is
// left alone, a leak rather than a wrong free.
void FreeRaster(void* raster) {
    auto* image = static_cast<gdImagePtr>(raster);
    if (!image || !image->trueColor || !image->tpixels || image->pixels) return;
    if (wmf_gd_image_pixels(raster) != image->tpixels[0]) return;
    std::free(image->tpixels[0]);
    std::free(image->tpixels);
    std::free(image->polyInts);
    std::free(image->style);
    std::free(image);
}

// Frees the raster when the load ends, whichever way, after the library is done.
struct RasterOwner {
    void* image = nullptr;
    ~RasterOwner() { FreeRaster(image); }
};
}  // namespace

bool CPicture::LoadWmf(const BYTE* bytes, UINT length) {
    DWORD largest = 0, end = 0;
    std::wstring unsound = CheckRecords(bytes, length, largest, end);
    if (!unsound.empty()) return Fail(unsound);
    int left = SignedLe16(bytes + 6), top = SignedLe16(bytes + 8), right = SignedLe16(bytes + 10),
        bottom = SignedLe16(bytes + 12);
    int inch = byteorder::LoadLE16(bytes + 14);
    if (inch == 0) return Fail(L"the metafile gives no units per inch");
    if (right <= left || bottom <= top) return Fail(L"the metafile's frame is empty");
    LONG himetricWidth = MulDiv(right - left, 2540, inch);
    LONG himetricHeight = MulDiv(bottom - top, 2540, inch);
    int width = MulDiv(himetricWidth, 96, 2540);
    int height = MulDiv(himetricHeight, 96, 2540);
    if (width <= 0 || height <= 0) return Fail(L"the metafile's frame is smaller than a pixel");
    // Drawn smaller when large; the natural size stays as the header gives it.
    const int longer = std::max(width, height);
    if (longer > kMaxDrawnSide) {
        width = std::max(1, MulDiv(width, kMaxDrawnSide, longer));
        height = std::max(1, MulDiv(height, kMaxDrawnSide, longer));
    }

    wmfAPI* raw = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_error_t created = wmf_api_create(&raw, flags, &options); created != wmf_E_None) {
        if (raw) wmf_api_destroy(raw);
        return Fail(WmfReason(created));
    }
    RasterOwner raster;  // outlives the library's state
    std::unique_ptr<wmfAPI, ApiCloser> api(raw);
    // libwmf reads from a non-const buffer without writing to it; it gets its own copy.
    // The header's file size and largest record, from which it sizes its buffers, are
    // replaced by the measured ones.
    std::vector<unsigned char> copy(bytes, bytes + kPlaceableSize + end * 2);
    byteorder::StoreLE32(copy.data() + kPlaceableSize + 6, end);
    byteorder::StoreLE32(copy.data() + kPlaceableSize + 12, largest);
    wmfD_Rect box{};
    if (wmf_error_t opened = wmf_mem_open(api.get(), copy.data(), long(copy.size())); opened != wmf_E_None)
        return Fail(WmfReason(opened));
    if (wmf_error_t scanned = wmf_scan(api.get(), 0, &box); scanned != wmf_E_None)
        return Fail(WmfReason(scanned));
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_image;
    device->width = unsigned(width);
    device->height = unsigned(height);
    device->bbox = box;
    wmf_error_t played = wmf_play(api.get(), 0, &box);
    raster.image = device->gd_image;
    if (played != wmf_E_None) return Fail(WmfReason(played));
    const int* pixels = device->gd_image ? wmf_gd_image_pixels(device->gd_image) : nullptr;
    if (!pixels) return Fail(WmfReason(wmf_E_InsMem));

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return Fail(WmfReason(wmf_E_InsMem));
    // gd keeps 7-bit alpha (0 opaque, 127 clear); the picture is drawn over white.
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            unsigned p = unsigned(pixels[std::size_t(y) * width + x]);
            int clear = int((p >> 24) & 0x7F);
            if (clear == 0) {
                out[x] = 0xFF000000u | p;
                continue;
            }
            auto over = [clear](int c) { return (c * (127 - clear) + 255 * clear + 63) / 127; };
            out[x] = qRgb(over((p >> 16) & 0xFF), over((p >> 8) & 0xFF), over(p & 0xFF));
        }
    }
    image_ = std::move(image);
    himetricWidth_ = himetricWidth;
    himetricHeight_ = himetricHeight;
    return true;
}
