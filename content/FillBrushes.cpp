// Fills as brushes for drawing (the editor, previews, published pictures): solid colours,
// gradient pictures, texture tiles and stretched pictures, each carrying the fill's alpha.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>

#include "content/FillProps.h"
#include "content/TextureLibrary.h"
#include "showcore/MediaStreams.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/mfcgdi/Brushes.h"
#include "platform/gdi/Gdi.h"
#include "imaging/textures/TextureGroup.h"
#include "support/PathName.h"

namespace {

// Gradient and stretched pictures are made at the drawn size: beyond this a side is held,
// so a damaged size asks for no huge picture.
constexpr int kMaxBrushSide = 16384;

// Zero and negative sides become 1, so a picture always has at least one pixel each way.
int BrushSide(int side) {
    return std::clamp(side, 1, kMaxBrushSide);
}

DWORD ScaleAlpha(DWORD colour, BYTE alpha) {
    // The shift divides by 256, not 255, so without this shortcut an opaque colour would drop to
    // 254. An alpha of 128 turns 255 into 127. The colour channels are not multiplied.
    if (alpha == 255) return colour;
    return (colour & 0x00FFFFFFu) | ((((colour >> 24) * alpha) >> 8) << 24);
}

// Writes a 0xAARRGGBB value lowest byte first, which gives blue, green, red, alpha in memory.
void StorePixel(WinBitmap& picture, int x, int y, DWORD pixel) {
    BYTE* p = picture.PixelAt(x, y);
    p[0] = BYTE(pixel), p[1] = BYTE(pixel >> 8), p[2] = BYTE(pixel >> 16), p[3] = BYTE(pixel >> 24);
}

// The picture of a media path; the fallback when it cannot be read.
WinBitmap ReadMediaPicture(const std::wstring& path, BYTE fallbackAlpha) {
    WinBitmap picture;
    try {
        LoadMediaPicture(picture, path);
    } catch (const std::exception&) {
        // Drops whatever a failed read may have left, so that the test below sees an empty picture
        // and puts in a single pixel of the fallback alpha.
        picture.Clear();
    }
    if (picture.IsEmpty()) {
        picture.Create(1, 1, 32);
        picture.FillAlpha(fallbackAlpha);
    }
    return picture;
}

}  // namespace

void LoadMediaPicture(WinBitmap& picture, const std::wstring& path) {
    TrevoltImageFileStream stream(path);
    LoadImageFile(picture, stream, PathName(path).GetExtensionLower());
}

std::unique_ptr<CBrush> FillGradient::CreateBrush(BYTE alpha, int width, int height) const {
    const DWORD from = ScaleAlpha(colour1, alpha), to = ScaleAlpha(colour2, alpha);
    const int w = BrushSide(width), h = BrushSide(height);
    WinBitmap picture;
    // The colour changes from row to row, so a strip one pixel wide is enough: the brush repeats
    // it across the area. The vertical kind does the same with one row.
    if (kind == kHorizontal) {
        picture.Create(1, h, 32);
        const std::vector<DWORD> ramp = MakeGradientRamp(from, to, std::uint32_t(h), variant);
        for (int y = 0; y < h; ++y) StorePixel(picture, 0, y, ramp[std::size_t(y)]);
    } else if (kind == kVertical) {
        picture.Create(w, 1, 32);
        const std::vector<DWORD> ramp = MakeGradientRamp(from, to, std::uint32_t(w), variant);
        for (int x = 0; x < w; ++x) StorePixel(picture, x, 0, ramp[std::size_t(x)]);
    } else {
        // A ramp along the diagonal, each pixel taking the entry of its projection on it.
        picture.Create(w, h, 32);
        // A 300 by 400 area has a diagonal of 500 and gets a ramp of 501 entries.
        const int length = int(std::sqrt(double(w) * w + double(h) * h) + 1);
        std::vector<DWORD> ramp = MakeGradientRamp(from, to, std::uint32_t(length), variant);
        // Reversing the ramp goes together with the negated sine below. In a 100 by 100 area the
        // top-left pixel then lands on entry 141, the last of 142, which after the reversal holds
        // the ramp's first colour.
        if (kind == kDiagonalUp) std::reverse(ramp.begin(), ramp.end());
        const double angle = std::atan(double(h) / w) + std::numbers::pi / 2;
        const double cs = std::cos(angle);
        const double sn = kind == kDiagonalUp ? -std::sin(angle) : std::sin(angle);
        // Scales the projections to the ramp. They span about 2 * |cs| * w between opposite
        // corners, and the added 1 keeps them just inside: for 100 by 100, 142 / 142.42 is about
        // 0.997.
        const double q = length / (1 + 2 * std::abs(cs) * w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Coordinates are taken from the centre, so half the length is added to make the
                // entry count from 0. The clamp below keeps a rounded corner value within the
                // ramp.
                const int entry = int(std::trunc(q * (cs * (x - w / 2) + sn * (y - h / 2)))) + length / 2;
                StorePixel(picture, x, y, ramp[std::size_t(std::clamp(entry, 0, length - 1))]);
            }
    }
    picture.MarkAlphaMode(0);
    return std::make_unique<CTextureBrush>(picture);
}

