#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "moviebuilder/movie/TransitionKinds.h"
#include "moviebuilder/movie/tests/MovieInspect.h"

using movietest::Event;
using movietest::MatrixAt;

namespace {

using Writer =
    std::function<void(FlashSlideShow&, MovieCharacter&, MovieCharacter&, const TransitionSettings&)>;

struct Kind {
    std::string name;
    Writer write;
    bool keepsMatrix = false;  // the incoming picture keeps its last frame's matrix
};

std::vector<Kind> Kinds() {
    using namespace transition;
    std::vector<Kind> kinds{{"none", Popup}, {"fade", Fade}, {"dissolve", Dissolve}, {"zoom", Zoom}};
    for (unsigned direction : {0u, 1u, 2u, 3u, 7u})
        for (bool blur : {false, true})
            kinds.push_back({"push " + std::to_string(direction) + (blur ? " blur" : ""),
                             [=](auto& m, auto& o, auto& i, auto& s) { Push(m, o, i, s, direction, blur); }});
    for (unsigned angle : {540u, 0xFFFFFFFFu})
        for (bool blur : {false, true})
            kinds.push_back({"spin " + std::to_string(angle) + (blur ? " blur" : ""),
                             [=](auto& m, auto& o, auto& i, auto& s) { Spin(m, o, i, s, angle, blur); }});
    for (unsigned direction = 0; direction <= 6; ++direction)
        kinds.push_back({"wipe " + std::to_string(direction),
                         [=](auto& m, auto& o, auto& i, auto& s) { Wipe(m, o, i, s, direction); }});
    for (unsigned shape = 0; shape <= 4; ++shape)
        for (bool closing : {false, true})
            kinds.push_back(
                {"window " + std::to_string(shape) + (closing ? " closing" : ""),
                 [=](auto& m, auto& o, auto& i, auto& s) { Window(m, o, i, s, closing, shape); }});
    // Slat counts as stored in a file: none and far too many too.
    for (unsigned slats : {10u, 3u, 0u, 0xFFFFFFFFu})
        for (bool vertical : {false, true})
            for (bool closing : {false, true})
                kinds.push_back({"blinds " + std::to_string(slats) + (vertical ? " vertical" : "") +
                                     (closing ? " closing" : ""),
                                 [=](auto& m, auto& o, auto& i, auto& s) {
                                     Blinds(m, o, i, s, vertical, closing, slats);
                                 }});
    for (unsigned direction : {0u, 1u, 5u}) {
        kinds.push_back({"album " + std::to_string(direction),
                         [=](auto& m, auto& o, auto& i, auto& s) { Album(m, o, i, s, direction); }});
        kinds.push_back({"cube " + std::to_string(direction),
                         [=](auto& m, auto& o, auto& i, auto& s) { Cube(m, o, i, s, direction); }, true});
    }
    return kinds;
}

MovieCharacter PictureAt(int id, int x, int y, int w, int h, const std::string& name = "") {
    MovieCharacter c;
    c.id = id;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.name = name;
    return c;
}

// A 640 x 480 movie whose picture area has margins of 20 and 15 pixels.
struct Movie : FlashSlideShow {
    explicit Movie(int rate) : FlashSlideShow(rate, 12800, 9600) {
        SetRects(RECT{0, 0, 12800, 9600}, RECT{400, 300, 12400, 9300});
    }
};

// Plays the display list the way a player keeps it: what stands at each depth, failing on
// a place over an occupied depth, a move or removal of an empty one, or two live instances
// with one name.
struct Stage {
    struct Object {
        int id = 0;
        std::string name;
        swf::FMatrix matrix;
        int alpha = 256;
    };
    std::map<int, Object> depths;

