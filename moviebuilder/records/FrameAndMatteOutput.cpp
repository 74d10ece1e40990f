/*
 * Writes the show's matte and frame into the movie, in twips. The matte is a filled rectangle,
 * joined in a sprite with a relief texture when there is one, and is registered as the movie's
 * matte picture. The frame is a ring with a hole, covered by four half-transparent shaded bands at
 * the next depths. Fill styles are created before the shape that uses them is added, so their
 * bitmaps are defined ahead of it.
 */
#include "moviebuilder/records/FrameAndMatteOutput.h"

#include <algorithm>
#include <cmath>

#include "imaging/jpeg/WinBitmapSpoil.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/records/FillOutput.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using StopList = std::vector<FrameShadingStop>;

// The stops are black or white with varying alpha, so a band lightens or darkens the ring's fill
// beneath it instead of replacing it.
swf::FGradient Gradient(const StopList& stops) {
    swf::FGradient g;
    for (const FrameShadingStop& s : stops) {
        const std::uint8_t v = s.white ? 255 : 0;
        g.Add(swf::FGradRecord(s.ratio, swf::FColor(v, v, v, s.alpha)));
    }
    return g;
}

// A four-cornered band shape with a linear gradient across it.
void AddEdge(FlashSlideShow& movie, const POINT (&p)[4], const StopList& stops, bool horizontal, int b,
             int depth) {
    swf::FRect bounds(p[0].x, p[0].y, p[0].x, p[0].y);
    for (const POINT& q : p) bounds.Extend(q.x, q.y);
    // Scales the 32768-unit gradient square to the band's thickness b; a horizontal band needs the
    // quarter turn so that the shading runs down it, not along it.
    swf::FMatrix m(b / 32768.0, 1.0, 0, 0);
    if (horizontal) m.Rotate(kPi / 2);
    m.translateX += (bounds.xmin + bounds.xmax) / 2;
    m.translateY += (bounds.ymin + bounds.ymax) / 2;
    auto shape = std::make_unique<swf::FTagDefineShape3>(bounds);
    const auto fill = std::uint16_t(
        shape->AddFillStyle(std::make_unique<swf::FFillStyleGradient>(true, m, Gradient(stops))));
    shape->ChangeStyle(p[0].x, p[0].y, fill, 0, 0);
    // Lines are relative, and the modulo closes the outline by leading the fourth line back to the
    // first corner. For the top band with w 12800 and b 360 the steps are (12800, 0), (-360, 360),
    // (-12080, 0) and (-360, -360), which add up to zero.
    for (int i = 1; i <= 4; ++i) shape->AddLine(p[i % 4].x - p[i - 1].x, p[i % 4].y - p[i - 1].y);
    shape->AddEnd();
    const int id = movie.AddDefTag(std::move(shape))->id;
    movie.PlaceObject(std::uint16_t(id), std::uint16_t(depth), 0, 0);
}

}  // namespace

