// Convolution, smoothing and drop shadows.
#include <algorithm>

#include "Libraries/mfcgdi/FilterKernel.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "support/Exceptions.h"

namespace pi = primitives::image;

// The block must lie wholly inside what the kernel can cover, or the call throws; on the output
// side it is clipped instead.
void WinBitmap::Filter(WinBitmap& output, const FilterKernel& kernel, const RECT& rect, int x, int y) const {
    RECT valid = kernel.ValidRect(width_, height_), inside;
    IntersectRect(inside, rect, valid);
    if (!(inside == rect))
        throw verbose_exception(L"coordinate out of range", VEX_WHERE("WinBitmap::Filter"));
    if (bitsPerPixel_ != 8 || output.bitsPerPixel_ != 8 || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::Filter"));
    // Only the part of the block that lands inside the output is written.
    int left = rect.left, top = rect.top, width = RectWidth(rect), height = RectHeight(rect);
    // A negative x drops columns on the left: x = -3 with width 10 reads seven columns from left +
    // 3 into column 0. left and width must change before x is zeroed.
    if (x < 0) {
        left -= x;
        width += x;
        x = 0;
    }
    if (y < 0) {
        top -= y;
        height += y;
        y = 0;
    }
    width = std::min(width, output.width_ - x);
    height = std::min(height, output.height_ - y);
    if (width <= 0 || height <= 0) return;
    // The primitive counts the window's first column from the left.
    pi::Filter(PixelAt(left, top), Stride(), output.PixelAt(x, y), output.Stride(), pi::Size{width, height},
               kernel.values.data(), pi::Size{kernel.width, kernel.height}, kernel.width - 1 - kernel.anchorX,
               kernel.anchorY, kernel.divisor);
}

void WinBitmap::LowPass(const RECT& rect) {
    if ((bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32) || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::LowPass"));
    // The 3x3 window reads one neighbour on each side, so the clipped block shrinks by a pixel all
    // round: a whole 10 x 10 picture has 8 x 8 pixels smoothed. The copy supplies the unsmoothed
    // rim.
    RECT r = ClipToImage(rect);
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
    if (IsRectEmpty(r)) return;
    WinBitmap smoothed(*this);
    pi::FilterLowpass3x3(PixelAt(r.left, r.top), Stride(), smoothed.PixelAt(r.left, r.top), smoothed.Stride(),
                         pi::Size{RectWidth(r), RectHeight(r)}, bitsPerPixel_ / 8);
    Swap(smoothed);
}

void WinBitmap::MakeShadowMask(int width, int height, int blur, int margin) {
    blur = std::max(0, blur);
    margin = std::max(0, margin);
    const int n = blur + margin, w = width, h = height, W = w + n, H = h + n;
    FilterKernel kernel(9, 1);
    kernel.ScaleDivisor(1.8);
    kernel.SetAnchor(0, 0);

    WinBitmap work(W + 9, H + 9, 8);
    work.Fill(255, RECT{9, 9, W, H});
    // Row 9 + i is cleared from column w + 9 + i on, a staircase of one pixel per row at the top
    // right. The next loop mirrors it at the bottom left and starts at 1, since i = 0 would give
    // an empty rectangle.
    for (int i = 0; i < n; ++i) work.Fill(0, RECT{w + 9 + i, 9 + i, W + 9, 10 + i});
    for (int i = 1; i < n; ++i) work.Fill(0, RECT{9, h + 9 + i, 9 + i, h + 10 + i});

    WinBitmap result(W, H, 8);
    result.Fill(255);
    // With w = 100, h = 50, blur = 6 and margin = 2 the result is 108 x 58, and this fills its
    // columns 102 to 107. The bottom strip stops before column w + margin, so the two do not
    // overlap.
    work.Filter(result, kernel, RECT{w + margin + 1, 9, W + 1, H + 9}, w + margin, 0);
    work.Filter(result, kernel, RECT{0, h + margin + 9, w + margin, H + 9}, 0, h + margin);
    if (margin != 0) {
        kernel.SetAnchor(8, 8);
        work.Filter(result, kernel, RECT{8, 0, 8 + margin, H}, 0, 0);
        work.Filter(result, kernel, RECT{8, 0, 8 + W, margin}, 0, 0);
    }
    Swap(result);
}

void WinBitmap::MakeAlphaShadow(int blur, const WinBitmap& source, WinBitmap& output) {
    const int n = std::max(0, blur);
    const int w = source.Width(), h = source.Height();
    WinBitmap sum(w + n, h + n, 8);
    WinBitmap alpha;
    source.ExtractAlphaBitmap(alpha);
    // A blur of 0 has no copies to spread, hence no shadow (and nothing to divide by).
    if (n > 0) {
        // Scaling comes before summing: for n = 4 the factor is 16 / 64, so 255 becomes 63 and
        // four copies pile up to 252.
        alpha.MulConstantUniform(BYTE(64 / n), 6);
        for (int i = 0; i < n; ++i) {
            const int offset = n - i;
            pi::Add(alpha.Bits(), alpha.Stride(), sum.PixelAt(offset, offset), sum.Stride(), pi::Size{w, h});
        }
    }
    alpha.Clear();
    sum.AddConstant(-64, 0);
    WinBitmap shadow(w + n, h + n, 32);
    shadow.SetAlpha(sum);
    output.Swap(shadow);
}

void WinBitmap::AddDropShadow(int blur, int margin) {
    if (IsEmpty()) return;
    blur = std::max(0, blur);
    margin = std::max(0, margin);
    if (bitsPerPixel_ == 32) {
        WinBitmap shadow;
        MakeAlphaShadow(blur, *this, shadow);
        // Compositing expects premultiplied colours. The picture covers the shadow's top-left
        // part, so the shadow shows at the right and bottom; margin plays no part in this branch.
        SetAlphaMode(false);
        pi::AlphaCompOver(Bits(), Stride(), shadow.Bits(), shadow.Stride(), shadow.Bits(), shadow.Stride(),
                          pi::Size{width_, height_});
        Swap(shadow);
        alphaMode_ = AlphaPremultiplied;
        return;
    }
    WinBitmap mask;
    mask.MakeShadowMask(width_, height_, blur, margin);
    WinBitmap shadowed(width_ + blur + margin, height_ + blur + margin, 32);
    shadowed.BitBlt(*this, margin, margin);
    shadowed.SetAlpha(mask);
    Swap(shadowed);
}
