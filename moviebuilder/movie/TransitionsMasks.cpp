/*
 * Reveals or hides slide pictures through a mask shape whose matrix changes from frame to frame.
 * Both transitions stack mask, optional matte and masked picture on consecutive depths, so that
 * the mask's clip range takes in the two above it, then scale the mask and step the sprites before
 * each frame. Scaling works from the stage origin, so every matrix also needs a translation that
 * holds the wanted edge or centre still. At the end the mask and matte are removed, leaving the
 * incoming picture unclipped.
 */
#include <algorithm>

#include "moviebuilder/movie/TransitionKinds.h"
#include "moviebuilder/movie/TransitionSteps.h"

using namespace transition::steps;

namespace {

// A mask scale of exactly 0 is not drawn as nothing by every player.
double Visible(double scale) {
    // In 16.16 fixed point 0.0001 is still about 6 units, so the scale does not round back to 0.
    return scale == 0 ? 0.0001 : scale;
}

// The matte picture (when the show has one) goes above the outgoing picture, under the mask.
bool PlaceMatte(FlashSlideShow& movie, int depth) {
    // The result tells the caller whether there is a matte to remove afterwards.
    if (!movie.GetMattePicture().IsDefined()) return false;
    movie.PlaceSlidePicture(depth);
    return true;
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

namespace transition {

void Wipe(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned direction) {
    const int d = out.depth;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    const RECT p = movie.GetPictureRect();
    movie.PlaceRectMask(d + 1, d + 3, p);
    const bool matte = PlaceMatte(movie, d + 2);
    if (in.IsDefined())
        in.Place(movie, d + 3);
    else
        in.depth = d + 3;

    const int cx = p.left + (p.right - p.left) / 2, cy = p.top + (p.bottom - p.top) / 2;
    // All f frames are written in this loop, the last with the mask at full size. The removals
    // after it take effect in whatever frame the movie shows next.
    for (int k = 0; k < f; ++k) {
        // A wipe of a single frame shows the incoming picture whole.
        const double u = f == 1 ? 1.0 : double(k) / (f - 1);
        double sx = 1, sy = 1;
        int tx = 0, ty = 0;
        switch (direction) {
            case 1:
                // The translation pins one edge. With left 200, right 1000 and u = 0.25 the scaled
                // mask spans 50 to 250, and tx = 150 moves it to 200 to 400. Pinning the right
                // edge instead gives tx = 750 and a span of 800 to 1000.
                sx = u;
                tx = p.left - int(u * p.left);
                break;
            case 2:
                sy = u;
                ty = p.bottom - int(u * p.bottom);
                break;
            case 3:
                sy = u;
                ty = p.top - int(u * p.top);
                break;
            case 4:
                sy = u;
                // Holds the centre line still: cy scaled by u plus (1 - u) * cy is cy again.
                ty = int((1 - u) * cy);
                break;
            case 5:
                sx = u;
                tx = int((1 - u) * cx);
                break;
            default:  // 0, and any unknown direction
                sx = u;
                tx = p.right - int(u * p.right);
                break;
        }
        movie.MoveObject(std::uint16_t(d + 1), swf::FMatrix(Visible(sx), Visible(sy), tx, ty));
        Advance(movie, in);
        Advance(movie, out);
        movie.ShowFrame();
    }

    movie.RemoveObject(std::uint16_t(d + 1));
    if (out.IsDefined()) out.Remove(movie);
    if (matte) movie.RemoveObject(std::uint16_t(d + 2));
}

void Window(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
            const TransitionSettings& settings, bool closing, unsigned shape) {
    const int d = out.depth;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    // The mask is sized for both pictures, or for the one that exists, so an empty picture's
    // rectangle is not used.
    RECT u = in.IsDefined() ? in.GetRect() : out.GetRect();
    if (in.IsDefined() && out.IsDefined()) u = Union(u, out.GetRect());
    // Opening masks the incoming picture at d + 3. Closing masks the outgoing one at d + 4 and
    // leaves d + 1 free for the incoming picture beneath it.
    const int maskDepth = closing ? d + 2 : d + 1, matteDepth = maskDepth + 1, maskedDepth = maskDepth + 2;
    const int finalDepth = closing ? d + 5 : d + 3;

    const int w = u.right - u.left, h = u.bottom - u.top;
    switch (shape) {
        case 1: {
            const int g = w / 4;
            const auto* diamond = movie.DefineBlackDiamond(u.left - g, u.top - g, u.right + g, u.bottom + g);
            movie.PlaceClipObject(*diamond, std::uint16_t(maskDepth), std::uint16_t(maskedDepth));
            break;
        }
        case 2:
        case 3: {
            // A circle grows past the rectangle on all sides, so at full scale its corners lie
            // inside: a width of 1000 gives an ellipse 2414 wide. The eye keeps the rectangle's
            // width and gains only height.
            const int gx = shape == 2 ? int(w * 0.707) : 0, gy = int(h * 0.707);
            const auto* ellipse =
                movie.DefineBlackEllipse(u.left - gx, u.top - gy, u.right + gx, u.bottom + gy);
            movie.PlaceClipObject(*ellipse, std::uint16_t(maskDepth), std::uint16_t(maskedDepth));
            break;
        }
        default:  // 0 square, and any unknown shape
            movie.PlaceRectMask(maskDepth, maskedDepth, u);
            break;
    }
    const bool matte = PlaceMatte(movie, matteDepth);
    if (!closing) {
        if (in.IsDefined()) in.Place(movie, maskedDepth);
    } else {
        if (out.IsDefined()) {
            // An object's depth cannot be changed in place, so the outgoing picture is taken off
            // and placed again above the incoming one.
            out.Remove(movie);
            out.Place(movie, maskedDepth);
        }
        if (in.IsDefined()) in.Place(movie, d + 1);
    }

    // One frame is kept back for the end. With f = 5 progress runs 0, 0.25, 0.5, 0.75; with f of 0
    // or 1 the loop does not run and nothing is divided by 0.
    const int n = f - 1;
    const int hw = movie.GetWidth() / 2, hh = movie.GetHeight() / 2;
    for (int k = 0; k < n; ++k) {
        const double progress = double(k) / n, s = closing ? 1 - progress : progress;
        // Scales about the centre of the stage, not of the pictures: at half width 4000 and s =
        // 0.25 the centre lands on 1000 + 3000 = 4000. The eye scales only vertically, like a lid.
        const swf::FMatrix m =
            shape == 3 ? swf::FMatrix(1.0, Visible(s), 0, int(hh * (1 - s)))
                       : swf::FMatrix(Visible(s), Visible(s), int(hw * (1 - s)), int(hh * (1 - s)));
        movie.MoveObject(std::uint16_t(maskDepth), m);
        Advance(movie, out);
        Advance(movie, in);
        movie.ShowFrame();
    }

    movie.RemoveObject(std::uint16_t(maskDepth));
    if (matte) movie.RemoveObject(std::uint16_t(matteDepth));
    if (out.IsDefined()) out.Remove(movie);
    if (!in.IsDefined()) {
        in.depth = finalDepth;
    } else {
        // Only closing has to lift the incoming picture, from d + 1 to d + 5; after opening it
        // already stands at its final depth.
        if (closing) {
            in.Remove(movie);
            in.Place(movie, finalDepth);
        }
        Advance(movie, in);
    }
    // The last frame shows the incoming picture alone; a transition of no frames writes none.
    if (f > 0) movie.ShowFrame();
}

}  // namespace transition
