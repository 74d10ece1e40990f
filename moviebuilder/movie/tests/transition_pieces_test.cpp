#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "moviebuilder/movie/TransitionKinds.h"
#include "moviebuilder/movie/TransitionPieces.h"
#include "moviebuilder/movie/tests/MovieInspect.h"
#include "swf/Tag.h"

using movietest::Event;
using movietest::MatrixAt;

namespace {

MovieCharacter NamedPicture(int id, int x, int y, int w, int h, const std::string& name = "") {
    MovieCharacter c;
    c.id = id;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.name = name;
    return c;
}

POINT Map(const swf::FMatrix& m, double x, double y) {
    return POINT{int(std::lround(m.translateX + x * m.scaleX / 65536.0 + y * m.rotateSkew1 / 65536.0)),
                 int(std::lround(m.translateY + x * m.rotateSkew0 / 65536.0 + y * m.scaleY / 65536.0))};
}

// The matrix the character at depth has after frame n.
const swf::FTagDefineShape* ShapeOf(const FlashSlideShow& movie, int id) {
    for (const auto& t : movie.Tags())
        if (auto* s = dynamic_cast<const swf::FTagDefineShape*>(t.get()); s && s->id == id) return s;
    return nullptr;
}

// The shape of the last clip placed at depth by frame n.
const swf::FTagDefineShape* ClipShapeAt(const FlashSlideShow& movie, int depth, int frame) {
    int id = -1;
    for (int f = 0; f <= frame; ++f)
        for (const Event& e : movietest::FrameEvents(movie, f))
            if (e.kind == "clip" && e.depth == depth) id = e.id;
    return ShapeOf(movie, id);
}

const swf::FSprite* SpriteOf(const FlashSlideShow& movie, int id) {
    for (const auto& t : movie.Tags())
        if (auto* s = dynamic_cast<const swf::FSprite*>(t.get()); s && s->id == id) return s;
    return nullptr;
}

// The (target, frame) of every "go to frame" in the actions of frame n, and whether a stop
// comes first.
struct Gotos {
    bool stop = false;
    std::vector<std::pair<std::string, int>> jumps;
};
Gotos GotosIn(const swf::FDisplayList& list, int frame) {
    Gotos g;
    for (const Event& e : movietest::FrameEvents(list, frame)) {
        if (e.kind != "action") continue;
        std::string target;
        for (const swf::FActionRecord* r : static_cast<const swf::FTagDoAction*>(e.tag)->actions.Records()) {
            if (r->code == swf::kActionStop && g.jumps.empty()) g.stop = true;
            if (auto* t = dynamic_cast<const swf::FActionSetTarget*>(r)) target = t->target;
            if (auto* j = dynamic_cast<const swf::FActionGotoFrame*>(r))
                g.jumps.push_back({target, j->frame});
        }
    }
    return g;
}

}  // namespace

