// The alpha channel of 32-bit pictures: modes, masks, composition and relief maps.
#include <algorithm>
#include <cstring>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "support/Exceptions.h"

namespace pi = primitives::image;

namespace {
pi::Size SizeOf(const WinBitmap& p) {
    return pi::Size{p.Width(), p.Height()};
}
}  // namespace

// Both premultiplied modes are computed from straight colours, so a picture in the other one first
// goes back to mode 0, at the cost of some rounding. A colour of 200 with alpha 128 becomes about
// 100 in mode 1 and, with 255 - 128 added, about 227 in mode 2.
void WinBitmap::SetAlphaMode(bool overWhite) {
    if (bitsPerPixel_ != 32 || IsEmpty()) return;
    const int target = overWhite ? AlphaOverWhite : AlphaPremultiplied;
    if (alphaMode_ == target) return;
    if (alphaMode_ != AlphaStraight) UnpremultiplyAlpha();
    pi::AlphaPremul(Bits(), Stride(), SizeOf(*this));
    if (overWhite) {
        // White with alpha 0 under every pixel: c + 255 - a, alpha kept.
        std::vector<BYTE> white(std::size_t(width_) * 4);
        for (std::size_t i = 0; i < white.size(); i += 4) white[i] = white[i + 1] = white[i + 2] = 255;
        // The white buffer holds a single row, so the picture is composited row by row, each row
        // being both source and result.
        for (int y = 0; y < height_; ++y)
            pi::AlphaCompOver(Row(y), Stride(), white.data(), 0, Row(y), Stride(), pi::Size{width_, 1});
    }
    alphaMode_ = target;
}

// Works in truncating integers: 227 with alpha 128 in mode 2 gives (227 + 128 - 255) * 255 / 128 =
// 199, so a colour that began as 200 can come back slightly lower.
void WinBitmap::UnpremultiplyAlpha() {
    if (bitsPerPixel_ != 32 || IsEmpty() || alphaMode_ == AlphaStraight) return;
    const bool overWhite = alphaMode_ == AlphaOverWhite;
    for (int y = 0; y < height_; ++y) {
        BYTE* p = Row(y);
        for (int x = 0; x < width_; ++x, p += 4) {
            const int a = p[3];
            // Alpha 0 would divide by zero, and the straight colour can no longer be worked out
            // from such a pixel.
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                // Colours outside what the mode allows are clamped, never wrapped.
                const int v = overWhite ? (p[c] + a - 255) * 255 / a : p[c] * 255 / a;
                p[c] = BYTE(std::clamp(v, 0, 255));
            }
        }
    }
    alphaMode_ = AlphaStraight;
}

void WinBitmap::FillAlpha(BYTE alpha) {
    if (bitsPerPixel_ != 32 || IsEmpty()) return;
    for (int y = 0; y < height_; ++y) {
        BYTE* p = Row(y) + 3;
        for (int x = 0; x < width_; ++x) p[4 * x] = alpha;
    }
}

void WinBitmap::AddAlphaChannel(BYTE alpha) {
    if (IsEmpty() || bitsPerPixel_ == 32) return;
    // The 32-bit copy is built aside, so a failed allocation throws while this picture is still
    // untouched.
    WinBitmap wider(width_, height_, 32);
    if (bitsPerPixel_ == 24)
        pi::CopyC3C4(Bits(), Stride(), wider.Bits(), wider.Stride(), SizeOf(*this));
    else
        wider.BitBlt(*this, 0, 0);
    // A new picture starts in mode 0, and Swap exchanges the mode along with the pixels, so it has
    // to be carried over first.
    wider.alphaMode_ = alphaMode_;
    Swap(wider);
    FillAlpha(alpha);
}

void WinBitmap::SetAlphaChannel(std::vector<BYTE>& alpha, bool flip) {
    if (bitsPerPixel_ != 32 || IsEmpty()) return;
    const std::size_t w = std::size_t(width_);
    // The division drops an incomplete last row: 37 bytes at width 10 give 3 rows, which fill the
    // bottom three rows of the picture.
    const int rows = int(std::min<std::size_t>(std::size_t(height_), alpha.size() / w));
    // Turns over just the rows that will be used. With a full vector its first row moves to the
    // end and so lands on picture row 0.
    if (flip) pi::Mirror(alpha.data(), width_, pi::Size{width_, rows}, 1, pi::Axis::Horizontal);
    // Vector row r is the picture's row r counted from the bottom.
    for (int r = 0; r < rows; ++r)
        pi::CopyChannelIn(alpha.data() + r * w, width_, Row(height_ - 1 - r), Stride(), 3,
                          pi::Size{width_, 1});
}

void WinBitmap::ExtractAlpha(std::vector<BYTE>& alpha, bool flip) const {
    if (bitsPerPixel_ != 32 || IsEmpty())
        throw verbose_exception(L"Image does not contain alpha", VEX_WHERE("WinBitmap::ExtractAlpha"));
    const std::size_t w = std::size_t(width_);
    alpha.resize(w * std::size_t(height_));
    // The vector is filled in its final order here, so no mirroring pass is needed as in
    // SetAlphaChannel.
    for (int r = 0; r < height_; ++r)
        pi::CopyChannelOut(Row(flip ? r : height_ - 1 - r), Stride(), 3, alpha.data() + r * w, width_,
                           pi::Size{width_, 1});
}

