/*
 * Writes the frames of three slide changes: both pictures shrinking and growing in turn, the same
 * with a rotation, and both sliding together across the frame. Each one finds the outgoing picture
 * standing at out.depth, then for every frame sets matrices, calls Advance and closes with
 * ShowFrame. The outgoing picture is removed along the way, and the incoming one ends on a higher
 * depth. If there is no incoming picture, that depth is still recorded in in.depth.
 */
#include <cmath>

#include "moviebuilder/movie/TransitionKinds.h"
#include "moviebuilder/movie/TransitionSteps.h"

using namespace transition::steps;

namespace {

// The half-transparent trail of the blurred kinds.
const swf::FAlphaTransform kBlur = Alpha(128);

}  // namespace

namespace transition {

// Here t is the part of the size already lost, and 65536 is full scale. Moving by t times half the
// size keeps the centre still: a 400 wide picture at t = 0.25 has scale 49152, is 300 wide and
// starts 50 further right.
swf::FMatrix MakeZoomMatrix(double t, const MovieCharacter& c) {
    return MakeObjectMatrixFixed(c.width, c.height, 65536 - int(t * 65536 + 0.5), 0,
                                 int(t * c.width * 0.5 + c.x), int(t * c.height * 0.5 + c.y));
}

swf::FMatrix MakeSpinMatrix(double t, const MovieCharacter& c, unsigned angle) {
    double degrees = t * angle;
    // A stored angle may be any number: whole turns beyond the fixed-point range change nothing.
    if (degrees >= 32767.0) degrees = std::fmod(degrees, 360.0);
    // The angle must fit an int once multiplied by 65536: 32767 degrees gives 2147418112, just
    // within range, while 32768 would overflow.
    return MakeObjectMatrixFixed(c.width, c.height, int(65536 - t * 65536), int(degrees * 65536),
                                 int(t * c.width * 0.5 + c.x), int(t * c.height * 0.5 + c.y));
}

// Gives the vector from the incoming picture's resting place to its starting place; the outgoing
// picture leaves by the opposite vector. The distance is the picture plus an equal margin on both
// sides, so a picture 300 wide at x = 50 travels 400.
POINT GetPushOffset(const MovieCharacter& c, unsigned direction) {
    const int w = c.width + 2 * c.x, h = c.height + 2 * c.y;
    switch (direction) {
        case 1:
            return POINT{-w, 0};
        case 2:
            return POINT{0, h};
        case 3:
            return POINT{0, -h};
        default:  // 0 left, and any unknown direction
            return POINT{w, 0};
    }
}

void Zoom(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in,
          const TransitionSettings& settings) {
    const int d = out.depth;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    // Taking the rest by subtraction makes the two halves add up to f however the outgoing share
    // is rounded.
    const int fOut = OutgoingFrames(movie.GetFrameRate(), settings.duration), fIn = f - fOut;
    if (out.IsDefined()) {
        for (int k = 0; k < fOut; ++k) {
            // The shrinking starts at full size and stops one step before nothing: four frames use
            // t = 0, 0.25, 0.5 and 0.75.
            out.SetMatrix(movie, MakeZoomMatrix(double(k) / fOut, out));
            Advance(movie, out);
            movie.ShowFrame();
        }
        out.Remove(movie);
    } else {
        PlainFrames(movie, fOut);
    }
    if (!in.IsDefined()) {
        in.depth = d + 1;
        PlainFrames(movie, fIn);
        return;
    }
    for (int k = 0; k < fIn; ++k) {
        // Counting down to exactly 0 leaves the picture at full size in its last frame, so no
        // reset is needed after the loop.
        const swf::FMatrix m = MakeZoomMatrix(double(fIn - k - 1) / fIn, in);
        if (k == 0)
            in.PlaceWithMatrix(movie, d + 1, m);
        else
            in.SetMatrix(movie, m);
        Advance(movie, in);
        movie.ShowFrame();
    }
    // The loop places the picture in its first pass, so with no frames it has to be placed here.
    if (fIn == 0) in.Place(movie, d + 1);
}

void Spin(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned angle, bool blur) {
    // With blur the stack from the bottom is out, its copy, the incoming trail and in; without it,
    // in sits directly above out.
    const int d = out.depth, d1 = d + 1, d2 = d + 2, d3 = blur ? d + 3 : d + 1;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    const int fOut = OutgoingFrames(movie.GetFrameRate(), settings.duration), fIn = f - fOut;

    if (out.IsDefined()) {
        // With blur the copy shows where the picture is now, the picture itself where it was.
        MovieCharacter copy = CopyNamed(out, "__dtBlur");
        swf::FMatrix previous(out.x, out.y);
        for (int k = 0; k < fOut; ++k) {
            const swf::FMatrix m = MakeSpinMatrix(double(k) / fOut, out, angle);
            if (blur) {
                if (k == 0) {
                    out.SetColorTransform(movie, kBlur);
                    copy.PlaceWithMatrix(movie, d1, m);
                } else {
                    out.SetMatrixColor(movie, previous, kBlur);
                    copy.SetMatrix(movie, m);
                }
                Advance(movie, copy);
            } else {
                out.SetMatrix(movie, m);
            }
            Advance(movie, out);
            previous = m;
            movie.ShowFrame();
        }
        // The copy is placed only in the first pass, so with no outgoing frames there is nothing
        // to remove.
        if (blur && fOut > 0) copy.Remove(movie);
        out.Remove(movie);
    } else {
        PlainFrames(movie, fOut);
    }

    if (!in.IsDefined()) {
        in.depth = d3;
        PlainFrames(movie, fIn);
        return;
    }
    MovieCharacter trail = CopyNamed(in, "__dtBlur");
    swf::FMatrix previous;
    for (int k = 0; k < fIn; ++k) {
        const swf::FMatrix m = MakeSpinMatrix(double(fIn - k - 1) / fIn, in, angle);
        if (k == 0)
            in.PlaceWithMatrix(movie, d3, m);
        else
            in.SetMatrix(movie, m);
        // The trail needs the matrix of an earlier frame, so it first appears in the second frame,
        // below the sharp picture. With four frames, k = 2 shows the picture at t = 0.25 and the
        // trail at 0.5.
        if (blur && k >= 1) {
            if (k == 1)
                trail.PlaceWithMatrixColor(movie, d2, previous, kBlur);
            else
                trail.SetMatrixColor(movie, previous, kBlur);
            Advance(movie, trail);
        }
        Advance(movie, in);
        previous = m;
        movie.ShowFrame();
    }
    if (blur && fIn >= 2) trail.Remove(movie);
    if (fIn == 0) in.Place(movie, d3);
}

void Push(FlashSlideShow& movie, MovieCharacter& out, MovieCharacter& in, const TransitionSettings& settings,
          unsigned direction, bool blur) {
    const int d = out.depth, inDepth = blur ? d + 3 : d + 1;
    const int f = Frames(movie.GetFrameRate(), settings.duration);
    // If there is no incoming picture, the outgoing one supplies the distance, so it still slides
    // out completely.
    const POINT offset = GetPushOffset(in.IsDefined() ? in : out, direction);

    // The moving pictures show only inside the frame.
    movie.PlaceFrameMask(d - 2, inDepth);
    MovieCharacter outCopy = CopyNamed(out, "__dtBlurP"), inTrail = CopyNamed(in, "__dtBlur");
    swf::FMatrix outPrevious, inPrevious;
    for (int k = 0; k < f; ++k) {
        const double x = double(k) / f;
        // Both pictures move by the same fraction and so stay one offset apart: with an offset of
        // 400 and four frames, k = 1 puts in at +300 and out at -100.
        const swf::FMatrix inM(in.x + int((1 - x) * offset.x), in.y + int((1 - x) * offset.y));
        const swf::FMatrix outM(out.x + int(x * -offset.x), out.y + int(x * -offset.y));
        if (in.IsDefined()) {
            if (k == 0)
                in.PlaceWithMatrix(movie, inDepth, inM);
            else
                in.SetMatrix(movie, inM);
            if (blur && k >= 1) {
                if (k == 1)
                    inTrail.PlaceWithMatrixColor(movie, d + 2, inPrevious, kBlur);
                else
                    inTrail.SetMatrixColor(movie, inPrevious, kBlur);
                Advance(movie, inTrail);
            }
            Advance(movie, in);
        }
        if (out.IsDefined()) {
            if (blur && k >= 1) {
                // The picture stays a frame behind (its sprite too); the copy runs ahead.
                out.SetMatrixColor(movie, outPrevious, kBlur);
                if (k == 1) {
                    // The copy is taken again because out was advanced in frame 0, after the first
                    // copy was made.
                    outCopy = CopyNamed(out, "__dtBlurP");
                    outCopy.PlaceWithMatrix(movie, d + 1, outM);
                } else {
                    outCopy.SetMatrix(movie, outM);
                }
                Advance(movie, outCopy);
                // Skipping this call at k = 1 keeps out one Advance behind its copy from then on.
                if (k >= 2) Advance(movie, out);
            } else {
                out.SetMatrix(movie, outM);
                Advance(movie, out);
            }
        }
        inPrevious = inM;
        outPrevious = outM;
        movie.ShowFrame();
    }

    movie.RemoveObject(std::uint16_t(d - 2));
    if (out.IsDefined()) {
        out.Remove(movie);
        if (blur && f >= 2) outCopy.Remove(movie);
    }
    if (!in.IsDefined()) {
        in.depth = inDepth;
        return;
    }
    if (blur && f >= 2) inTrail.Remove(movie);
    // The last pass stops offset / f short of the resting place, 100 of 400 with four frames, so
    // the matrix must be reset. With no frames the picture was never placed.
    if (f == 0)
        in.Place(movie, inDepth);
    else
        in.ResetMatrix(movie);
}

}  // namespace transition