TEST(TransitionPieces, AffineFromPointsTakesEachCornerToItsImage) {
    struct Case {
        const char* name;
        PointTriple from, to;
    };
    auto triple = [](int a, int b, int c, int d, int e, int f) {
        PointTriple t;
        t.Set(a, b, c, d, e, f);
        return t;
    };
    const Case cases[] = {
        {"identity", triple(0, 0, 0, 900, 1200, 900), triple(0, 0, 0, 900, 1200, 900)},
        {"moved", triple(0, 0, 0, 900, 1200, 900), triple(400, 300, 400, 1200, 1600, 1200)},
        {"halved and lifted", triple(0, 0, 0, 900, 1200, 900), triple(400, 300, 400, 1200, 1000, 1100)},
        {"mirrored", triple(1200, 0, 1200, 900, 0, 900), triple(0, 0, 0, 900, 1200, 900)},
        {"quarter turn", triple(0, 0, 0, 900, 1200, 900), triple(900, 0, 0, 0, 0, 1200)},
        {"flattened", triple(0, 0, 0, 900, 1200, 900), triple(50, 0, 50, 900, 50, 900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::FMatrix m = transition::AffineFromPoints(c.from, c.to);
        for (int i = 0; i < 3; ++i) {
            const POINT p = Map(m, c.from.points[i].x, c.from.points[i].y);
            EXPECT_NEAR(p.x, c.to.points[i].x, 1) << i;
            EXPECT_NEAR(p.y, c.to.points[i].y, 1) << i;
        }
    }
    // A flat triangle has no map: everything goes to the first point, nothing is thrown.
    PointTriple flat;
    flat.Set(0, 0, 10, 10, 20, 20);
    const swf::FMatrix m = transition::AffineFromPoints(flat, cases[1].to);
    EXPECT_EQ(m, swf::FMatrix(0.0, 0.0, 400, 300));
}

// A piece shows the part through a clip of its size; the piece of a named picture plays the
// picture's frames on from where it stands, one per frame of the transition.
TEST(TransitionPieces, ClippedPartsAndHalvesOfPlainAndPlayingPictures) {
    for (bool named : {false, true}) {
        SCOPED_TRACE(named);
        FlashSlideShow movie(12, 12800, 9600);
        MovieCharacter source = NamedPicture(7, 400, 300, 12001, 9000, named ? "__s1" : "");
        source.frameCounter = 30;
        const transition::Halves halves = transition::SplitHalves(TransitionSettings{500}, movie, source);
        EXPECT_EQ(halves.left.name, named ? "L__s1" : "");
        EXPECT_EQ(halves.right.name, named ? "R__s1" : "");
        EXPECT_EQ(halves.left.GetRect(), (RECT{400, 300, 6400, 9300}));
        EXPECT_EQ(halves.right.GetRect(), (RECT{6400, 300, 12401, 9300}));
        EXPECT_EQ(halves.right.frameCounter, 0);

        const swf::FSprite* sprite = SpriteOf(movie, halves.right.id);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->CountFrames(), named ? 6 : 1);
        const std::vector<Event> first = movietest::FrameEvents(*sprite, 0);
        ASSERT_GE(first.size(), 2u);
        EXPECT_EQ(first[0].kind, "clip");
        EXPECT_EQ(first[0].depth, 1);
        EXPECT_EQ(first[0].clipDepth, 4);
        const swf::FTagDefineShape* clip = ShapeOf(movie, first[0].id);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->bounds, swf::FRect(0, 0, 6001, 9000));
        EXPECT_EQ(first[1].kind, "place");
        EXPECT_EQ(first[1].depth, 2);
        EXPECT_EQ(first[1].id, 7);
        EXPECT_EQ(first[1].matrix, swf::FMatrix(-6000, 0));
        EXPECT_EQ(first[1].name, named ? "X" : "");
        if (!named) continue;
        for (int i = 0; i < 6; ++i) {
            const Gotos g = GotosIn(*sprite, i);
            EXPECT_EQ(g.stop, i == 0);
            EXPECT_EQ(g.jumps, (std::vector<std::pair<std::string, int>>{{"X", 30 + i}})) << i;
        }
    }
}

// Vertical blinds of 10 slats over pictures 12,805 twips wide together: slats of 1,280, the
// last 5 twips in none. Opening, the outgoing slats shrink toward their left edges while the
// incoming picture shows in bands growing at their right edges; closing the other way round.
TEST(TransitionPieces, BlindsSlatsAndBands) {
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        FlashSlideShow movie(12, 12805, 9600);
        MovieCharacter out = NamedPicture(1, 0, 0, 12805, 9600), in = NamedPicture(2, 0, 0, 12805, 9600);
        out.Place(movie, 20);
        transition::Blinds(movie, out, in, TransitionSettings{1000}, true, closing, 10);
        EXPECT_EQ(movie.GetFramesEnded(), 12);
        EXPECT_EQ(in.depth, 34);
        // The masked picture: the incoming one opening, the outgoing one closing.
        int masked = 0;
        for (const Event& e : movietest::FrameEvents(movie, 0))
            if (e.kind == "place" && e.depth == 22) masked = e.id;
        EXPECT_EQ(masked, closing ? 1 : 2);
        for (int k : {0, 6, 11}) {
            SCOPED_TRACE(k);
            // r of the 3.1415925 sine: 0, 0.7071, 0.9914; opening the pieces keep 1 - r.
            const double sine = std::sin(k / 12.0 * 3.1415925 * 0.5), r = closing ? sine : 1 - sine;
            for (int slat : {0, 9}) {
                const swf::FMatrix m = MatrixAt(movie, 23 + slat, k);
                EXPECT_NEAR(m.scaleX / 65536.0, r, 1e-4);
                EXPECT_EQ(m.scaleY, 65536);
                EXPECT_EQ(m.translateX, slat * 1280);
            }
            // The mask's bands at the far edges: from the first slat's band to the last
            // slat's right edge, never into the last 5 twips.
            const swf::FTagDefineShape* mask = ClipShapeAt(movie, 21, k);
            ASSERT_NE(mask, nullptr);
            EXPECT_EQ(mask->bounds.xmax, 12800);
            EXPECT_EQ(mask->bounds.xmin, 1280 - int((1 - r) * 1280) - 1);
        }
    }
}

