/*
 * Turns a fill description into the SWF fill style for a rectangle given in twips. The FillProps
 * overload chooses by fill type and hands gradients, textures and pictures to the overload for
 * that kind. Textures and pictures first put their bitmap into the movie and then refer to it by
 * id, so a call can add definitions and failed files to the movie. When no bitmap id can be had,
 * the result is a fully transparent colour instead of an error.
 */
#include "moviebuilder/records/FillOutput.h"

#include <cmath>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "imaging/textures/TextureGroup.h"
#include "content/TextureLibrary.h"
#include "imaging/jpeg/WinBitmapSpoil.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Red is in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque red.
swf::FColor Rgba(DWORD abgr) {
    return swf::FColor(BYTE(abgr), BYTE(abgr >> 8), BYTE(abgr >> 16), BYTE(abgr >> 24));
}

// Multiplies the colour's own alpha, held in the top byte, by the fill's alpha. Full alpha returns
// early because the shift divides by 256, not 255: 255 * 255 >> 8 would turn an opaque colour into
// 254.
DWORD ScaleAlpha(DWORD colour, BYTE alpha) {
    if (alpha == 255) return colour;
    const DWORD a = ((colour >> 24) * alpha) >> 8;
    return (colour & 0x00FFFFFF) | a << 24;
}

std::unique_ptr<swf::FFillStyle> TransparentBlack() {
    return std::make_unique<swf::FFillStyleSolid>(swf::FColor(0, 0, 0, 0));
}

}  // namespace

std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillGradient& gradient, BYTE alpha, int left,
                                                    int top, int right, int bottom) {
    const swf::FColor c1 = Rgba(ScaleAlpha(gradient.colour1, alpha)),
                      c2 = Rgba(ScaleAlpha(gradient.colour2, alpha));
    swf::FGradient g;
    // Ratios run from 0 to 255 along the gradient, so 128 puts the second stop of a three-stop
    // variant in the middle.
    switch (gradient.variant) {
        case FillGradient::kTwoToOne:
            g.Add(swf::FGradRecord(0, c2));
            g.Add(swf::FGradRecord(255, c1));
            break;
        case FillGradient::kOneTwoOne:
            g.Add(swf::FGradRecord(0, c1));
            g.Add(swf::FGradRecord(128, c2));
            g.Add(swf::FGradRecord(255, c1));
            break;
        case FillGradient::kTwoOneTwo:
            g.Add(swf::FGradRecord(0, c2));
            g.Add(swf::FGradRecord(128, c1));
            g.Add(swf::FGradRecord(255, c2));
            break;
        default:
            g.Add(swf::FGradRecord(0, c1));
            g.Add(swf::FGradRecord(255, c2));
            break;
    }
    const double w = right - left, h = bottom - top;
    // The size is the distance over which the colours run, and the angle turns their axis, which
    // starts out pointing left to right.
    double size = w, angle = 0.0;
    if (gradient.kind == FillGradient::kHorizontal) {
        size = h;
        angle = kPi / 2;
    } else if (gradient.kind != FillGradient::kVertical) {
        // The axis stands at right angles to a diagonal, and the size is the rectangle's extent
        // along that axis, so the two corners off the diagonal get the end colours. For 4000 by
        // 3000 the diagonal is 5000 and the size 2 * 3000 * 4000 / 5000 = 4800. Zero sides are
        // caught before they can divide.
        const double diagonal = std::sqrt(h * h + w * w);
        size = diagonal == 0.0 ? 0.0 : 2 * h * w / diagonal;
        angle = (w == 0.0 ? kPi / 2 : std::atan(h / w)) - kPi / 2;
        if (gradient.kind == FillGradient::kDiagonalUp) angle = -angle;
    }
    // SWF defines a gradient on a square 32768 units wide centred on the origin, hence the
    // division and the move to the rectangle's centre. The other scale can stay 1 because a linear
    // gradient does not change in that direction.
    swf::FMatrix m(size / 32768, 1.0, 0, 0);
    m.Rotate(angle);
    m.translateX += (left + right) / 2;
    m.translateY += (top + bottom) / 2;
    return std::make_unique<swf::FFillStyleGradient>(true, m, g);
}