    void Play(const swf::FDisplayList& list) {
        for (const Event& e : movietest::Events(list)) {
            if (e.kind == "place" || e.kind == "clip") {
                ASSERT_FALSE(depths.count(e.depth)) << "place over depth " << e.depth;
                if (!e.name.empty()) {
                    for (const auto& [d, o] : depths) ASSERT_NE(o.name, e.name) << "two instances " << e.name;
                }
                depths[e.depth] = Object{e.id, e.name, e.hasMatrix ? e.matrix : swf::FMatrix(),
                                         e.hasColor ? e.alphaMult : 256};
            } else if (e.kind == "move") {
                ASSERT_TRUE(depths.count(e.depth)) << "move of empty depth " << e.depth;
                if (e.hasMatrix) depths[e.depth].matrix = e.matrix;
                if (e.hasColor) depths[e.depth].alpha = e.alphaMult;
            } else if (e.kind == "remove") {
                ASSERT_EQ(depths.erase(e.depth), 1u) << "remove of empty depth " << e.depth;
            }
        }
    }
};

// Where the matrix takes a point of the character (twips).
POINT MapTruncated(const swf::FMatrix& m, double x, double y) {
    return POINT{int(m.translateX + x * m.scaleX / 65536.0 + y * m.rotateSkew1 / 65536.0),
                 int(m.translateY + x * m.rotateSkew0 / 65536.0 + y * m.scaleY / 65536.0)};
}

// The matrix the character at depth has after frame n.
}  // namespace

// Every kind writes R x T div 1000 frames, with either picture missing, with sprites, with
// the alpha and shadow flags, and for durations of no frame or one; afterwards only the
// incoming picture stands, whole, opaque and at its own place, above the old depth.
TEST(TransitionKinds, FrameCountsAndWhatStandsAfterwards) {
    struct Duration {
        int rate;
        unsigned ms;
        int frames;
    };
    const Duration durations[] = {{12, 1000, 12}, {12, 0, 0},   {12, 50, 0},
                                  {12, 100, 1},   {1, 2500, 2}, {12, 917, 11}};
    const TransitionSettings flagSets[] = {{}, {0, true, true, true}};
    for (const Kind& kind : Kinds())
        for (const Duration& duration : durations)
            for (int pictures = 0; pictures < 3; ++pictures)  // both, only out, only in
                for (bool sprites : {false, true})
                    for (TransitionSettings settings : flagSets) {
                        SCOPED_TRACE(kind.name + " " + std::to_string(duration.ms) + " ms at " +
                                     std::to_string(duration.rate) + " pictures " + std::to_string(pictures) +
                                     (sprites ? " sprites" : "") + (settings.shadowMatte ? " flags" : ""));
                        Movie movie(duration.rate);
                        movie.SetMattePicture(PictureAt(9, 0, 0, 12800, 9600));
                        MovieCharacter out = pictures != 2
                                                 ? PictureAt(1, 400, 300, 12000, 9000, sprites ? "__s1" : "")
                                                 : MovieCharacter{};
                        // "__s10" would meet the pieces of "__s1" named without a separator.
                        MovieCharacter in = pictures != 1
                                                ? PictureAt(2, 1600, 300, 9600, 9000, sprites ? "__s10" : "")
                                                : MovieCharacter{};
                        out.depth = 20;
                        if (out.IsDefined()) out.Place(movie, 20);
                        settings.duration = duration.ms;
                        kind.write(movie, out, in, settings);

                        EXPECT_EQ(movie.GetFramesEnded(), duration.frames);
                        EXPECT_GT(in.depth, 20);
                        Stage stage;
                        stage.Play(movie);
                        if (HasFatalFailure()) return;
                        if (!in.IsDefined()) {
                            EXPECT_TRUE(stage.depths.empty());
                            continue;
                        }
                        ASSERT_EQ(stage.depths.size(), 1u);
                        ASSERT_EQ(stage.depths.begin()->first, in.depth);
                        EXPECT_EQ(stage.depths.begin()->second.id, 2);
                        // Opaque, or at 255 where a fade ends.
                        EXPECT_GE(stage.depths.begin()->second.alpha, 255);
                        if (!kind.keepsMatrix || duration.frames == 0) {
                            EXPECT_EQ(stage.depths.begin()->second.matrix, swf::FMatrix(1600, 300));
                        }
                    }
}