std::unique_ptr<CBrush> FillTexture::CreateBrush(BYTE alpha, double scale) const {
    WinBitmap picture;
    if (IsCustom()) {
        // The fallback alpha of 0 makes an unreadable custom picture draw as nothing.
        picture = ReadMediaPicture(name, 0);
        picture.AddAlphaChannel(255);
    } else {
        // Selecting must come first, because the next call reads whichever group is current.
        if (!SelectTextureGroup(name)) return std::make_unique<CBrush32>(0xFFFFFF, 255);
        const auto& textures = GetCurrentTextureGroup().Textures();
        // The index comes from stored data and may lie past the group's textures, so it is checked
        // before use.
        if (index >= textures.size()) return std::make_unique<CBrush32>(0xFFFFFF, 255);
        textures[index]->GetBitmap(picture);
        picture.AddAlphaChannel(255);
    }
    const double f = GetScaleFactor() * scale;
    // A factor of 1 skips needless resampling, and one that is not finite or not positive leaves
    // the tile at its own size.
    if (f != 1.0 && std::isfinite(f) && f > 0) {
        // Rounds to the nearest pixel: 33 pixels at 0.75 are 24.75, which becomes 25.
        const int w = BrushSide(int(std::trunc(picture.Width() * f + 0.5)));
        const int h = BrushSide(int(std::trunc(picture.Height() * f + 0.5)));
        picture.ResizeInPlace(w, h);
    }
    if (alpha != 255) picture.MultiplyAlpha(alpha);
    return std::make_unique<CTextureBrush>(picture);
}

std::unique_ptr<CBrush> FillPicture::CreateBrush(BYTE alpha, int width, int height) const {
    // When the file cannot be read, the single fallback pixel is stretched below over the whole
    // area.
    WinBitmap picture = ReadMediaPicture(path, 255);
    picture.AddAlphaChannel(255);
    picture.ResizeInPlace(BrushSide(width), BrushSide(height));
    if (alpha != 255) picture.MultiplyAlpha(alpha);
    return std::make_unique<CTextureBrush>(picture);
}

std::unique_ptr<CBrush> FillProps::CreateBrush(int width, int height) const {
    const BYTE alpha = Alpha();
    switch (type) {
        case kSolid:
            // "No colour" still yields a brush, with alpha 0 whatever the transparency, whereas
            // kNone yields null.
            return std::make_unique<CBrush32>(colour, colour == kNoColour ? 0 : alpha);
        case kGradient:
            return gradient.CreateBrush(alpha, width, height);
        case kTexture:
            // The texture ignores the area's size, since its tile repeats; only the scale changes
            // it.
            return texture.CreateBrush(alpha, scale);
        case kPicture:
            return picture.CreateBrush(alpha, width, height);
        default:
            return nullptr;
    }
}

void FillProps::RenderToBitmap(WinBitmap& bitmap, const RECT& rect) const {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Created before the size is tested, so an empty rectangle leaves a valid picture of one
    // pixel.
    bitmap.Create(std::max(w, 1), std::max(h, 1), 32);
    bitmap.MarkAlphaMode(1);
    if (w <= 0 || h <= 0) return;
    const std::unique_ptr<CBrush> brush = CreateBrush(w, h);
    if (!brush || !*brush) return;
    CDC* dc = bitmap.GetMemDC();
    if (!dc) return;
    // Fills from the bitmap's own origin; the rectangle supplies only the size.
    dc->GetPainter()->fillRect(QRect(0, 0, w, h), brush->QtBrush());
    bitmap.ReleaseMemDC();
}

void PaintFill(QPainter& painter, const FillProps& fill, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    const std::unique_ptr<CBrush> brush = fill.CreateBrush(w, h);
    if (!brush || !*brush) return;
    QBrush placed = brush->QtBrush();
    // A brush pattern is anchored at the painter's origin, not at the filled rectangle. Without
    // this shift a gradient made for a rectangle starting at 30 would appear wrapped round,
    // beginning with its column 30.
    placed.setTransform(QTransform::fromTranslate(rect.left, rect.top));
    painter.fillRect(QRect(rect.left, rect.top, w, h), placed);
}