std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillTexture& texture, FlashSlideShow& movie) {
    int id = -1;
    // Both branches ask the movie for the bitmap first, so a texture used by several fills is
    // loaded and added only when the movie does not have it yet. Custom textures are found by file
    // name, the others by index and group name together.
    if (texture.IsCustom()) {
        id = movie.FindFillBitmap(texture.name);
        if (id == -1) {
            try {
                WinBitmap picture;
                LoadMediaPicture(picture, texture.name);
                id = movie.AddFillBitmap(texture.name, picture);
            } catch (const verbose_exception& e) {
                movie.AddFailedFile(e, texture.name);
                return TransparentBlack();
            }
        }
    } else {
        id = movie.FindFillBitmapByKey(texture.index, texture.name);
        if (id == -1) {
            // Selecting changes the current group that the next lines read, so it must come first;
            // the previous selection is not restored here.
            if (!SelectTextureGroup(texture.name))
                return std::make_unique<swf::FFillStyleSolid>(swf::FColor(255, 255, 255, 0));
            const auto& textures = GetCurrentTextureGroup().Textures();
            if (texture.index >= textures.size())  // a group that lost textures since
                return std::make_unique<swf::FFillStyleSolid>(swf::FColor(255, 255, 255, 0));
            WinBitmap picture;
            textures[texture.index]->GetBitmap(picture);
            id = movie.AddFillBitmapByKey(texture.index, texture.name, picture);
        }
    }
    if (id == -1) return TransparentBlack();
    // A bitmap pixel is one twip in a fill until scaled, and 20 twips make a pixel: a scale factor
    // of 0.5 gives 10 twips per bitmap pixel.
    const double t = texture.GetScaleFactor();
    return std::make_unique<swf::FFillStyleTiledBitmap>(std::uint16_t(id), swf::FMatrix(20 * t, 20 * t, 0, 0),
                                                        true);
}

std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillPicture& picture, FlashSlideShow& movie,
                                                    int left, int top, int right, int bottom) {
    WinBitmap bitmap;
    try {
        LoadMediaPicture(bitmap, picture.path);
        // Twips to whole pixels. A side under 20 twips gives 0, and the picture then keeps its own
        // size.
        const int w = (right - left) / 20, h = (bottom - top) / 20;
        if (picture.layout == FillPicture::kStretch && w > 0 && h > 0) bitmap.ResizeInPlace(w, h);
    } catch (const verbose_exception& e) {
        movie.AddFailedFile(e, picture.path);
        return TransparentBlack();
    }
    JpegBitmapSpoil encoder(90);
    const BitmapDefinition def = movie.DefineJpegPicture(encoder, bitmap);
    if (def.id == -1) return TransparentBlack();
    return std::make_unique<swf::FFillStyleBitmap>(std::uint16_t(def.id), swf::FMatrix(20.0, 20.0, left, top),
                                                   !movie.GetNoSmoothing());
}

std::unique_ptr<swf::FFillStyle> CreateSwfFillStyle(const FillProps& fill, FlashSlideShow& movie, int left,
                                                    int top, int right, int bottom) {
    // Only solid and gradient fills receive this alpha. A solid fill uses it in place of the
    // colour's top byte, while a gradient multiplies it into the alpha of its two colours.
    const BYTE alpha = fill.Alpha();
    switch (fill.type) {
        case FillProps::kSolid:
            return std::make_unique<swf::FFillStyleSolid>(
                swf::FColor(BYTE(fill.colour), BYTE(fill.colour >> 8), BYTE(fill.colour >> 16),
                            fill.colour == kNoColour ? 0 : alpha));
        case FillProps::kGradient:
            return CreateSwfFillStyle(fill.gradient, alpha, left, top, right, bottom);
        case FillProps::kTexture:
            return CreateSwfFillStyle(fill.texture, movie);
        case FillProps::kPicture:
            return CreateSwfFillStyle(fill.picture, movie, left, top, right, bottom);
        default:
            // Callers must be ready for null; AddFrameToMovie, for one, turns it into fill index
            // 0.
            return nullptr;
    }
}