// Horizontal blinds closing onto a picture that covers only the top half: only the slats over
// it get pieces, each the picture's part there.
TEST(TransitionPieces, BlindsCutOnlyWhereThePictureIs) {
    FlashSlideShow movie(12, 12800, 9600);
    MovieCharacter out = NamedPicture(1, 0, 0, 12800, 9600), in = NamedPicture(2, 0, 0, 12800, 4700);
    out.Place(movie, 20);
    transition::Blinds(movie, out, in, TransitionSettings{1000}, false, true, 4);
    std::vector<Event> pieces;
    for (const Event& e : movietest::FrameEvents(movie, 0))
        if (e.kind == "place" && e.depth >= 23) pieces.push_back(e);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].depth, 24);
    EXPECT_EQ(pieces[1].matrix, swf::FMatrix(0, 2400));
    // The second slat (2400 to 4800) holds the picture's rows 2400 to 4700.
    const swf::FSprite* sprite = SpriteOf(movie, pieces[1].id);
    ASSERT_NE(sprite, nullptr);
    const std::vector<Event> inside = movietest::FrameEvents(*sprite, 0);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(ShapeOf(movie, inside[0].id)->bounds, swf::FRect(0, 0, 12800, 2300));
    EXPECT_EQ(inside[1].matrix, swf::FMatrix(0, -2400));
    EXPECT_EQ(in.depth, 28);
}

// An album page turned left over two pictures of 12,000 x 9,000 twips at (400, 300), 12 frames:
// the outgoing right half folds toward the spine at x = 6400 over frames 0 to 5, its outer
// bottom corner drawn in by 1 - cos a and lifted by 0.18 sin a of its width; then the incoming
// left half unfolds from the spine over frames 6 to 10; frame 11 shows the incoming picture.
TEST(TransitionPieces, AlbumFoldsTheOutgoingPageThenUnfoldsTheIncomingOne) {
    struct Case {
        unsigned direction;
        int frame, depth;
        POINT spine, corner;  // where the spine's top and the outer bottom corner of the page are
    };
    const double a3 = std::numbers::pi / 4, a8 = (1 - 3 / 6.0) * std::numbers::pi / 2;
    const int in3 = int(6000 * (1 - std::cos(a3))), up3 = int(0.18 * std::sin(a3) * 6000);
    const int in8 = int(6000 * (1 - std::cos(a8))), up8 = int(0.18 * std::sin(a8) * 6000);
    const Case cases[] = {
        {0, 0, 24, {6400, 300}, {12400, 9300}},
        {0, 3, 24, {6400, 300}, {12400 - in3, 9300 - up3}},
        {0, 8, 25, {6400, 300}, {400 + in8, 9300 - up8}},
        {1, 3, 24, {6400, 300}, {400 + in3, 9300 - up3}},
        {1, 8, 25, {6400, 300}, {12400 - in8, 9300 - up8}},
    };
    for (const Case& c : cases) {
        for (bool matte : {false, true}) {
            SCOPED_TRACE(std::to_string(c.direction) + " frame " + std::to_string(c.frame) +
                         (matte ? " matte" : ""));
            FlashSlideShow movie(12, 12800, 9600);
            if (matte) movie.SetMattePicture(NamedPicture(9, 0, 0, 12800, 9600));
            MovieCharacter out = NamedPicture(1, 400, 300, 12000, 9000),
                           in = NamedPicture(2, 400, 300, 12000, 9000);
            out.Place(movie, 20);
            transition::Album(movie, out, in, TransitionSettings{1000}, c.direction);
            EXPECT_EQ(movie.GetFramesEnded(), 12);
            EXPECT_EQ(in.depth, 26);
            // The page's spine lies on the side of the turning half that meets the resting one.
            const bool spineLeft = (c.direction == 0) == (c.depth == 24);
            const swf::FMatrix m = MatrixAt(movie, c.depth, c.frame);
            const POINT spine = Map(m, spineLeft ? 0 : 6000, 0), corner = Map(m, spineLeft ? 6000 : 0, 9000);
            EXPECT_NEAR(spine.x, c.spine.x, 1);
            EXPECT_NEAR(spine.y, c.spine.y, 1);
            EXPECT_NEAR(corner.x, c.corner.x, 1);
            EXPECT_NEAR(corner.y, c.corner.y, 1);
            // The page's back moves with it: black, or the matte's part in a piece of its own.
            const swf::FMatrix back = MatrixAt(movie, 23, c.frame);
            EXPECT_NEAR(Map(back, spineLeft ? 6000 : 0, 9000).x, c.corner.x, 1);
            int backId = -1;
            for (const Event& e : movietest::Events(movie))
                if (e.kind == "place" && e.depth == 23) backId = e.id;
            EXPECT_EQ(SpriteOf(movie, backId) != nullptr, matte);
            EXPECT_EQ(ShapeOf(movie, backId) != nullptr, !matte);
        }
    }
}