void AddMatteToMovie(const FrameAndMatte& frame, FlashSlideShow& movie) {
    const int w = movie.GetWidth(), h = movie.GetHeight();
    const int b = frame.IsFrameSet() ? int(frame.frameWidth) * 20 : 0;
    RECT r{b, b, w - b, h - b};
    if (frame.extendedMatte) {
        // The extended matte ignores the frame and covers 64000 by 48000 twips centred on the
        // movie. A movie 12800 wide gets gx = 25600, so the matte runs from -25600 to 38400.
        const int gx = (64000 - w) / 2, gy = (48000 - h) / 2;
        r = RECT{-gx, -gy, w + gx, h + gy};
    }
    int id =
        movie
            .DefineRectShape(CreateSwfFillStyle(frame.matteFill, movie, r.left, r.top, r.right, r.bottom),
                             r.left, r.top, r.right, r.bottom)
            ->id;
    WinBitmap relief = MatteTextureTile(frame.matteTexture);
    if (!relief.IsEmpty()) {
        relief.ReliefMapInPlace();
        if (relief.GetAlphaMode() != 0) relief.UnpremultiplyAlpha();
        JpegBitmapSpoil encoder(90);
        const BitmapDefinition def = movie.DefineJpegPicture(encoder, relief);
        if (def.id != -1) {
            auto fill = std::make_unique<swf::FFillStyleTiledBitmap>(std::uint16_t(def.id),
                                                                     swf::FMatrix(20.0, 20.0, 0, 0), true);
            const int textureId =
                movie.DefineRectShape(std::move(fill), r.left, r.top, r.right, r.bottom)->id;
            // The matte picture has a single id, so the plain rectangle and the relief above it
            // are wrapped in one sprite whose id replaces the rectangle's. If the relief could not
            // be defined, the rectangle alone remains the matte.
            auto sprite = std::make_unique<swf::FSprite>();
            sprite->PlaceObject(std::uint16_t(id), 1);
            sprite->PlaceObject(std::uint16_t(textureId), 2);
            sprite->ShowFrame();
            id = movie.AddDefTag(std::move(sprite))->id;
        }
    }
    MovieCharacter matte;
    matte.width = r.right - r.left;
    matte.height = r.bottom - r.top;
    matte.id = id;
    matte.Place(movie, depth::kMatte);
    movie.SetMattePicture(matte);
}

void AddFrameToMovie(const FrameAndMatte& frame, FlashSlideShow& movie) {
    if (!frame.IsFrameSet()) return;
    const int b = int(frame.frameWidth) * 20;
    if (b == 0) return;
    const int w = movie.GetWidth(), h = movie.GetHeight();
    auto ring = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h));
    // The fill is laid out for the whole movie area, so a gradient or picture runs across all four
    // sides as one.
    auto style = CreateSwfFillStyle(frame.frameFill, movie, 0, 0, w, h);
    // Index 0 means no fill in a SWF shape, so without a style the ring is invisible while the
    // shaded edges are still drawn.
    const auto fill = std::uint16_t(style ? ring->AddFillStyle(std::move(style)) : 0);
    ring->ChangeStyle(0, 0, fill, 0, 0);
    ring->AddLine(w, 0);
    ring->AddLine(0, h);
    ring->AddLine(-w, 0);
    ring->AddLine(0, -h);
    // The second outline, inset by b on each side, cuts the opening for the matte and slides.
    ring->MoveTo(b, b);
    ring->AddLine(w - 2 * b, 0);
    ring->AddLine(0, h - 2 * b);
    ring->AddLine(2 * b - w, 0);
    ring->AddLine(0, 2 * b - h);
    ring->AddEnd();
    const int ringId = movie.AddDefTag(std::move(ring))->id;
    movie.PlaceObject(std::uint16_t(ringId), std::uint16_t(depth::kFrameRing), 0, 0);

    // Ratio 0 lies at the left or upper side of a band, so the first list runs from the outer edge
    // inwards and the second from the inner edge outwards. Both references must stay valid until
    // the last band is written.
    const StopList* first = &FrameShadingStops(frame.frameStyle, false);
    const StopList* second = &FrameShadingStops(frame.frameStyle, true);
    // The slanted ends meet the neighbouring bands along the corner diagonals, so the bands share
    // an edge without overlapping.
    const POINT top[4] = {{0, 0}, {w, 0}, {w - b, b}, {b, b}};
    const POINT left[4] = {{0, 0}, {0, h}, {b, h - b}, {b, b}};
    const POINT bottom[4] = {{0, h}, {w, h}, {w - b, h - b}, {b, h - b}};
    const POINT right[4] = {{w, h}, {w, 0}, {w - b, b}, {w - b, h - b}};
    AddEdge(movie, top, *first, true, b, depth::kFrameRing + 1);
    AddEdge(movie, left, *first, false, b, depth::kFrameRing + 2);
    AddEdge(movie, bottom, *second, true, b, depth::kFrameRing + 3);
    AddEdge(movie, right, *second, false, b, depth::kFrameRing + 4);
}
