#include "dialogs/slide/PageTransitionProperties.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QtTest/QTest>

#include "controls/tests/KeyboardWalk.h"
#include "dialogs/slide/tests/FakeSlideSheet.h"
#include "platform/swfplayer/Player.h"
#include "support/StringConvert.h"

namespace {

enum class Shown { kFirstSlide, kLaterSlide, kMasterSlide };

struct TransitionPage {
    explicit TransitionPage(Shown shown, int transitionMs = 500) {
        SlideRecord slide = sheet.SlideOf(sheet.MakePicture(400, 300), 400, 300);
        slide.GetTransition().SetDuration(transitionMs);
        WinBitmap thumbnail;
        MakeThumbnail(slide, thumbnail);
        sheet.Show(slide);
        if (shown == Shown::kLaterSlide) {
            sheet.previous = std::make_unique<SlideRecord>(sheet.SlideOf(sheet.MakePicture(300, 300, "p.png"), 300, 300));
            WinBitmap picture;
            MakeThumbnail(*sheet.previous, picture);
        }
        sheet.master = shown == Shown::kMasterSlide;
        page.show();
        page.EnsureInitialized();
    }
    bool Built() {
        return QTest::qWaitFor([this] { return !page.IsBuilding(); }, 30000);
    }

    FakeSlideSheet sheet;
    CPageTransitionProperties page{&sheet};
};

QImage FrameOf(swfplayer::Player& player, int frame) {
    player.GotoFrame(frame, false);
    QImage image(player.ViewSize(), QImage::Format_ARGB32_Premultiplied);
    player.Render(image);
    return image;
}

}  // namespace

TEST(PageTransitionProperties, ThePreviewIsASquareThirtyFrameMovieThatHoldsTheEndPictureASecond) {
    for (Shown shown : {Shown::kFirstSlide, Shown::kLaterSlide}) {
        TransitionPage transition(shown);
        transition.page.OnSetActive();
        ASSERT_TRUE(transition.Built());
        ASSERT_EQ(transition.page.PreviewError(), L"");
        EXPECT_EQ(transition.page.PreviewHasFrom(), shown != Shown::kFirstSlide);

        swfplayer::Player player;
        player.Load(WideToUtf8(transition.page.PreviewPath()));
        EXPECT_EQ(player.FrameRate(), 30.0f);
        EXPECT_EQ(player.MovieSize(), QSize(CPageTransitionProperties::kPreviewSide, CPageTransitionProperties::kPreviewSide));
        const int last = player.FrameCount() - 1;
        // A cut frame (with a previous picture), 15 frames of transition, the end frame and 30 more.
        EXPECT_EQ(player.FrameCount(), (shown == Shown::kFirstSlide ? 0 : 1) + 15 + 1 + 30);
        const QImage end = FrameOf(player, last);
        EXPECT_EQ(FrameOf(player, last - 30), end);
        // The slide's picture (red on its left) ends the movie, fitted within the square.
        if (shown == Shown::kLaterSlide) {
            EXPECT_GE(end.pixelColor(50, 100).red(), 240);
            EXPECT_LT(end.pixelColor(50, 100).blue(), 24);
        }
    }
}

TEST(PageTransitionProperties, ASpeedUnderATenthOfASecondIsPreviewedAsOneSecond) {
    TransitionPage transition(Shown::kFirstSlide, 50);
    transition.page.OnSetActive();
    EXPECT_EQ(transition.page.Seconds(), 1.0);
    EXPECT_EQ(transition.page.Transition().GetDuration(), 1000u);
    ASSERT_TRUE(transition.Built());
}

TEST(PageTransitionProperties, ChoosingTheSameEntryKeepsTheTransitionAndAnotherIsSaved) {
    TransitionPage transition(Shown::kLaterSlide);
    transition.page.OnSetActive();
    const SlideTransition* kept = &transition.page.Transition();
    transition.page.ChooseTransition(GetTransitionIndex(*kept));
    EXPECT_EQ(&transition.page.Transition(), kept);
    SlideRecord target = transition.sheet.loaded;
    EXPECT_FALSE(transition.page.SaveToSlide(target, true));

    transition.page.ChooseTransition(GetTransitionIndexByName(L"Push"));
    ASSERT_TRUE(transition.Built());
    ASSERT_TRUE(transition.page.OnKillActive());
    EXPECT_EQ(std::wstring(transition.sheet.working.GetTransition().GetName()), L"Push");
    EXPECT_EQ(transition.sheet.working.GetTransition().GetDuration(), 500u);
}

TEST(PageTransitionProperties, APreviewThatCannotBeBuiltSaysWhyAndLeavesThePageUsable) {
    TransitionPage transition(Shown::kLaterSlide);
    transition.sheet.previous->thumbnail.Bytes() = {0xFF, 0xD8, 0x00, 0x01};
    transition.page.OnSetActive();
    ASSERT_TRUE(transition.Built());
    EXPECT_NE(transition.page.PreviewError(), L"");
    transition.page.ChooseTransition(GetTransitionIndexByName(L"Fade"));
    ASSERT_TRUE(transition.Built());
    EXPECT_TRUE(transition.page.OnKillActive());
    EXPECT_EQ(std::wstring(transition.sheet.working.GetTransition().GetName()), L"Fade");
}

TEST(PageTransitionProperties, SlidesWithoutStoredThumbnailsPreviewFromTheirOwnPictures) {
    TransitionPage transition(Shown::kLaterSlide);
    transition.sheet.previous->thumbnail = JpegBitmap();
    transition.sheet.loaded.thumbnail = JpegBitmap();
    transition.page.OnSetActive();
    ASSERT_TRUE(transition.Built());
    ASSERT_EQ(transition.page.PreviewError(), L"");
    EXPECT_TRUE(transition.page.PreviewHasFrom());

    swfplayer::Player player;
    player.Load(WideToUtf8(transition.page.PreviewPath()));
    // The slide's picture, red on its left, ends the movie.
    const QImage end = FrameOf(player, player.FrameCount() - 1);
    EXPECT_GE(end.pixelColor(50, 100).red(), 240);
    EXPECT_LT(end.pixelColor(50, 100).blue(), 24);
}

TEST(PageTransitionProperties, EveryControlIsNamedAndReachedByTab) {
    TransitionPage transition(Shown::kFirstSlide);
    transition.page.OnSetActive();
    EXPECT_EQ(UnnamedTabStops(&transition.page), std::vector<std::string>{});
    ASSERT_TRUE(transition.Built());
}