void WinBitmap::ExtractAlphaBitmap(WinBitmap& output) const {
    if (bitsPerPixel_ != 32 || IsEmpty())
        throw verbose_exception(L"Image does not contain alpha", VEX_WHERE("WinBitmap::ExtractAlpha"));
    // Created without a palette, the mask gets the grey ramp, so an alpha of 90 shows as grey 90.
    WinBitmap mask(width_, height_, 8);
    pi::CopyChannelOut(Bits(), Stride(), 3, mask.Bits(), mask.Stride(), SizeOf(*this));
    output.Swap(mask);
}

void WinBitmap::SetAlpha(const WinBitmap& mask) {
    if (bitsPerPixel_ != 32 || IsEmpty()) return;
    if (mask.bitsPerPixel_ != 1 && mask.bitsPerPixel_ != 8)
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::SetAlpha"));
    if (mask.IsEmpty()) return;
    const int columns = std::min(width_, mask.width_);
    if (mask.bitsPerPixel_ == 1) {
        // Drawn through the grey ramp; its bottom rows meet ours.
        WinBitmap grey(mask.width_, mask.height_, 8);
        // The blit goes through the mask's own palette: a white entry becomes alpha (765 + 1) / 3
        // = 255, a black one 0, whichever index they have.
        grey.BitBlt(mask, 0, 0);
        const int rows = std::min(height_, grey.height_);
        // With a 6-row mask on a 4-row picture, mask rows 5 to 2 fill rows 3 to 0 and the mask's
        // top two rows are dropped.
        for (int j = 0; j < rows; ++j)
            pi::CopyChannelIn(grey.Row(grey.height_ - 1 - j), grey.Stride(), Row(height_ - 1 - j), Stride(),
                              3, pi::Size{columns, 1});
        return;
    }
    // Its top rows meet ours.
    const int rows = std::min(height_, mask.height_);
    // With a 6-row mask on a 4-row picture, mask rows 3 to 0 fill rows 3 to 0; a 2-row mask fills
    // the picture's bottom two rows.
    for (int j = 0; j < rows; ++j)
        pi::CopyChannelIn(mask.Row(rows - 1 - j), mask.Stride(), Row(height_ - 1 - j), Stride(), 3,
                          pi::Size{columns, 1});
}

void WinBitmap::CompositeOver(WinBitmap& other) const {
    if (bitsPerPixel_ != 32 || other.bitsPerPixel_ != 32 || width_ != other.width_ ||
        height_ != other.height_ || IsEmpty())
        return;
    WinBitmap result(width_, height_, 32);
    pi::AlphaCompOver(Bits(), Stride(), other.Bits(), other.Stride(), result.Bits(), result.Stride(),
                      SizeOf(*this));
    // The result still stands on the lower picture's background, so it takes over that picture's
    // mode before the swap.
    result.alphaMode_ = other.alphaMode_;
    other.Swap(result);
}

void WinBitmap::MultiplyAlpha(BYTE k) {
    if (bitsPerPixel_ != 32 || IsEmpty())
        throw verbose_exception(L"Image does not contain alpha", VEX_WHERE("WinBitmap::MultiplyAlpha"));
    // A factor of 255 / 255 leaves the colours alone. With k = 128 an alpha of 200 drops to about
    // 100.
    const BYTE constants[4] = {255, 255, 255, k};
    pi::MulC255C4(constants, Bits(), Stride(), SizeOf(*this));
}

void WinBitmap::SwapBytes() {
    if (bitsPerPixel_ != 32 || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::SwapBytes"));
    // Rows of 32-bit pixels have no padding (stride = 4 * width), so the memory is one run of
    // width * height values.
    pi::ByteSwap32(reinterpret_cast<std::uint32_t*>(Bits()), ImageBytes() / 4);
}

void WinBitmap::ReliefMap(WinBitmap& output) const {
    if (bitsPerPixel_ != 8 || IsEmpty())
        throw verbose_exception(L"Image is not grayscale", VEX_WHERE("WinBitmap::ReliefMap"));
    WinBitmap mask(width_, height_, 8);
    // The distance from mid-grey, doubled, becomes the alpha: 200 gives 72 and then 144 under
    // white, 100 gives 28 and then 56 under black, and 128 itself is fully transparent.
    pi::AbsDiffC(Bits(), Stride(), mask.Bits(), mask.Stride(), SizeOf(*this), 128);
    pi::LShiftC(mask.Bits(), mask.Stride(), SizeOf(mask), 1);
    WinBitmap map(width_, height_, 8);
    pi::CompareGreaterC(Bits(), Stride(), map.Bits(), map.Stride(), SizeOf(*this), 128);
    // The 255 is a placeholder: the mask has the same size as the map, so SetAlpha overwrites
    // every alpha byte.
    map.AddAlphaChannel(255);
    map.SetAlpha(mask);
    output.Swap(map);
}

void WinBitmap::ReliefMapInPlace() {
    WinBitmap map;
    ReliefMap(map);
    Swap(map);
}