// The halves of pictures playing a camera move keep playing it: each half steps through the
// picture's frames, the incoming turning half from where the first phase left them.
TEST(TransitionPieces, AlbumHalvesOfPlayingPicturesKeepTheirFrames) {
    FlashSlideShow movie(12, 12800, 9600);
    MovieCharacter out = NamedPicture(1, 400, 300, 12000, 9000, "__s1"),
                   in = NamedPicture(2, 400, 300, 12000, 9000, "__s2");
    out.Place(movie, 20);
    transition::Album(movie, out, in, TransitionSettings{1000}, 0);
    using Jumps = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(GotosIn(movie, 0).jumps, (Jumps{{"/R__s1", 0}, {"/L__s1", 0}, {"/R__s2", 0}}));
    EXPECT_EQ(GotosIn(movie, 7).jumps, (Jumps{{"/L__s2", 7}, {"/R__s2", 7}, {"/L__s1", 7}}));
    EXPECT_EQ(GotosIn(movie, 11).jumps, (Jumps{{"/__s2", 12}}));
    EXPECT_EQ(in.frameCounter, 13);
}

// A cube turning over 12 frames: the faces meet along their common edge on every frame, the
// outgoing face narrows as cos and the incoming one widens as sin of the turn, the tilt is
// none on frame 0 and largest halfway, and the last frame falls short of the quarter turn.
TEST(TransitionPieces, CubeFacesMeetAlongTheirEdge) {
    for (unsigned direction : {0u, 1u}) {
        SCOPED_TRACE(direction);
        FlashSlideShow movie(12, 12800, 9600);
        MovieCharacter out = NamedPicture(1, 400, 300, 12000, 9000),
                       in = NamedPicture(2, 1600, 300, 9600, 9000);
        out.Place(movie, 20);
        transition::Cube(movie, out, in, TransitionSettings{1000}, direction);
        EXPECT_EQ(movie.GetFramesEnded(), 12);
        EXPECT_EQ(in.depth, 21);
        const bool left = direction == 0;
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(k);
            const swf::FMatrix o = MatrixAt(movie, 20, k), i = MatrixAt(movie, 21, k);
            const POINT outTop = Map(o, left ? 12000 : 0, 0), outBottom = Map(o, left ? 12000 : 0, 9000);
            const POINT inTop = Map(i, left ? 0 : 9600, 0), inBottom = Map(i, left ? 0 : 9600, 9000);
            EXPECT_NEAR(outTop.x, inTop.x, 2);
            EXPECT_NEAR(outTop.y, inTop.y, 2);
            EXPECT_NEAR(outBottom.x, inBottom.x, 2);
            EXPECT_NEAR(outBottom.y, inBottom.y, 2);
            const double p = k * std::numbers::pi / 24;
            EXPECT_NEAR(std::abs(Map(o, 12000, 0).x - Map(o, 0, 0).x), 12000 * std::cos(p), 3);
            EXPECT_NEAR(std::abs(Map(i, 9600, 0).x - Map(i, 0, 0).x), 9600 * std::sin(p), 3);
        }
        // Frame 0: the outgoing picture untouched at its place.
        EXPECT_EQ(MatrixAt(movie, 20, 0), swf::FMatrix(400, 300));
        const auto slope = [&](int k) {
            const swf::FMatrix o = MatrixAt(movie, 20, k);
            return std::abs(Map(o, 12000, 0).y - Map(o, 0, 0).y);
        };
        EXPECT_GT(slope(6), 300);
        EXPECT_LT(slope(1), slope(6));
        EXPECT_LT(slope(11), slope(6));
        const swf::FMatrix last = MatrixAt(movie, 21, 11);
        EXPECT_LT(std::abs(Map(last, 9600, 0).x - Map(last, 0, 0).x), 9600 - 50);
    }
}
