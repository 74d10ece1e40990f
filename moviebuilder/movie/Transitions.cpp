/*
 * Writes the immediate, fading and cross-dissolving changes between two slide pictures as
 * display-list edits followed by frames. Each transition starts from the outgoing picture's depth
 * d and gives the incoming one a higher depth, recorded even when that picture is empty, since a
 * transition takes its starting depth from its outgoing picture. Colour changes and sprite steps
 * must precede ShowFrame, which closes the frame they belong to. Very short durations take
 * branches of their own, which also keeps the alpha formulas from dividing by zero.
 */
#include "moviebuilder/movie/Transitions.h"

#include <algorithm>

namespace {

// Red, green and blue kept; only the alpha multiplier set.
swf::FAlphaTransform Alpha(int multiplier) {
    return swf::FAlphaTransform(256, 256, 256, multiplier, 0, 0, 0, 0);
}

// An empty picture has no sprite to step, so callers need not test for one.
void Advance(FlashSlideShow& movie, MovieCharacter& c) {
    if (c.IsDefined()) c.NextSpriteFrame(movie);
}

// The last dissolve frame leaves the picture at (255 x (F - 2)) div (F - 1) of its alpha: it
// goes back to its own place and to full opacity.
void ResetWhole(FlashSlideShow& movie, const MovieCharacter& c) {
    c.SetMatrixColor(movie, swf::FMatrix(c.x, c.y), Alpha(256));
}

bool Contains(const RECT& outer, const RECT& inner) {
    // Shared edges count as contained, so two pictures of the same size and place cover each
    // other.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

namespace transition {

int Frames(int rate, unsigned ms) {
    // The product is taken in 64 bits so that long durations do not overflow, and the division
    // drops the rest: 15 frames per second for 1500 ms give 22500 / 1000 = 22.
    return int(std::int64_t(rate) * ms / 1000);
}

void Popup(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
           const TransitionSettings& settings) {
    const int d = out.depth;
    if (out.IsDefined()) out.Remove(movie);
    if (in.IsDefined())
        in.Place(movie, d + 1);
    else
        in.depth = d + 1;
    const int frames = Frames(movie.GetFrameRate(), settings.duration);
    for (int k = 0; k < frames; ++k) {
        Advance(movie, in);
        movie.ShowFrame();
    }
}

void Fade(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
          const TransitionSettings& settings) {
    const int d = out.depth;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    const int fOut = int(std::int64_t(movie.GetFrameRate()) * settings.duration / 2000);
    // An odd frame goes to the incoming half: f = 15 at 15 frames per second splits into 7 and 8.
    // If one picture is empty, the other gets all f frames.
    int nOut = fOut, nIn = f - fOut;
    if (!in.IsDefined()) {
        nOut = out.IsDefined() ? f : 0;
        nIn = 0;
    } else if (!out.IsDefined()) {
        nOut = 0;
        nIn = f;
    }
    for (int k = 0; k < nOut; ++k) {
        // Four frames give 255, 191, 127 and 63. Alpha does not reach 0 here; the removal after
        // the loop ends the fade.
        out.SetColorTransform(movie, Alpha(255 - 256 * k / nOut));
        Advance(movie, out);
        movie.ShowFrame();
    }
    if (out.IsDefined()) out.Remove(movie);
    if (!in.IsDefined()) {
        in.depth = d + 1;
        return;
    }
    // Happens only when f is 0, because f = 1 gives fOut = 0 and nIn = 1. The picture must still
    // end up placed.
    if (nIn == 0) {
        in.Place(movie, d + 1);
        return;
    }
    for (int k = 0; k < nIn; ++k) {
        // A fade-in of a single frame shows the picture whole.
        const int alpha = nIn == 1 ? 255 : 255 * k / (nIn - 1);
        if (k == 0)
            in.PlaceWithColor(movie, Alpha(alpha), d + 1);
        else
            in.SetColorTransform(movie, Alpha(alpha));
        Advance(movie, in);
        movie.ShowFrame();
    }
}

void Dissolve(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
              const TransitionSettings& settings) {
    const int d = out.depth;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    if (!in.IsDefined()) {
        // Fades over f - 1 frames; the last frame follows the removal and shows no picture.
        for (int k = 0; k <= f - 2; ++k) {
            out.SetColorTransform(movie, Alpha(255 - 256 * k / f));
            Advance(movie, out);
            movie.ShowFrame();
        }
        if (out.IsDefined()) out.Remove(movie);
        if (f > 0) movie.ShowFrame();
        in.depth = d + 1;
        return;
    }

    RECT a = in.GetRect();
    if (settings.shadowMatte) {
        a.right -= 240;  // the picture without its drop shadow
        a.bottom -= 240;
    }
    const RECT outRect = out.GetRect();
    // An opaque incoming picture that covers the outgoing one can simply fade in above it, with
    // the old one left at full strength until it is removed. With alpha in either picture the old
    // one would show through to the end and then vanish abruptly, so it fades in step.
    const bool covers = !out.IsDefined() || Contains(a, outRect);
    const bool outFades = out.IsDefined() && (settings.outgoingAlpha || settings.incomingAlpha);

    if (f <= 1) {
        // Too short to dissolve: the new picture replaces the old one at once.
        if (out.IsDefined()) out.Remove(movie);
        in.Place(movie, d + 1);
    } else if (covers || outFades) {
        for (int k = 0; k <= f - 2; ++k) {
            // f = 5 gives 0, 63, 127 and 191 over four frames; the fifth is written at the end
            // with the picture whole. f is at least 2 here, so the divisor is not 0.
            const int v = 255 * k / (f - 1);
            if (outFades) out.SetColorTransform(movie, Alpha(255 - v));
            if (k == 0)
                in.PlaceWithColor(movie, Alpha(v), d + 1);
            else
                in.SetColorTransform(movie, Alpha(v));
            Advance(movie, in);
            Advance(movie, out);
            movie.ShowFrame();
        }
        if (out.IsDefined()) out.Remove(movie);
        ResetWhole(movie, in);
    } else {
        // The common area of both pictures, collapsed to an empty rectangle when they do not meet.
        // The layers are: mask d - 1 over the outgoing picture at d, mask d + 1 over its copy at d
        // + 2, and the incoming picture unmasked at d + 3.
        RECT b;
        b.left = std::max(outRect.left, a.left);
        b.top = std::max(outRect.top, a.top);
        b.right = std::min(outRect.right, a.right);
        b.bottom = std::min(outRect.bottom, a.bottom);
        if (b.right < b.left) b.right = b.left;
        if (b.bottom < b.top) b.bottom = b.top;
        // Out shows only where In will cover it; its copy above shows the rest, fading.
        movie.PlaceRectMask(d - 1, d, b);
        const swf::FTagDefineShape* rest = movie.DefineBlackRectMinusRect(outRect, a);
        movie.PlaceClipObject(*rest, std::uint16_t(d + 1), std::uint16_t(d + 2));
        // The copy takes over the outgoing picture's frame position, and stepping both in each
        // frame keeps them showing the same image. It needs its own name so that the two sprites
        // can be told apart.
        MovieCharacter under = out;
        if (!under.name.empty()) under.name = "__dtUnder";
        under.PlaceWithColor(movie, Alpha(0), d + 2);
        for (int k = 0; k <= f - 2; ++k) {
            const int v = 255 * k / (f - 1);
            under.SetColorTransform(movie, Alpha(255 - v));
            if (k == 0)
                in.PlaceWithColor(movie, Alpha(v), d + 3);
            else
                in.SetColorTransform(movie, Alpha(v));
            Advance(movie, in);
            Advance(movie, out);
            Advance(movie, under);
            movie.ShowFrame();
        }
        movie.RemoveObject(std::uint16_t(d - 1));
        movie.RemoveObject(std::uint16_t(d + 1));
        movie.RemoveObject(std::uint16_t(d + 2));
        out.Remove(movie);
        ResetWhole(movie, in);
    }
    Advance(movie, in);
    // A transition of no frames writes none.
    if (f > 0) movie.ShowFrame();
}

}  // namespace transition
