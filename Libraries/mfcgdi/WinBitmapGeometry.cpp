// Cropping, turning and mirroring.
#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "support/Exceptions.h"

namespace pi = primitives::image;

// Unlike LowPass, this does not clip: a rectangle that sticks out throws. output changes only in
// the final swap, so a throw leaves it as it was.
void WinBitmap::Crop(WinBitmap& output, const RECT& rect) const {
    RECT inside;
    IntersectRect(inside, rect, ImageRect());
    if (!(inside == rect) || IsEmpty())
        throw verbose_exception(L"roi exceeds image bounds", VEX_WHERE("WinBitmap::Crop"));
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32)
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::Crop"));
    WinBitmap part(RectWidth(rect), RectHeight(rect), bitsPerPixel_, PaletteData());
    pi::Copy(PixelAt(rect.left, rect.top), Stride(), part.Bits(), part.Stride(),
             pi::Size{part.width_, part.height_}, bitsPerPixel_ / 8);
    // The colours still relate to alpha as before.
    part.alphaMode_ = alphaMode_;
    output.Swap(part);
}

void WinBitmap::CropInPlace(const RECT& rect) {
    WinBitmap part;
    Crop(part, rect);
    Swap(part);
}

// In a 4 x 2 picture the top-right pixel (3, 0) transposes to (0, 3) in the 2 x 4 result.
// Clockwise mirrors it to (1, 3), the bottom right; counter-clockwise takes it to (0, 0), the top
// left. The swap must come before Mirror, which works on this picture's own pixels.
void WinBitmap::Landscape(bool counterClockwise) {
    if ((bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32) || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::Landscape"));
    WinBitmap turned(height_, width_, bitsPerPixel_, PaletteData());
    pi::Transpose(Bits(), Stride(), turned.Bits(), turned.Stride(), pi::Size{width_, height_},
                  bitsPerPixel_ / 8);
    turned.alphaMode_ = alphaMode_;
    Swap(turned);
    // With rows stored top-down a transpose turns and mirrors along the main diagonal;
    // clockwise then needs left-right mirroring, counter-clockwise top-bottom.
    Mirror(counterClockwise ? 0 : 1);
}

// Any axis other than 0 or 1 mirrors both ways, which equals a half turn. An empty picture or
// another depth is left alone without an error, whereas Landscape throws.
void WinBitmap::Mirror(int axis) {
    if ((bitsPerPixel_ != 8 && bitsPerPixel_ != 24 && bitsPerPixel_ != 32) || IsEmpty()) return;
    const pi::Axis a = axis == 0 ? pi::Axis::Horizontal : axis == 1 ? pi::Axis::Vertical : pi::Axis::Both;
    pi::Mirror(Bits(), Stride(), pi::Size{width_, height_}, bitsPerPixel_ / 8, a);
}