// The wipe's mask over the picture area (400, 300)-(12400, 9300) at 11 frames: a sliver on
// the first frame, half the area halfway, all of it on the last.
TEST(TransitionKinds, WipeMaskGrowsFromItsEdge) {
    struct Case {
        unsigned direction;
        int frame;
        RECT mask;
    };
    const Case cases[] = {
        {0, 0, {12400, 300, 12400, 9300}}, {0, 5, {6400, 300, 12400, 9300}}, {0, 10, {400, 300, 12400, 9300}},
        {1, 0, {400, 300, 400, 9300}},     {1, 5, {400, 300, 6400, 9300}},   {2, 5, {400, 4800, 12400, 9300}},
        {3, 5, {400, 300, 12400, 4800}},   {4, 0, {400, 4800, 12400, 4800}}, {4, 5, {400, 2550, 12400, 7050}},
        {5, 5, {3400, 300, 9400, 9300}},   {5, 10, {400, 300, 12400, 9300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " frame " + std::to_string(c.frame));
        Movie movie(12);
        MovieCharacter out = PictureAt(1, 400, 300, 12000, 9000), in = PictureAt(2, 400, 300, 12000, 9000);
        out.Place(movie, 20);
        transition::Wipe(movie, out, in, TransitionSettings{917}, c.direction);
        const swf::FMatrix m = MatrixAt(movie, 21, c.frame);
        // A mask scale never reaches 0.
        EXPECT_GT(m.scaleX, 0);
        EXPECT_GT(m.scaleY, 0);
        const POINT a = MapTruncated(m, 400, 300), b = MapTruncated(m, 12400, 9300);
        EXPECT_NEAR(a.x, c.mask.left, 2);
        EXPECT_NEAR(a.y, c.mask.top, 2);
        EXPECT_NEAR(b.x, c.mask.right, 2);
        EXPECT_NEAR(b.y, c.mask.bottom, 2);
    }
}

// The window grows about the frame's centre (6400, 4800): the scale by frame, the eye only
// in height; a closing window starts whole over the outgoing picture.
TEST(TransitionKinds, WindowScalesAboutTheCentre) {
    struct Case {
        unsigned shape;
        bool closing;
        int frame;
        double scaleX, scaleY;
        int maskDepth, clipDepth;
    };
    const Case cases[] = {
        {0, false, 0, 0.0001, 0.0001, 21, 23}, {0, false, 5, 0.5, 0.5, 21, 23},
        {1, false, 9, 0.9, 0.9, 21, 23},       {2, true, 0, 1, 1, 22, 24},
        {2, true, 5, 0.5, 0.5, 22, 24},        {3, false, 5, 1, 0.5, 21, 23},
        {3, true, 9, 1, 0.1, 22, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape) + (c.closing ? " closing" : "") + " frame " +
                     std::to_string(c.frame));
        Movie movie(12);
        MovieCharacter out = PictureAt(1, 400, 300, 12000, 9000), in = PictureAt(2, 1600, 300, 9600, 9000);
        out.Place(movie, 20);
        transition::Window(movie, out, in, TransitionSettings{917}, c.closing, c.shape);
        EXPECT_EQ(in.depth, c.closing ? 25 : 23);
        int clipDepth = 0;
        for (const Event& e : movietest::Events(movie))
            if (e.kind == "clip" && e.depth == c.maskDepth) clipDepth = e.clipDepth;
        EXPECT_EQ(clipDepth, c.clipDepth);
        const swf::FMatrix m = MatrixAt(movie, c.maskDepth, c.frame);
        EXPECT_NEAR(m.scaleX / 65536.0, c.scaleX, 0.0001);
        EXPECT_NEAR(m.scaleY / 65536.0, c.scaleY, 0.0001);
        const POINT centre = MapTruncated(m, 6400, 4800);
        if (c.shape != 3) {
            EXPECT_NEAR(centre.x, 6400, 2);
        }
        EXPECT_NEAR(centre.y, 4800, 2);
    }
}

