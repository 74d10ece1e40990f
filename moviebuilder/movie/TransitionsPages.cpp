#include <cmath>
#include <numbers>

#include "moviebuilder/movie/TransitionKinds.h"
#include "moviebuilder/movie/TransitionPieces.h"
#include "moviebuilder/movie/TransitionSteps.h"

using namespace transition::steps;

namespace {

constexpr double kQuarter = std::numbers::pi / 2;

// The matrix of a page of the piece's size at its place, its outer bottom corner drawn
// toward the spine by the shortening and lifted by the lift (both fractions of its width).
swf::FMatrix PageMatrix(const MovieCharacter& page, bool spineLeft, double shortening, double lift) {
    const PointTriple rest = transition::PageCornerPoints(page.width, page.height, spineLeft);
    PointTriple moved = rest;
    const int in = int(page.width * shortening);
    moved.points[2].x += spineLeft ? -in : in;
    moved.points[2].y -= int(lift * page.width);
    moved.Offset(page.x, page.y);
    return transition::AffineFromPoints(rest, moved);
}

// The back of a turning page: black, or the matte picture's part at the page's place.
MovieCharacter BackingPiece(const TransitionSettings& settings, FlashSlideShow& movie,
                            const MovieCharacter& page) {
    MovieCharacter piece;
    const MovieCharacter& matte = movie.GetMattePicture();
    if (matte.IsDefined()) {
        const int left = page.x - matte.x, top = page.y - matte.y;
        piece = transition::MakeClippedPart(settings, movie, matte, left, top, left + page.width,
                                            top + page.height);
    } else {
        piece.id = movie.DefineBlackRect(0, 0, page.width, page.height)->id;
        piece.width = page.width;
        piece.height = page.height;
    }
    piece.x = page.x;
    piece.y = page.y;
    return piece;
}

}  // namespace

