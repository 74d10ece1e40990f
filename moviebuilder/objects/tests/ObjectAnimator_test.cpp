/*
 * Checks how an entry plan and an exit plan become one object's key frames on a slide, and what
 * those key frames write into the movie. The first test steps a FlashDance by hand into a display
 * list; the others go through AddObjectAnimator and read back frames that a FlashSlideShow has
 * ended. Start times are in milliseconds and become frames at the slide's rate, so at 12 fps 500
 * ms are 6 frames.
 */
#include "moviebuilder/objects/ObjectAnimator.h"

#include <gtest/gtest.h>

#include "moviebuilder/movie/FlashDance.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/movie/tests/MovieInspect.h"

namespace {

// A fade of 12 frames (in: 1 to 0, out: 0 to 1).
EffectPlan Fade(unsigned startMs, unsigned mode, bool exit) {
    EffectPlan plan{startMs, mode, {}};
    ObjectPose a, b;
    a.fade = exit ? 0.0 : 1.0;
    b.fade = exit ? 1.0 : 0.0;
    b.offset = 12;
    plan.poses = {a, b};
    return plan;
}

std::vector<int> Frames(const FlashDance& dance) {
    std::vector<int> frames;
    for (const auto& k : dance.KeyFrames()) frames.push_back(k.frame);
    return frames;
}

TEST(ObjectAnimator, EntryHoldAndExitFollowTheSlide) {
    // 12 fps: transition 6 frames, display 36, next transition 12.
    const SlideFrames slide{12, 6, 36, 12};
    struct Case {
        const char* what;
        EffectPlan entry;
        EffectPlan exit;
        int delay;
        std::vector<int> frames;
    };
    // The frames count from the object's own first key frame, and delay is the number of slide
    // frames before it. In the first case the display ends at 6 + 36 = 42, one second earlier is
    // 30, and taking off the delay of 6 gives 24. Exit mode 1 counts the next transition in as
    // well: 6 + 36 + 12 - 6 = 48.
    const std::vector<Case> cases{
        // Entry right after the transition; exit starts 1 s before the slide ends.
        {"before the end", Fade(0, 0, false), Fade(1000, 0, true), 6, {0, 12, 24, 24, 36}},
        {"entry with the transition", Fade(0, 1, false), Fade(1000, 0, true), 0, {0, 12, 30, 30, 42}},
        {"exit after the end", Fade(0, 0, false), Fade(0, 1, true), 6, {0, 12, 48, 48, 60}},
        {"exit after the entry", Fade(0, 0, false), Fade(500, 2, true), 6, {0, 12, 18, 18, 30}},
        {"exit after the slide's start", Fade(0, 0, false), Fade(2000, 3, true), 6, {0, 12, 24, 24, 36}},
        // An exit that would start before the entry has ended holds for no frame.
        {"exit too early", Fade(1000, 0, false), Fade(3000, 0, true), 18, {0, 12, 12, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlashDance dance(1, 10000, 100, 100);
        ApplyObjectEffects(dance, c.entry, c.exit, slide);
        EXPECT_EQ(Frames(dance), c.frames);
        swf::FDisplayList list;
        // Steps within the delay must write nothing; the one after them places the object.
        for (int i = 0; i < c.delay; ++i) dance.Step(list);
        EXPECT_TRUE(list.Tags().empty());
        dance.Step(list);
        ASSERT_EQ(list.Tags().size(), 1u);
        EXPECT_EQ(movietest::Events(list)[0].kind, "place");
    }
}

TEST(ObjectAnimator, FadedInObjectEndsFullyOpaque) {
    FlashSlideShow movie(12, 6400, 4800);
    const SlideFrames slide{12, 0, 24, 0};
    EffectPlan none{0, 0, {ObjectPose{}}};
    AddObjectAnimator(movie, 1, 10000, 100, 100, Fade(0, 0, false), none, slide, 1.0);
    // Thirteen frames are needed because the last pose of the fade falls on frame 12, counted from
    // 0.
    for (int i = 0; i < 13; ++i) movie.ShowFrame();
    const auto events = movietest::FrameEvents(movie, 12);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "move");
    // A move without a colour transform keeps the earlier one in force, so the opaque end state
    // has to be written out; 256 is 1.0 in 8.8 fixed point.
    EXPECT_TRUE(events[0].hasColor);
    EXPECT_EQ(events[0].alphaMult, 256);
}

TEST(ObjectAnimator, EnlargedObjectIsScaledBack) {
    FlashSlideShow movie(12, 6400, 4800);
    EffectPlan none{0, 0, {ObjectPose{0, 1000, 1000}}};
    AddObjectAnimator(movie, 1, 10000, 300, 150, none, none, SlideFrames{12, 0, 12, 0}, 1.5);
    movie.ShowFrame();
    const auto events = movietest::FrameEvents(movie, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0].matrix.scaleX / 65536.0, 2.0 / 3.0, 1e-4);
    // Centred where the pose says: half of 300 x 2/3 is 100.
    EXPECT_NEAR(events[0].matrix.translateX, 900, 1);
}

}  // namespace
