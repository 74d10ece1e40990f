// Scaling a rectangle into a picture and fitting into a box.
#include <algorithm>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "support/Exceptions.h"

namespace pi = primitives::image;

// The caller sizes output beforehand; its width and height set the scale. The source rectangle is
// clipped first, so the factors come from the part that lies inside the picture.
void WinBitmap::Resize(WinBitmap& output, const RECT& rect) {
    const RECT r = ClipToImage(rect);
    if (output.IsEmpty() || output.width_ < 1 || output.height_ < 1 || IsRectEmpty(r) || IsEmpty())
        throw verbose_exception(L"impossible resize", VEX_WHERE("WinBitmap::Resize"));
    const int rw = RectWidth(r), rh = RectHeight(r);
    // Tested before the depths are compared, so an unscaled copy goes through BitBlt even when the
    // depths differ.
    if (output.width_ == rw && output.height_ == rh) {
        output.BitBlt(*this, 0, 0, r.left, r.top);
        return;
    }
    if (bitsPerPixel_ >= 8 && output.bitsPerPixel_ == bitsPerPixel_) {
        const double fx = double(output.width_) / rw, fy = double(output.height_) / rh;
        pi::Interpolation interpolation = pi::Interpolation::Cubic;
        // Both directions must pass the limit. Going from 100 x 100 to 40 x 40 gives 0.4 and
        // supersamples, while 50 x 50 gives exactly 0.5 and stays cubic, as does a mix such as 3
        // and 0.4.
        if (fx > 2 && fy > 2)
            interpolation = pi::Interpolation::Lanczos;
        else if (fx < 0.5 && fy < 0.5)
            interpolation = pi::Interpolation::Supersample;
        // Palette indices cannot be blended.
        if (bitsPerPixel_ == 8 && !greyPalette_) interpolation = pi::Interpolation::Nearest;
        pi::Resize(PixelAt(r.left, r.top), Stride(), pi::Size{rw, rh}, output.Bits(), output.Stride(),
                   pi::Size{output.width_, output.height_}, bitsPerPixel_ / 8, interpolation);
        return;
    }
    output.StretchFrom(*this, RECT{0, 0, output.width_, output.height_}, r);
}

void WinBitmap::ResizeInPlace(int width, int height, const RECT& rect) {
    const RECT r = rect == WholeImageRect ? ImageRect() : rect;
    if (r.left == 0 && r.top == 0 && RectWidth(r) == width && RectHeight(r) == height) return;
    // Equal depth and palette let Resize scale the pixels directly at 8 bits and above. The
    // original is replaced only after Resize has returned.
    WinBitmap scaled(width, height, bitsPerPixel_, PaletteData());
    scaled.alphaMode_ = alphaMode_;
    Resize(scaled, rect);
    Swap(scaled);
}

void WinBitmap::Fit(WinBitmap& output, int boxWidth, int boxHeight, int depthFlags, const RECT& rect,
                    bool cover) {
    RECT r = rect.right <= rect.left ? ImageRect() : rect;
    RECT inside;
    IntersectRect(inside, r, ImageRect());
    r = inside;
    const long long rw = RectWidth(r), rh = RectHeight(r);
    // A rectangle outside the picture or an empty box leaves nothing to scale (and nothing
    // to divide by).
    if (rw <= 0 || rh <= 0 || boxWidth < 1 || boxHeight < 1 || IsEmpty())
        throw verbose_exception(L"impossible resize", VEX_WHERE("WinBitmap::Fit"));
    // Take a 400 x 200 rectangle and a 100 x 100 box: 1 < 2, so the box is narrower. Fitting pins
    // the width and gives 100 x 50; covering pins the height and gives 200 x 100, which overhangs
    // the box and is not cut.
    const bool narrower = double(boxWidth) / boxHeight < double(rw) / double(rh);
    long long width, height;
    if (narrower != cover) {
        width = boxWidth;
        height = boxWidth * rh / rw;
    } else {
        height = boxHeight;
        width = boxHeight * rw / rh;
    }
    // The integer division can reach 0: a 1000 x 2 rectangle in a 100 x 100 box gets height 100 *
    // 2 / 1000 = 0.
    if (width < 1 || height < 1) throw verbose_exception(L"impossible resize", VEX_WHERE("WinBitmap::Fit"));

    // A depth that no branch below names, such as 4, is kept whatever the flags say. Otherwise the
    // flags list what the caller accepts, and the picture's own depth is preferred where it is
    // allowed.
    int depth = bitsPerPixel_;
    const auto refuse = [] {
        throw verbose_exception(L"no pixel depth conversion possible", VEX_WHERE("WinBitmap::Fit"));
    };
    if (bitsPerPixel_ == 1 && (depthFlags & FitKeep1)) {
        depth = 1;
    } else if (bitsPerPixel_ == 1 || bitsPerPixel_ == 8) {
        if (((depthFlags & Fit8IfGrey) && greyPalette_) || (depthFlags & Fit8))
            depth = 8;
        else if (depthFlags & Fit24)
            depth = 24;
        else if (depthFlags & Fit32)
            depth = 32;
        else
            refuse();
    } else if (bitsPerPixel_ == 24) {
        if (depthFlags & Fit24)
            depth = 24;
        else if (depthFlags & Fit32)
            depth = 32;
        else
            refuse();
    } else if (bitsPerPixel_ == 32) {
        if (depthFlags & Fit32)
            depth = 32;
        else if (depthFlags & Fit24)
            depth = 24;
        else
            refuse();
    }
    // Capping just above MaxSide keeps the cast to int from wrapping a huge size into a small one,
    // while the size still counts as over the limit.
    WinBitmap fitted(int(std::min<long long>(width, MaxSide + 1)),
                     int(std::min<long long>(height, MaxSide + 1)), depth,
                     depth == bitsPerPixel_ ? PaletteData() : nullptr);
    fitted.alphaMode_ = alphaMode_;
    Resize(fitted, r);
    output.Swap(fitted);
}

void WinBitmap::FitInPlace(int boxWidth, int boxHeight, int depthFlags, const RECT& rect, bool cover) {
    WinBitmap fitted;
    Fit(fitted, boxWidth, boxHeight, depthFlags, rect, cover);
    Swap(fitted);
}
