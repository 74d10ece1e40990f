/*
 * Checks the tags an animator writes when it is stepped once per frame. Each test builds key
 * frames, steps the animator into a fresh display list and reads the result back as events.
 * Together they cover timing, delays and holds, joining two animators, fading, and the position,
 * rotation and scale in the matrix.
 */
#include <gtest/gtest.h>

#include "moviebuilder/movie/FlashDance.h"
#include "moviebuilder/movie/tests/MovieInspect.h"

using movietest::Event;

namespace {

// Only x, fade and scale vary between tests; y is fixed, and rotation keeps its default unless a
// test sets it.
DanceKeyFrame Pose(int x, double fade = 0.0, double scale = 1.0) {
    DanceKeyFrame k;
    k.x = x;
    k.y = 1000;
    k.fade = fade;
    k.scaleX = k.scaleY = scale;
    return k;
}

// Steps the animator `frames` times, each step followed by a ShowFrame, and returns the
// event kinds per frame ("place", "move", "remove", "" for nothing).
std::vector<std::string> StepFrames(FlashDance& dance, swf::FDisplayList& list, int frames) {
    // The list must be empty at the start, since step i is read back as frame i. Only the first
    // event of a frame is reported.
    std::vector<std::string> kinds;
    for (int i = 0; i < frames; ++i) {
        dance.Step(list);
        list.ShowFrame();
        const auto events = movietest::FrameEvents(list, i);
        kinds.push_back(events.empty() ? "" : events.front().kind);
    }
    return kinds;
}

}  // namespace

TEST(FlashDance, KeyFramesTwoApartRepeatThePoseThenRemove) {
    // The arguments are the character id 7, the depth 30 and the size 200 by 100, as the checks
    // below show.
    FlashDance dance(7, 30, 200, 100);
    dance.AddKeyFrame(Pose(1000), 5);  // the first key frame is frame 0 whatever the offset
    dance.AddKeyFrame(Pose(3000), 2);
    swf::FDisplayList list;
    EXPECT_EQ(StepFrames(dance, list, 4), (std::vector<std::string>{"place", "move", "move", "remove"}));
    // Centred on x: translation x - width / 2.
    EXPECT_EQ(movietest::FrameEvents(list, 0)[0].matrix.translateX, 1000 - 100);
    EXPECT_EQ(movietest::FrameEvents(list, 1)[0].matrix.translateX, 1000 - 100);  // t = 0
    // The second key frame lies at frame 2, where its own pose is reached; the remove follows one
    // frame later.
    EXPECT_EQ(movietest::FrameEvents(list, 2)[0].matrix.translateX, 3000 - 100);
    EXPECT_EQ(movietest::FrameEvents(list, 0)[0].depth, 30);
    EXPECT_EQ(movietest::FrameEvents(list, 0)[0].id, 7);
}

TEST(FlashDance, AdjacentKeyFramesAndADelay) {
    FlashDance dance(1, 2, 100, 100);
    dance.AddKeyFrame(Pose(0), 0);
    dance.AddKeyFrame(Pose(500), 1);
    dance.SetDelay(3);
    swf::FDisplayList list;
    // Three empty frames come from the delay, then the key frames at 0 and 1 land on frames 3 and
    // 4, with no frame in between to interpolate.
    EXPECT_EQ(StepFrames(dance, list, 6), (std::vector<std::string>{"", "", "", "place", "move", "remove"}));
}

TEST(FlashDance, HoldsOfTheSamePoseCostNoTags) {
    FlashDance dance(1, 2, 100, 100);
    dance.AddKeyFrame(Pose(0), 0);
    dance.Hold(10);
    EXPECT_EQ(dance.GetLastFrame(), 10);
    dance.Hold(0);
    // Hold(10) adds a second key frame with the same pose at frame 10, while Hold(0) adds none, so
    // the count stays at two.
    EXPECT_EQ(dance.KeyFrames().size(), 2u);
    swf::FDisplayList list;
    const auto kinds = StepFrames(dance, list, 12);
    EXPECT_EQ(kinds[0], "place");
    for (int i = 1; i < 10; ++i) EXPECT_EQ(kinds[std::size_t(i)], "") << i;
    // The key frame that ends the hold still writes a move, although the pose is unchanged.
    EXPECT_EQ(kinds[10], "move");
    EXPECT_EQ(kinds[11], "remove");
}

