/*
 * Tests pans, zooms and the camera arithmetic under them, in SWF units of 20 to the pixel, so the
 * 640-pixel window is 12800 wide. The first tests call PlanPan, InterpolateCameraMatrix and
 * RotateRectQuarterTurns directly. The MovingSlide tests set up a document, build a movie in
 * memory and read back the display-list events of the sprite that carries the slide; the last one
 * writes a file instead. Slide settings must be in place before the build, and the builder must
 * outlive the sprite pointers taken from its movie.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CameraMoves.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "moviebuilder/movie/tests/MovieInspect.h"

namespace {

using buildtest::MakeShow;
using buildtest::Scratch;
using movietest::Event;

// The sprites the root places as moving slides ("__pzspr" + n).
std::vector<const swf::FSprite*> Sprites(const FlashSlideShow& movie) {
    // Two passes are needed: the instance name stands on the root's place event, while the sprite
    // itself is a tag that shares just the character id. A sprite placed twice is still returned
    // once, in tag order. The pointers belong to the movie.
    std::vector<int> ids;
    for (const Event& e : movietest::Events(movie))
        if (e.kind == "place" && e.name.rfind("__pzspr", 0) == 0) ids.push_back(e.id);
    std::vector<const swf::FSprite*> out;
    for (const auto& tag : movie.Tags())
        if (auto* sprite = dynamic_cast<const swf::FSprite*>(tag.get()))
            if (std::find(ids.begin(), ids.end(), sprite->id) != ids.end()) out.push_back(sprite);
    return out;
}

// Keeps the order of the events, so for a layer moved once per frame the index into the result
// follows the frames.
std::vector<Event> Kind(const std::vector<Event>& events, const std::string& kind, int depth) {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.kind == kind && e.depth == depth) out.push_back(e);
    return out;
}

// One slide of a width x height solid picture in a 640 x 480 movie at 10 fps, no transition.
struct OneSlide {
    Scratch scratch;
    CTrevoltDoc document;
    OneSlide(int width, int height) {
        MakeShow(document, {scratch.Picture("p.jpg", width, height, 0x808080)}, 640, 480, 10, 1000, L"None",
                 0);
        document.GetShowProperties().movie.loop = false;
    }
    SlideRecord& Slide() { return document.GetSlide(0); }
    std::unique_ptr<CreateShow> Build() {
        // The source holds pointers into this object's own document, so it is good only while this
        // object lives. The slides are added below from the document as it stands at this call; a
        // later change to Slide() does not reach the movie returned.
        source = ShowSource{&document.GetShowProperties(), &document.GetSlides()};
        auto builder = std::make_unique<CreateShow>(source, kPublishVideo);
        builder->Build();
        builder->AddAllSlides();
        return builder;
    }
    ShowSource source;
};

}  // namespace

TEST(PanPlan, FramesAndStepsPerPass) {
    // In each case frames * (passes - 1) + lastFrames gives back n, so a pan neither loses nor
    // gains frames by rounding: 7 * 1 + 3 = 10 in the third.
    struct Case {
        int n, passes;
        bool bounce;
        int extent, window;
        int frames, lastFrames;
        // Distance per frame. A bouncing pass travels extent - window, so 12800 / 5 = 2560. A
        // continuous pass travels the whole extent, except the last, which stops after extent -
        // window; ten frames are shared out by distance, 10 * 25600 / 38400 = 6.7, rounded up to
        // 7, leaving 3.
        double step, lastStep;
    } cases[] = {
        {15, 3, true, 25600, 12800, 5, 5, 2560, 2560},
        // Fewer frames than passes: the last pass carries them all.
        {2, 3, true, 25600, 12800, 0, 2, 0, 6400},
        {10, 2, false, 25600, 12800, 7, 3, 25600 / 7.0, 12800 / 3.0},
        // One pass over a picture exactly as long as its window: nothing to divide by.
        {12, 1, false, 12800, 12800, 12, 12, 12800 / 12.0, 0},
        // A pan shorter than a frame.
        {0, 1, false, 25600, 12800, 0, 0, 0, 0},
        // Rounding up must not leave the last pass a negative count.
        {3, 3, false, 12800, 12800, 1, 1, 12800, 0},
    };
    for (const Case& c : cases) {
        const PanPlan plan = PlanPan(c.n, c.passes, c.bounce, c.extent, c.window);
        EXPECT_EQ(plan.frames, c.frames) << c.n << " " << c.passes;
        EXPECT_EQ(plan.lastFrames, c.lastFrames) << c.n << " " << c.passes;
        EXPECT_NEAR(plan.step, c.step, 1e-9) << c.n << " " << c.passes;
        EXPECT_NEAR(plan.lastStep, c.lastStep, 1e-9) << c.n << " " << c.passes;
        EXPECT_TRUE(std::isfinite(plan.step) && std::isfinite(plan.lastStep));
    }
}

TEST(CameraMatrix, ScaleChangesGeometricallyAndNeverBelowTheMinimum) {
    const POINT a{6400, 4800}, b{9600, 4800}, g{6400, 4800};
    // Equal scales: a straight move in proportion to t.
    swf::FMatrix m = InterpolateCameraMatrix(a, 0.5, 1.0, 1.0, b, g, 1.0);
    EXPECT_EQ(m.scaleX, 0x10000);
    // The translation is the window's centre less the scale times the picture point shown there.
    // That point is 8000, midway between 6400 and 9600.
    EXPECT_EQ(m.translateX, 6400 - 8000);
    // Halfway from 1 to 4 the scale is 2, and the centre has moved by (1/2 - 1) / (1/4 - 1)
    // = 2/3 of the way.
    m = InterpolateCameraMatrix(a, 0.5, 1.0, 4.0, b, g, 1.0);
    EXPECT_EQ(m.scaleX, 0x20000);
    EXPECT_EQ(m.scaleY, 0x20000);
    // Two thirds of the 3200 to travel is 2133, so the point shown is 8533 and the translation is
    // 6400 - 2 * 8533 = -10666.
    EXPECT_EQ(m.translateX, 6400 - 2 * (6400 + 2133));
    // A raised scale keeps the translation.
    const swf::FMatrix raised = InterpolateCameraMatrix(a, 0.5, 1.0, 4.0, b, g, 3.0);
    EXPECT_EQ(raised.scaleX, 3 * 0x10000);
    EXPECT_EQ(raised.translateX, m.translateX);
}

TEST(CameraMatrix, RectanglesTurnByQuarterTurns) {
    RECT r{10, 20, 30, 60};
    RotateRectQuarterTurns(r, 100, 80, 1);
    // A clockwise turn in a picture 80 high maps (x, y) to (80 - y, x). The old bottom edge
    // becomes the left one and the old left edge the top, which keeps left < right and top <
    // bottom.
    EXPECT_EQ(r.left, 80 - 60);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 80 - 20);
    EXPECT_EQ(r.bottom, 30);
    // Three more turns (in an 80 x 100 picture now) bring it back.
    RotateRectQuarterTurns(r, 80, 100, 3);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 60);
}

TEST(MovingSlide, ABouncingPanRunsItsPassesBackAndForthFromTheRight) {
    OneSlide show(1280, 480);
    SlideMovement& move = show.Slide().movement;
    move.kind = kMovementPan;
    move.pan.panTime = 1500;
    move.pan.numberOfPans = 3;
    move.pan.bounce = true;
    move.pan.startSide = 1;
    const auto builder = show.Build();
    const auto sprites = Sprites(builder->Movie());
    ASSERT_EQ(sprites.size(), 1u);
    const auto events = movietest::Events(*sprites[0]);
    const auto moves = Kind(events, "move", 4);
    ASSERT_EQ(moves.size(), 15u);
    // The overhang of 12800 is covered in three passes of five steps of 2560, the first starting
    // from -12800. A turn repeats a position: 0 ends one pass and opens the next, and so does
    // -10240.
    const int expected[] = {-10240, -7680,  -5120,  -2560, 0,     0,     -2560, -5120,
                            -7680,  -10240, -10240, -7680, -5120, -2560, 0};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(moves[i].matrix.translateX, expected[i]) << i;
    EXPECT_TRUE(Kind(events, "place", 3).empty()) << "a bounce needs no second copy";
    const auto clip = Kind(events, "clip", 2);
    ASSERT_EQ(clip.size(), 1u);
    // The clip at depth 2 masks the layers up to depth 4, which takes in both the moving picture
    // and the depth 3 used by a second copy.
    EXPECT_EQ(clip[0].clipDepth, 4);
    EXPECT_EQ(sprites[0]->CountFrames(), 15);
    // On the root: the named instance, sent on by 1.5 s x 10 fps - 1 frames of its own.
    int named = 0;
    int sends = 0;
    for (const Event& e : movietest::Events(builder->Movie())) {
        named += e.kind == "place" && e.name == "__pzspr0";
        sends += e.kind == "action";
    }
    EXPECT_EQ(named, 1);
    // A lower bound, because the count takes in all the root's actions, not just those that drive
    // this sprite.
    EXPECT_GE(sends, 14);
}

TEST(MovingSlide, AContinuousPanOfAPictureAsWideAsItsWindowStaysPut) {
    OneSlide show(640, 480);
    show.Slide().movement.kind = kMovementPan;
    const auto builder = show.Build();
    const auto sprites = Sprites(builder->Movie());
    ASSERT_EQ(sprites.size(), 1u);
    const auto events = movietest::Events(*sprites[0]);
    // The last pass has 12800 - 12800 = 0 to travel. The second copy at depth 3 is placed even so,
    // since this pan does not bounce.
    for (const Event& e : Kind(events, "move", 4)) EXPECT_EQ(e.matrix.translateX, 0);
    ASSERT_EQ(Kind(events, "place", 3).size(), 1u);
}

TEST(MovingSlide, AZoomScalesGeometricallyAboutItsCentre) {
    OneSlide show(640, 480);
    SlideMovement& move = show.Slide().movement;
    move.kind = kMovementZoom;
    move.zoom.magnification = 2.0f;
    const auto builder = show.Build();
    const auto sprites = Sprites(builder->Movie());
    ASSERT_EQ(sprites.size(), 1u);
    const auto events = movietest::Events(*sprites[0]);
    const auto place = Kind(events, "place", 3);
    ASSERT_EQ(place.size(), 1u);
    EXPECT_EQ(place[0].matrix.scaleX, 0x10000);
    EXPECT_EQ(place[0].matrix.translateX, 0);
    // 10 frames of move; t = 0 is the placement, t = 0.1 ... 0.9 are moves.
    const auto moves = Kind(events, "move", 3);
    ASSERT_EQ(moves.size(), 9u);
    // Index 4 is t = 0.5, where the scale is 2 to the power 0.5. The scale is cut down to 16.16
    // while the translation is rounded to the nearest unit: 6400 - 9051 = -2651.
    EXPECT_EQ(moves[4].matrix.scaleX, int(std::sqrt(2.0) * 65536));
    EXPECT_EQ(moves[4].matrix.translateX, 6400 - int(6400 * std::sqrt(2.0) + 0.5));
    EXPECT_EQ(moves[4].matrix.translateY, 4800 - int(4800 * std::sqrt(2.0) + 0.5));
}

TEST(MovingSlide, AZoomedPictureIsRenderedAsTheMostZoomedViewNeedsAndNeverAboveItsOwnSize) {
    struct Case {
        int width, height;
        // At magnification 2 the closest view shows half the picture across 640 pixels, so 1280
        // bitmap pixels are wanted. The 2000-wide picture is reduced to that, giving 640 / 1280 =
        // 0x8000; the 320-wide one stays at 320, giving 0x20000.
        int placeScale;  // 16.16: window over the first view's width in bitmap pixels
    } cases[] = {{320, 240, 0x20000}, {640, 480, 0x10000}, {2000, 1500, 0x8000}};
    for (const Case& c : cases) {
        OneSlide show(c.width, c.height);
        SlideMovement& move = show.Slide().movement;
        move.kind = kMovementZoom;
        move.zoom.magnification = 2.0f;
        const auto builder = show.Build();
        const auto sprites = Sprites(builder->Movie());
        ASSERT_EQ(sprites.size(), 1u);
        const auto place = Kind(movietest::Events(*sprites[0]), "place", 3);
        ASSERT_EQ(place.size(), 1u);
        EXPECT_EQ(place[0].matrix.scaleX, c.placeScale) << c.width;
    }
}

TEST(MovingSlide, BordersDecorateTheSpriteAndBlankSlidesMakeNone) {
    struct Case {
        int border;
        bool decorated;
    } cases[] = {{FrameAndMatte::kNoBorder, false},
                 {FrameAndMatte::kCutMatte, false},  // the matte has no fill
                 {FrameAndMatte::kShadow, true},
                 {FrameAndMatte::kWhiteBorder, true}};
    for (const Case& c : cases) {
        OneSlide show(1280, 480);
        show.document.GetShowProperties().frameAndMatte.borderKind = BYTE(c.border);
        show.Slide().movement.kind = kMovementPan;
        const auto builder = show.Build();
        const auto sprites = Sprites(builder->Movie());
        ASSERT_EQ(sprites.size(), 1u);
        // Depth 1 lies beneath the clip at depth 2, so the decoration is drawn outside the mask.
        EXPECT_EQ(Kind(movietest::Events(*sprites[0]), "place", 1).size(), c.decorated ? 1u : 0u) << c.border;
    }
    OneSlide blank(640, 480);
    blank.Slide().movement.kind = kMovementZoom;
    blank.Slide().picture.pictureLess = true;
    // The temporary builder lives to the end of this statement, long enough for a test of
    // emptiness.
    EXPECT_TRUE(Sprites(blank.Build()->Movie()).empty());
}

TEST(MovingSlide, AShowOfMovingSlidesWritesTheFramesItCounts) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document,
             {scratch.Picture("a.jpg", 1280, 480, 0xFF0000), scratch.Picture("b.jpg", 640, 480, 0x00FF00),
              scratch.Picture("c.jpg", 640, 480, 0x0000FF)},
             640, 480, 12, 2000, L"Fade", 500);
    document.GetSlide(0).movement.kind = kMovementPan;
    document.GetSlide(1).movement.kind = kMovementZoom;
    document.GetSlide(1).movement.zoom.pauseBefore = 500;
    // The pause and the zoom together fill the slide's 2000 ms. At 12 fps that is 24 frames, and
    // the 500 ms fade is 6, so no duration here needs rounding.
    document.GetSlide(1).movement.zoom.zoomTime = 1500;
    document.GetSlide(0).SetDuration(2000);
    struct Quiet : BuildObserver {
    } observer;
    const auto out = scratch.Path("moving.swf");
    const std::uint32_t frames = CreateFlashMovie(document, out.wstring(), kPublishFile, observer);
    ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
    // The writer's own count must agree with the one worked out from the document, here across a
    // pan, a zoom, a still slide and the fades.
    EXPECT_EQ(frames, source.CountFrames());
}