namespace transition {

void Album(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
           unsigned direction) {
    const int d = out.depth;
    const int inResting = d + 1, outResting = d + 2, backing = d + 3, outTurning = d + 4, inTurning = d + 5,
              finalDepth = d + 6;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    const int fOut = OutgoingFrames(movie.GetFrameRate(), settings.duration), fIn = f - fOut;
    if (out.IsDefined()) out.Remove(movie);
    if (fOut == 0) {
        // No frame for the second half: the incoming picture stands whole for the frames there are.
        if (in.IsDefined())
            in.Place(movie, finalDepth);
        else
            in.depth = finalDepth;
        for (int k = 0; k < f; ++k) {
            Advance(movie, in);
            movie.ShowFrame();
        }
        return;
    }

    // Turning left, the right half of the outgoing page folds over onto its left half; the
    // spine of each turning half is on the side of its resting half.
    const bool left = direction != 1;
    const bool outSpineLeft = left, inSpineLeft = !left;
    Halves inHalves, outHalves;
    MovieCharacter *inRest = nullptr, *inTurn = nullptr, *outRest = nullptr, *outTurn = nullptr;
    if (in.IsDefined()) {
        inHalves = SplitHalves(settings, movie, in);
        inRest = left ? &inHalves.right : &inHalves.left;
        inTurn = left ? &inHalves.left : &inHalves.right;
        inRest->Place(movie, inResting);
    }
    if (out.IsDefined()) {
        outHalves = SplitHalves(settings, movie, out);
        outRest = left ? &outHalves.left : &outHalves.right;
        outTurn = left ? &outHalves.right : &outHalves.left;
        outRest->Place(movie, outResting);
        outTurn->Place(movie, outTurning);
    }
    auto advance = [&](MovieCharacter* c) {
        if (c) Advance(movie, *c);
    };

    // The outgoing page folds up toward the spine.
    MovieCharacter back;
    if (inRest) back = BackingPiece(settings, movie, *inRest);
    for (int k = 0; k < fIn; ++k) {
        const double a = k * kQuarter / fIn, shortening = 1 - std::cos(a), lift = 0.18 * std::sin(a);
        if (outTurn) outTurn->SetMatrix(movie, PageMatrix(*outTurn, outSpineLeft, shortening, lift));
        if (inRest) {
            const swf::FMatrix m = PageMatrix(*inRest, outSpineLeft, shortening, lift);
            if (k == 0)
                back.PlaceWithMatrix(movie, backing, m);
            else
                movie.MoveObject(std::uint16_t(backing), m);
        }
        advance(outTurn);
        advance(outRest);
        advance(inRest);
        movie.ShowFrame();
    }
    if (outTurn) outTurn->Remove(movie);
    if (inRest && fIn > 0) movie.RemoveObject(std::uint16_t(backing));

    // The incoming page unfolds from the spine over the outgoing picture's resting half.
    if (inTurn) {
        inTurn->frameCounter += fIn;
        inTurn->Place(movie, inTurning);
    }
    if (outRest) {
        back = BackingPiece(settings, movie, *outRest);
        back.Place(movie, backing);
    }
    for (int k = 1; k < fOut; ++k) {
        const double a = (1 - double(k) / fOut) * kQuarter, shortening = 1 - std::cos(a),
                     lift = 0.18 * std::sin(a);
        if (inTurn) inTurn->SetMatrix(movie, PageMatrix(*inTurn, inSpineLeft, shortening, lift));
        if (outRest)
            movie.MoveObject(std::uint16_t(backing), PageMatrix(*outRest, inSpineLeft, shortening, lift));
        advance(inTurn);
        advance(inRest);
        advance(outRest);
        movie.ShowFrame();
    }

    if (outRest) {
        movie.RemoveObject(std::uint16_t(backing));
        outRest->Remove(movie);
    }
    if (!in.IsDefined()) {
        in.depth = finalDepth;
    } else {
        inRest->Remove(movie);
        inTurn->Remove(movie);
        in.frameCounter += f;
        in.Place(movie, finalDepth);
        Advance(movie, in);
    }
    movie.ShowFrame();
}

void Cube(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned direction) {
    const int d = out.depth;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    if (in.IsDefined())
        in.Place(movie, d + 1);
    else
        in.depth = d + 1;
    const RECT c = out.IsDefined() ? out.GetRect() : in.GetRect();
    const int cx = c.left + (c.right - c.left) / 2, cy = c.top + (c.bottom - c.top) / 2;
    const int hx = out.width / 2, hy = out.height / 2, hz = in.width / 2, hyIn = in.height / 2;
    const bool left = direction != 1;
    const int j = left ? hx : -hx;

    // Out's face, then In's face on the side x = j; rows (x, y, z).
    const double corners[6][3] = {
        {double(j), double(-hy), double(-hz)},  {double(j), double(hy), double(-hz)},
        {double(-j), double(hy), double(-hz)},  {double(j), double(-hyIn), double(-hz)},
        {double(j), double(hyIn), double(-hz)}, {double(j), double(hyIn), double(hz)}};
    const PointTriple outRest = PageCornerPoints(out.width, out.height, !left),
                      inRest = PageCornerPoints(in.width, in.height, left);

    const double step = kQuarter / 20;
    for (int k = 0; k < f; ++k) {
        const double t = double(k) / f;
        const double p = left ? -k * kQuarter / f : k * kQuarter / f;
        const double v = step * 0.5 - std::fabs(step * (t - 0.5));
        const double cp = std::cos(p), sp = std::sin(p), cv = std::cos(v), sv = std::sin(v);
        PointTriple faces[2];
        for (int i = 0; i < 6; ++i) {
            const double x = corners[i][0], y = corners[i][1], z = corners[i][2];
            // Turned about the vertical axis, then tilted about the horizontal one (row vectors).
            const double x1 = x * cp - z * sp, z1 = x * sp + z * cp;
            const double y2 = y * cv + z1 * sv;
            faces[i / 3].points[i % 3] = POINT{int(x1) + cx, int(y2) + cy};
        }
        if (out.IsDefined()) {
            out.SetMatrix(movie, AffineFromPoints(outRest, faces[0]));
            Advance(movie, out);
        }
        if (in.IsDefined()) {
            in.SetMatrix(movie, AffineFromPoints(inRest, faces[1]));
            Advance(movie, in);
        }
        movie.ShowFrame();
    }
    if (out.IsDefined()) out.Remove(movie);
}

}  // namespace transition
