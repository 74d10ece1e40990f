/*
 * Checks the frames, depths and alpha values that the transition writers leave in a movie. A test
 * places the outgoing picture at depth 20, runs a transition and reads the result back as events
 * through the movietest helpers. Placement comes first, since the incoming picture is stacked
 * relative to the outgoing one. Frame counts follow from duration and frame rate: 1000 ms at 12
 * frames a second gives 12.
 */
#include <gtest/gtest.h>

#include "moviebuilder/movie/Transitions.h"
#include "moviebuilder/movie/tests/MovieInspect.h"

using movietest::Event;

namespace {

MovieCharacter Picture(int id, int x, int y, int w, int h) {
    MovieCharacter c;
    c.id = id;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    return c;
}

// The alpha multiplier the character at depth gets in each frame (-1: none set).
std::vector<int> Alphas(const FlashSlideShow& movie, int depth) {
    // One entry per ended frame, so the index is the frame number from 0. If a frame has several
    // alpha events at the depth, the last one counts.
    std::vector<int> out;
    for (int f = 0; f < movie.GetFramesEnded(); ++f) {
        int alpha = -1;
        for (const Event& e : movietest::FrameEvents(movie, f))
            if (e.depth == depth && e.hasColor) alpha = e.alphaMult;
        out.push_back(alpha);
    }
    return out;
}

}  // namespace

TEST(Transitions, FadeOutThenIn) {
    FlashSlideShow movie(12, 12800, 9600);
    MovieCharacter out = Picture(1, 0, 0, 12800, 9600), in = Picture(2, 0, 0, 12800, 9600);
    out.Place(movie, 20);
    transition::Fade(movie, out, in, TransitionSettings{1000});
    EXPECT_EQ(movie.GetFramesEnded(), 12);
    const auto outAlphas = Alphas(movie, 20), inAlphas = Alphas(movie, 21);
    EXPECT_EQ(std::vector<int>(outAlphas.begin(), outAlphas.begin() + 6),
              (std::vector<int>{255, 213, 170, 127, 85, 42}));
    // The fade-in steps by 255 / 5 = 51, so its sixth and last frame is fully opaque.
    EXPECT_EQ(std::vector<int>(inAlphas.begin() + 6, inAlphas.end()),
              (std::vector<int>{0, 51, 102, 153, 204, 255}));
    EXPECT_EQ(in.depth, 21);
}

TEST(Transitions, FrameCountsOfShortAndEmptyTransitions) {
    struct Case {
        const char* name;
        void (*write)(FlashSlideShow&, MovieCharacter&, MovieCharacter&, const TransitionSettings&);
        unsigned ms;
        bool outDefined, inDefined;
        int frames;
    };
    const Case cases[] = {
        {"none 0 ms", transition::Popup, 0, true, true, 0},
        {"none 500 ms", transition::Popup, 500, true, true, 6},
        {"fade without in", transition::Fade, 1000, true, false, 12},
        {"fade without out", transition::Fade, 1000, false, true, 12},
        // Between 2000 and 2999 ms at one frame a second the fade-in has a single frame.
        {"fade in of one frame", transition::Fade, 2500, true, true, 2},
        {"dissolve of one frame", transition::Dissolve, 100, true, true, 1},
        {"dissolve without in", transition::Dissolve, 1000, true, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The duration picks the frame rate: 2500 ms runs at 1 frame a second and gives 2 frames,
        // the rest run at 12, where 100 ms is 1.2 frames and counts as 1.
        FlashSlideShow movie(c.ms == 2500 ? 1 : 12, 12800, 9600);
        MovieCharacter out = c.outDefined ? Picture(1, 0, 0, 100, 100) : MovieCharacter{},
                       in = c.inDefined ? Picture(2, 0, 0, 100, 100) : MovieCharacter{};
        // Set by hand because an undefined picture is not placed, yet the incoming depth must
        // still come out at 21 or more.
        out.depth = 20;
        if (out.IsDefined()) out.Place(movie, 20);
        c.write(movie, out, in, TransitionSettings{c.ms});
        EXPECT_EQ(movie.GetFramesEnded(), c.frames);
        // The incoming picture always ends placed (or its depth recorded) above the old one.
        EXPECT_GE(in.depth, 21);
        if (c.inDefined) {
            bool placed = false;
            for (const Event& e : movietest::Events(movie)) placed |= e.kind == "place" && e.id == 2;
            EXPECT_TRUE(placed);
        }
    }
}

TEST(Transitions, DissolveMasksWhatThePortraitDoesNotCover) {
    FlashSlideShow movie(12, 12800, 9600);
    MovieCharacter out = Picture(1, 0, 0, 12800, 9600), in = Picture(2, 3200, 0, 6400, 9600);
    out.Place(movie, 20);
    transition::Dissolve(movie, out, in, TransitionSettings{1000});
    EXPECT_EQ(movie.GetFramesEnded(), 12);
    std::vector<int> clipDepths;
    for (const Event& e : movietest::Events(movie))
        if (e.kind == "clip") clipDepths.push_back(e.depth * 100000 + e.clipDepth);
    // Depth and clip depth are packed into one number: a mask at 19 clips depth 20 and one at 21
    // clips depth 22, which leaves 23 for the incoming picture.
    EXPECT_EQ(clipDepths, (std::vector<int>{19 * 100000 + 20, 21 * 100000 + 22}));
    EXPECT_EQ(in.depth, 23);
    const auto under = Alphas(movie, 22), incoming = Alphas(movie, 23);
    // Twelve frames have 11 steps between them. At frame 10, 2550 / 11 gives 231 for the incoming
    // picture and 24 for the one beneath.
    EXPECT_EQ(under[10], 255 - 255 * 10 / 11);
    EXPECT_EQ(incoming[10], 255 * 10 / 11);
}

TEST(Transitions, DissolveOverACoveredPictureIsPlain) {
    for (bool alpha : {false, true}) {
        FlashSlideShow movie(12, 12800, 9600);
        // The incoming picture hides the outgoing one completely, so no masks are needed and it
        // goes straight to depth 21.
        MovieCharacter out = Picture(1, 3200, 0, 6400, 9600), in = Picture(2, 0, 0, 12800, 9600);
        out.Place(movie, 20);
        transition::Dissolve(movie, out, in, TransitionSettings{1000, false, alpha, false});
        SCOPED_TRACE(alpha);
        EXPECT_EQ(in.depth, 21);
        // The outgoing picture fades too when either picture has alpha.
        EXPECT_EQ(Alphas(movie, 20)[5] != -1, alpha);
    }
}
