/*
 * Checks the effect styles and the effect records that hold them. The EffectStyles tests ask a
 * style for its key frames, giving the object's rectangle, the whole frame, 12 frames a second and
 * whether the object is leaving. The DanceEffect tests load hand-made bytes of older builds, then
 * check equality, copying and a round trip for each registered graphic style.
 */
#include "content/TandGObj.h"

#include <gtest/gtest.h>

#include "content/TAGTextBox.h"
#include "content/tests/ArchiveTesting.h"

namespace {

const RECT kFrame{0, 0, 12000, 9000};

TEST(EffectStyles, RegistriesInDialogOrder) {
    // The order matters beyond the dialog, because effects are also built by index:
    // TAGGraphic::Effect(4) further down is Zoom.
    EXPECT_EQ(GraphicEffectRegistry().Names(),
              (std::vector<std::wstring>{L"None", L"Fade", L"Slide", L"Roll", L"Zoom"}));
    EXPECT_EQ(TextEffectRegistry().Names(), (std::vector<std::wstring>{L"None", L"Fade", L"Slide", L"Zoom"}));
    // An unknown name gives the number of styles, here 5, as its index, while Find falls back to
    // None instead of failing.
    EXPECT_EQ(GraphicEffectRegistry().IndexOf(L"Spin"), 5u);
    EXPECT_EQ(GraphicEffectRegistry().Find(L"Spin")->GetName(), L"None");
}

TEST(EffectStyles, FadeKeyFramesForEntryAndExit) {
    const RECT object{0, 4000, 4000, 5000};
    const EffectStyleFade fade;
    const DanceKeyFrames entry = fade.KeyFrames(object, kFrame, 12, false);
    // The lines below index into the list, so a wrong size has to stop the test here.
    ASSERT_EQ(entry.size(), 2u);
    EXPECT_EQ(entry[0].frame, 0);
    // A fade of 1.0 means fully gone and 0.0 fully visible, so an entry runs down and an exit runs
    // up.
    EXPECT_EQ(entry[0].fade, 1.0);
    EXPECT_EQ(entry[1].frame, 12);
    EXPECT_EQ(entry[1].fade, 0.0);
    const DanceKeyFrames exit = fade.KeyFrames(object, kFrame, 12, true);
    EXPECT_EQ(exit[0].fade, 0.0);
    EXPECT_EQ(exit[1].fade, 1.0);
    EXPECT_EQ(exit[1].frame, 12);
}

TEST(EffectStyles, SlideEntersFromBeyondTheFrame) {
    const RECT object{0, 4000, 4000, 5000};
    EffectStyleSlide slide;  // Left, Medium, no fade
    const DanceKeyFrames entry = slide.KeyFrames(object, kFrame, 12, false);
    ASSERT_EQ(entry.size(), 2u);
    // Key frames hold the object's centre, which rests at 2000, 4500. Moving left, it starts just
    // past the right edge: the frame's 12000 plus half the object's width, 2000, makes 14000.
    EXPECT_EQ(entry[0].x, 14000);
    EXPECT_EQ(entry[0].y, 4500);
    EXPECT_EQ(entry[0].fade, 0.0);
    EXPECT_EQ(entry[1].x, 2000);
    EXPECT_EQ(entry[1].frame, 12);  // one frame width at medium speed: 1.0 s

    const DanceKeyFrames exit = slide.KeyFrames(object, kFrame, 12, true);
    EXPECT_EQ(exit[0].x, 2000);
    EXPECT_EQ(exit[1].x, -2000);  // leaves through the left edge

    // With useTime set the duration replaces the speed: 500 ms at 12 frames a second ends on frame
    // 6.
    slide.useTime = true;
    slide.duration = 500;
    slide.fade = true;
    const DanceKeyFrames timed = slide.KeyFrames(object, kFrame, 12, false);
    EXPECT_EQ(timed[1].frame, 6);
    EXPECT_EQ(timed[0].fade, 1.0);
}

TEST(EffectStyles, RollTurnsAgainstItsDirection) {
    const RECT object{0, 4000, 4000, 5000};
    const struct {
        DWORD direction;
        bool negative;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        GERoll roll;
        roll.direction = c.direction;
        for (bool exit : {false, true}) {
            const DanceKeyFrames frames = roll.KeyFrames(object, kFrame, 12, exit);
            // The turned position is the first key frame of an entry but the last of an exit, and
            // the sign must be the same in both.
            const double start = exit ? frames[1].rotation : frames[0].rotation;
            EXPECT_EQ(start < 0, c.negative) << c.direction << exit;
            // A rotation of 0 would pass the sign check for the directions that expect no negative
            // turn, so it is ruled out separately.
            EXPECT_NE(start, 0.0);
        }
    }
}

TEST(EffectStyles, ZoomStartsAtTheAmountsScale) {
    const RECT object{0, 0, 100, 100};
    EffectStyleZoom zoom;
    EXPECT_EQ(zoom.KeyFrames(object, kFrame, 12, false)[0].scaleX, 0.0);
    // The amount is a percentage of full size, so 50 starts at a scale of 0.5.
    zoom.amount = 50;
    EXPECT_EQ(zoom.KeyFrames(object, kFrame, 12, false)[0].scaleY, 0.5);
    // No effect still yields one key frame, so callers do not get an empty list.
    EXPECT_EQ(EffectStyleNone().KeyFrames(object, kFrame, 12, true).size(), 1u);
}

TEST(DanceEffect, StoredSettingsByBuild) {
    // Fade: no duration before 3382.
    {
        // An effect is stored as its style's name, the start time and the start mode, followed by
        // the style's own settings.
        std::vector<BYTE> bytes;
        PutWide(bytes, L"Fade");
        PutU32(bytes, 0);
        PutU32(bytes, 1);
        TAGGraphic::Effect effect;
        std::size_t consumed = 0;
        // 3381 is the last build without the duration. That all bytes are used and no more shows
        // Load did not look for one, and the 1000 below is the value that stands in its absence.
        LoadFromBytes(bytes, effect, 3381, &consumed);
        EXPECT_EQ(consumed, bytes.size());
        ASSERT_NE(StyleSettings<EffectStyleFade>(effect.Style()), nullptr);
        EXPECT_EQ(StyleSettings<EffectStyleFade>(effect.Style())->duration, 1000u);
        EXPECT_EQ(effect.startMode, 1u);
    }
    // Slide: no fade byte before 3434.
    {
        std::vector<BYTE> bytes;
        PutWide(bytes, L"Slide");
        PutU32(bytes, 0);
        PutU32(bytes, 0);
        PutU32(bytes, 2);    // direction
        PutU32(bytes, 0);    // speed
        bytes.push_back(1);  // use time
        PutU32(bytes, 700);  // duration
        TAGGraphic::Effect effect;
        std::size_t consumed = 0;
        // The last build without the fade byte: the duration is the final field, and fade has to
        // come out false.
        LoadFromBytes(bytes, effect, 3433, &consumed);
        EXPECT_EQ(consumed, bytes.size());
        const auto* slide = StyleSettings<EffectStyleSlide>(effect.Style());
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(slide->direction, 2u);
        EXPECT_TRUE(slide->useTime);
        EXPECT_EQ(slide->duration, 700u);
        EXPECT_FALSE(slide->fade);
    }
}

TEST(DanceEffect, UnknownStyleIsNoneAndTextBoxesHaveNoRoll) {
    std::vector<BYTE> bytes;
    // Roll is registered for graphics but not for text, so to a text box's effect it is an unknown
    // name. The start time behind it must still be read.
    PutWide(bytes, L"Roll");
    PutU32(bytes, 100);
    PutU32(bytes, 0);
    TAGTextBox::Effect effect;
    LoadFromBytes(bytes, effect);
    EXPECT_EQ(effect.GetName(), L"None");
    EXPECT_EQ(effect.startTime, 100u);
}

TEST(DanceEffect, EqualityCopyAndRoundTrip) {
    TAGGraphic::Effect a(4), b(4);
    EXPECT_TRUE(a == b);
    b.startTime = 10;
    EXPECT_FALSE(a == b);
    // Index 4 is Zoom, so the settings pointer is not null here.
    StyleSettings<EffectStyleZoom>(a.Style())->amount = 40;
    TAGGraphic::Effect copy = a;
    // Changed after copying: the copy must keep 40, which fails if both effects share one style
    // object.
    StyleSettings<EffectStyleZoom>(a.Style())->amount = 60;
    EXPECT_EQ(StyleSettings<EffectStyleZoom>(copy.Style())->amount, 40u);
    for (std::size_t i = 0; i < GraphicEffectRegistry().Size(); ++i) {
        TAGGraphic::Effect effect(i);
        effect.startTime = 250;
        effect.startMode = 2;
        std::vector<BYTE> first, second;
        // The index, 250 and 2 give each style a start time and mode of its own, and both equality
        // and the stored bytes must survive.
        EXPECT_TRUE(RoundTrip(effect, &first, &second) == effect) << i;
        EXPECT_EQ(first, second) << i;
    }
}

}  // namespace
