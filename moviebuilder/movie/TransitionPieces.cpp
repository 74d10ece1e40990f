/*
 * Cuts a slide picture into masked sprites that can be moved on their own, and computes the matrix
 * that lays one triangle of points on another. A piece holds a black rectangle as mask and the
 * source shifted behind it; SplitHalves makes two of them and puts them where the source stands.
 * The matrix part is independent of the sprites: three corners before and after a move go in, a
 * fixed-point matrix comes out.
 */
#include "moviebuilder/movie/TransitionPieces.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/Matrix.h"

namespace {

// Rounded (an exact map computes 399.9999 for 400) and kept inside the field's range.
std::int32_t Fixed(double v) {
    // The clamp has to come before the cast, because converting an out-of-range double to an
    // integer is undefined.
    return std::int32_t(std::clamp(std::round(v), -2147483647.0, 2147483647.0));
}

}  // namespace

namespace transition {

MovieCharacter MakeClippedPart(const TransitionSettings& settings, FlashSlideShow& movie,
                               const MovieCharacter& source, int left, int top, int right, int bottom) {
    const int width = right - left, height = bottom - top;
    const auto* clip = movie.DefineBlackRect(0, 0, width, height);
    auto sprite = std::make_unique<swf::FSprite>();
    // The mask at depth 1 clips depths 2 to 4, so the source must sit within that range to be cut
    // to the part's size.
    sprite->PlaceClipObject(*clip, 1, 4);
    const auto id = static_cast<std::uint16_t>(source.id);
    if (source.name.empty()) {
        sprite->PlaceObject(id, 2, -left, -top);
        sprite->ShowFrame();
    } else {
        sprite->PlaceObject(id, 2, -left, -top, "X");
        // A sprite has at least one frame, even for a transition of none.
        const int frames = std::max(1, Frames(movie.GetFrameRate(), settings.duration));
        for (int i = 0; i < frames; ++i) {
            swf::FActionList& actions = sprite->FrameActions();
            // Stopped on its first frame, the piece moves on only when it is stepped from outside.
            if (i == 0) actions.ActionStop();
            actions.ActionSetTarget("X");
            actions.ActionGotoFrame(static_cast<std::uint16_t>(source.frameCounter + i));
            actions.ActionSetTarget("");
            sprite->ShowFrame();
        }
    }
    MovieCharacter piece;
    piece.width = width;
    piece.height = height;
    piece.id = movie.AddDefTag(std::move(sprite))->id;
    return piece;
}

Halves SplitHalves(const TransitionSettings& settings, FlashSlideShow& movie, const MovieCharacter& source) {
    // An odd width leaves the spare unit to the right half: 401 splits into 200 and 201.
    const int half = source.width / 2;
    Halves halves{MakeClippedPart(settings, movie, source, 0, 0, half, source.height),
                  MakeClippedPart(settings, movie, source, half, 0, source.width, source.height)};
    halves.left.x = source.x;
    halves.left.y = source.y;
    halves.right.x = source.x + half;
    halves.right.y = source.y;
    if (!source.name.empty()) {
        halves.left.name = "L" + source.name;
        halves.right.name = "R" + source.name;
    }
    return halves;
}

PointTriple PageCornerPoints(int width, int height, bool spineLeft) {
    PointTriple t;
    if (spineLeft)
        t.Set(0, 0, 0, height, width, height);
    else
        t.Set(width, 0, width, height, 0, height);
    return t;
}

swf::FMatrix AffineFromPoints(const PointTriple& from, const PointTriple& to) {
    auto rows = [](const PointTriple& t) {
        const POINT* p = t.points;
        return matrixT<double>(3, 3,
                               {double(p[0].x), double(p[0].y), 1.0, double(p[1].x), double(p[1].y), 1.0,
                                double(p[2].x), double(p[2].y), 1.0});
    };
    const matrixT<double> a = rows(from);
    // Integer points: the determinant of a real triangle is at least 1.
    if (std::fabs(a.Det()) < 0.5) return swf::FMatrix(0.0, 0.0, to.points[0].x, to.points[0].y);
    // Each point a row (x, y, 1): rows(from) x M = rows(to).
    const matrixT<double> m = !a * rows(to);
    swf::FMatrix result;
    // Points are row vectors, so the new x is x * m[0][0] + y * m[1][0] + m[2][0], and m[0][1]
    // carries x into y. Only these four factors are scaled by 65536: halving the width stores
    // 32768, while the translation stays in the points' own unit.
    result.scaleX = Fixed(m[0][0] * 65536);
    result.rotateSkew0 = Fixed(m[0][1] * 65536);
    result.rotateSkew1 = Fixed(m[1][0] * 65536);
    result.scaleY = Fixed(m[1][1] * 65536);
    result.translateX = Fixed(m[2][0]);
    result.translateY = Fixed(m[2][1]);
    return result;
}

}  // namespace transition