TEST(FlashDance, AppendAfterAHoldOfZeroUsesThisAnimatorsKeyFrame) {
    FlashDance entry(1, 2, 100, 100), exit(1, 2, 100, 100);
    entry.AddKeyFrame(Pose(0), 0);
    entry.AddKeyFrame(Pose(100), 2);
    exit.AddKeyFrame(Pose(900), 0);
    exit.AddKeyFrame(Pose(1200), 2);
    entry.Hold(0);
    entry.Append(exit);
    ASSERT_EQ(entry.KeyFrames().size(), 4u);
    // The appended key frames are shifted by the last frame of entry, which is 2: 0 and 2 become 2
    // and 4.
    EXPECT_EQ(entry.KeyFrames()[2].frame, 2);
    EXPECT_EQ(entry.KeyFrames()[3].frame, 4);
    swf::FDisplayList list;
    StepFrames(entry, list, 5);
    // Two key frames now share frame 2, and the one from entry must win: x = 100 less half the
    // width gives 50, not the 850 of exit.
    EXPECT_EQ(movietest::FrameEvents(list, 2)[0].matrix.translateX, 100 - 50);
}

TEST(FlashDance, FadeGivesTheAlphaMultiplierAndAFadedInPoseEndsOpaque) {
    FlashDance dance(1, 2, 100, 100);
    dance.AddKeyFrame(Pose(0, 1.0), 0);
    dance.AddKeyFrame(Pose(0, 0.5), 1);
    dance.AddKeyFrame(Pose(0, 0.0), 1);
    dance.Hold(3);
    swf::FDisplayList list;
    StepFrames(dance, list, 4);
    const Event f0 = movietest::FrameEvents(list, 0)[0], f1 = movietest::FrameEvents(list, 1)[0],
                f2 = movietest::FrameEvents(list, 2)[0];
    EXPECT_TRUE(f0.hasColor);
    EXPECT_EQ(f0.alphaMult, 0);
    // The multiplier is 256 times the visible share, so a fade of 0.5 gives 128 and a full fade
    // gives 0.
    EXPECT_EQ(f1.alphaMult, 128);
    // The visible pose after a faded one carries the identity transform; otherwise the
    // player would keep alpha 128.
    EXPECT_TRUE(f2.hasColor);
    EXPECT_EQ(f2.alphaMult, 256);
}

TEST(FlashDance, AVisiblePlacementCarriesNoColourTransform) {
    FlashDance dance(1, 2, 100, 100);
    dance.AddKeyFrame(Pose(0), 0);
    dance.AddKeyFrame(Pose(300), 3);
    swf::FDisplayList list;
    StepFrames(dance, list, 3);
    EXPECT_FALSE(movietest::FrameEvents(list, 0)[0].hasColor);
    EXPECT_FALSE(movietest::FrameEvents(list, 2)[0].hasColor);
    // t = (c - p - 1) / (q - p - 1): frame 2 of 0..3 is halfway.
    EXPECT_EQ(movietest::FrameEvents(list, 2)[0].matrix.translateX, 150 - 50);
}

TEST(FlashDance, RotationTurnsAboutTheCentre) {
    FlashDance dance(1, 2, 200, 100);
    DanceKeyFrame k = Pose(1000);
    // Half a turn also flips the sign of the scale, because the cosine of 180 degrees is -1, or
    // -65536 in fixed point. The checks allow a small rounding error.
    k.rotation = 3.14159265358979323846;  // half a turn
    dance.AddKeyFrame(k, 0);
    swf::FDisplayList list;
    dance.Step(list);
    const Event e = movietest::Events(list)[0];
    // (-100, -50) turned by 180 degrees is (100, 50); then moved to the centre.
    EXPECT_NEAR(e.matrix.translateX, 1100, 1);
    EXPECT_NEAR(e.matrix.translateY, 1050, 1);
    EXPECT_NEAR(e.matrix.scaleX, -65536, 2);
}

TEST(FlashDance, ScaleAllMultipliesEveryScale) {
    FlashDance dance(1, 2, 100, 100);
    dance.AddKeyFrame(Pose(0, 0.0, 1.5), 0);
    // Scaling by the inverse should bring 1.5 back to 1, compared with the small tolerance that
    // floating point needs.
    dance.ScaleAll(1.0 / 1.5);
    EXPECT_DOUBLE_EQ(dance.KeyFrames()[0].scaleX, 1.0);
}
