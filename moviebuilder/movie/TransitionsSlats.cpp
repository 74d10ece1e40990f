/*
 * Cuts one picture into strips that narrow or widen while the other shows through a mask in the
 * gaps. The rectangle around both pictures is divided into equal slats, which yield both the
 * clipped pieces and the mask bands. In each frame one sine value sets the scale of the pieces
 * and, through its complement, the width of the bands, so the two stay matched. At the end the
 * helpers are removed and the incoming picture is placed whole on a depth above them.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "moviebuilder/movie/TransitionKinds.h"
#include "moviebuilder/movie/TransitionPieces.h"
#include "moviebuilder/movie/TransitionSteps.h"

using namespace transition::steps;

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

namespace transition {

void Blinds(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
            const TransitionSettings& settings, bool vertical, bool closing, unsigned slats) {
    const int d = out.depth;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    // No slat at all would divide by zero; thousands would each need a depth and a piece.
    const int n = int(std::clamp(slats, 1u, kMaxSlats));
    // Pieces take at most the n depths from d + 3 to d + 2 + n, so finalDepth is free even while
    // they all stand.
    const int maskDepth = d + 1, maskedDepth = d + 2, firstPiece = d + 3, finalDepth = d + 4 + n;

    if (out.IsDefined()) out.Remove(movie);
    // When closing, strips of the incoming picture widen over the outgoing one; otherwise strips
    // of the outgoing picture narrow and uncover the incoming one.
    MovieCharacter sliced = closing ? in : out, masked = closing ? out : in;

    RECT u = in.IsDefined() ? in.GetRect() : out.GetRect();
    if (in.IsDefined() && out.IsDefined()) {
        const RECT o = out.GetRect();
        u = RECT{std::min(u.left, o.left), std::min(u.top, o.top), std::max(u.right, o.right),
                 std::max(u.bottom, o.bottom)};
    }
    const int extent = vertical ? u.right - u.left : u.bottom - u.top;
    const int size = extent / n;
    std::vector<RECT> rects;
    for (int i = 0; i < n; ++i) {
        RECT r = u;
        if (vertical) {
            r.left = u.left + i * size;
            r.right = r.left + size;
        } else {
            r.top = u.top + i * size;
            r.bottom = r.top + size;
        }
        rects.push_back(r);
    }
    // The bands in rects are rewritten in each frame, so the full slats are kept apart to measure
    // from.
    const std::vector<RECT> slatRects = rects;

    if (masked.IsDefined()) masked.Place(movie, maskedDepth);
    movie.PlaceClipObject(*movie.DefineBlackRects(rects), std::uint16_t(maskDepth),
                          std::uint16_t(maskedDepth));

    std::vector<MovieCharacter> pieces;
    if (sliced.IsDefined()) {
        const RECT s = sliced.GetRect();
        for (int i = 0; i < n; ++i) {
            const RECT part = Intersect(slatRects[std::size_t(i)], s);
            // A slat can miss the sliced picture where the other picture is larger. Depths follow
            // pieces.size() rather than i, so skipped slats leave no holes.
            if (IsEmpty(part)) continue;
            MovieCharacter piece =
                MakeClippedPart(settings, movie, sliced, part.left - s.left, part.top - s.top,
                                part.right - s.left, part.bottom - s.top);
            piece.x = part.left;
            piece.y = part.top;
            // The separator keeps "name1" + "0" apart from a picture named "name10".
            if (!sliced.name.empty()) piece.name = sliced.name + "_" + std::to_string(i);
            piece.Place(movie, firstPiece + int(pieces.size()));
            pieces.push_back(piece);
        }
    }

    for (int k = 0; k < f; ++k) {
        // The value r is the visible share of a strip. With four frames, k = 2 gives 0.707 when
        // closing and 0.293 otherwise.
        double r = std::sin(double(k) / f * 3.1415925 * 0.5);
        if (!closing) r = 1 - r;
        for (MovieCharacter& piece : pieces) {
            // Scaling holds the left or top edge of the piece in place, so the gap opens at the
            // right or bottom, where the band lies.
            piece.SetMatrix(movie, vertical ? swf::FMatrix(r, 1.0, piece.x, piece.y)
                                            : swf::FMatrix(1.0, r, piece.x, piece.y));
            Advance(movie, piece);
        }
        if (masked.IsDefined()) {
            // The masked picture shows in a band at each slat's far edge.
            const int band = int((1 - r) * size) + 1;
            // The added unit keeps a band from being empty: a slat of 100 at r = 0.25 gives 76,
            // and at r = 1 still 1.
            for (std::size_t i = 0; i < rects.size(); ++i) {
                if (vertical)
                    rects[i].left = slatRects[i].right - band;
                else
                    rects[i].top = slatRects[i].bottom - band;
            }
            movie.RemoveObject(std::uint16_t(maskDepth));
            movie.PlaceClipObject(*movie.DefineBlackRects(rects), std::uint16_t(maskDepth),
                                  std::uint16_t(maskedDepth));
        }
        Advance(movie, in);
        Advance(movie, out);
        movie.ShowFrame();
    }

    movie.RemoveObject(std::uint16_t(maskDepth));
    if (masked.IsDefined()) movie.RemoveObject(std::uint16_t(maskedDepth));
    for (const MovieCharacter& piece : pieces) piece.Remove(movie);
    if (in.IsDefined())
        in.Place(movie, finalDepth);
    else
        in.depth = finalDepth;
}

}  // namespace transition