// Zoom and Spin shrink about the picture's centre: the outgoing picture over the first half
// (to half size on frame 3 of 6), the incoming one growing back over the second.
TEST(TransitionKinds, ZoomAndSpinKeepThePictureCentre) {
    struct Case {
        const char* name;
        Writer write;
    };
    const Case cases[] = {
        {"zoom", transition::Zoom},
        {"spin", [](auto& m, auto& o, auto& i, auto& s) { transition::Spin(m, o, i, s, 540, false); }},
        {"spin blur", [](auto& m, auto& o, auto& i, auto& s) { transition::Spin(m, o, i, s, 90, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movie movie(12);
        MovieCharacter out = PictureAt(1, 400, 300, 12000, 9000), in = PictureAt(2, 1600, 300, 9600, 9000);
        out.Place(movie, 20);
        c.write(movie, out, in, TransitionSettings{1000});
        // With blur the moving copy stands above the half-transparent picture.
        const bool blur = std::string(c.name) == "spin blur";
        const int outDepth = blur ? 21 : 20, inDepth = in.depth;
        for (int frame : {0, 3, 5}) {
            const swf::FMatrix m = MatrixAt(movie, outDepth, frame);
            const POINT centre = MapTruncated(m, 6000, 4500);
            EXPECT_NEAR(centre.x, 6400, 4);
            EXPECT_NEAR(centre.y, 4800, 4);
            EXPECT_NEAR(std::hypot(m.scaleX, m.rotateSkew0) / 65536.0, 1 - frame / 6.0, 0.001);
        }
        for (int frame : {6, 9, 11}) {
            const swf::FMatrix m = MatrixAt(movie, inDepth, frame);
            const POINT centre = MapTruncated(m, 4800, 4500);
            EXPECT_NEAR(centre.x, 6400, 4);
            EXPECT_NEAR(centre.y, 4800, 4);
            EXPECT_NEAR(std::hypot(m.scaleX, m.rotateSkew0) / 65536.0, (frame - 5) / 6.0, 0.001);
        }
    }
}

// Push: the two pictures stay one slide area apart, in the direction's sense, inside a mask
// of the frame; the outgoing one starts at its place.
TEST(TransitionKinds, PushKeepsThePicturesSideBySide) {
    struct Case {
        unsigned direction;
        bool blur;
        POINT apart;  // incoming minus outgoing position
    };
    const Case cases[] = {
        {0, false, {12800, 0}}, {1, false, {-12800, 0}}, {2, true, {0, 9600}}, {3, false, {0, -9600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Movie movie(12);
        MovieCharacter out = PictureAt(1, 400, 300, 12000, 9000), in = PictureAt(2, 400, 300, 12000, 9000);
        out.Place(movie, 20);
        transition::Push(movie, out, in, TransitionSettings{1000}, c.direction, c.blur);
        const int inDepth = c.blur ? 23 : 21, outDepth = c.blur ? 21 : 20;
        EXPECT_EQ(in.depth, inDepth);
        int clipDepth = 0;
        for (const Event& e : movietest::Events(movie))
            if (e.kind == "clip" && e.depth == 18) clipDepth = e.clipDepth;
        EXPECT_EQ(clipDepth, inDepth);
        EXPECT_EQ(MatrixAt(movie, 20, 0), swf::FMatrix(400, 300));
        for (int frame = c.blur ? 1 : 0; frame < 12; ++frame) {
            const swf::FMatrix i = MatrixAt(movie, inDepth, frame), o = MatrixAt(movie, outDepth, frame);
            EXPECT_NEAR(i.translateX - o.translateX, c.apart.x, 1) << frame;
            EXPECT_NEAR(i.translateY - o.translateY, c.apart.y, 1) << frame;
        }
        // Halfway both are half in the frame.
        const swf::FMatrix half = MatrixAt(movie, inDepth, 6);
        EXPECT_NEAR(half.translateX, 400 + c.apart.x / 2, 1);
        EXPECT_NEAR(half.translateY, 300 + c.apart.y / 2, 1);
    }
}
