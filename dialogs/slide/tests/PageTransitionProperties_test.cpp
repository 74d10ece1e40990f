/*
 * Exercises the slide sheet's transition page: the preview movie it builds, the options page it
 * swaps in and what it saves. A test makes a TransitionPage, whose fake sheet supplies the loaded
 * slide and perhaps a previous one, and activates the page with OnSetActive. Changes to those
 * slides are made before that call. Builds finish in the background, so a test waits with Built
 * before it reads the movie or its error. OnKillActive then stores the chosen transition in the
 * sheet's working slide, where the saving tests look for it.
 */
#include "dialogs/slide/PageTransitionProperties.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/slide/tests/FakeSlideSheet.h"
#include "dialogs/transitions/DlgTransition.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/Player.h"
#include "support/AppPaths.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Of these, kLaterSlide is the one that gives the sheet a previous slide, and with it a picture
// for the preview to start from.
enum class Shown { kFirstSlide, kLaterSlide, kMasterSlide };

struct TransitionPage {
    explicit TransitionPage(Shown shown, int transitionMs = 500) {
        SlideRecord slide = sheet.SlideOf(sheet.MakePicture(400, 300), 400, 300);
        slide.GetTransition().SetDuration(transitionMs);
        WinBitmap thumbnail;
        // The thumbnail is made before Show, so the slide the sheet receives already has one. A
        // test that wants a slide without a thumbnail clears it afterwards.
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
    // Runs the event loop until the page stops building, for at most 30 seconds. True means that
    // no build is running, not that one succeeded: a failed build also ends here, so callers check
    // PreviewError separately.
    bool Built() {
        return QTest::qWaitFor([this] { return !page.IsBuilding(); }, 30000);
    }
    // The transition's options page in the options place; null when the place is empty.
    CDlgTransition* Options() {
        return qobject_cast<CDlgTransition*>(GetDlgItem(&page, CPageTransitionProperties::kOptionsPlaceId));
    }

    // Declared before the page, which keeps a pointer to it, so the sheet is built first and
    // destroyed last.
    FakeSlideSheet sheet;
    CPageTransitionProperties page{&sheet};
};

// Frames count from 0, so the last one is FrameCount() - 1. The image takes the player's view
// size, so a movie must be loaded first.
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
        player.Load(NativePath(transition.page.PreviewPath()));
        EXPECT_EQ(player.FrameRate(), 30.0f);
        EXPECT_EQ(player.MovieSize(), QSize(CPageTransitionProperties::kPreviewSide, CPageTransitionProperties::kPreviewSide));
        // The default 500 ms at 30 frames a second gives the 15 transition frames. The whole movie
        // is then 46 frames for a first slide and 47 for a later one.
        const int last = player.FrameCount() - 1;
        // A cut frame (with a previous picture), 15 frames of transition, the end frame and 30 more.
        EXPECT_EQ(player.FrameCount(), (shown == Shown::kFirstSlide ? 0 : 1) + 15 + 1 + 30);
        // In the 46 frame movie, last is 45 and last - 30 is 15, the end frame right after
        // transition frames 0 to 14. Equal images there mean the picture has already settled when
        // the extra second begins.
        const QImage end = FrameOf(player, last);
        EXPECT_EQ(FrameOf(player, last - 30), end);
        // The cut shows the previous slide's picture (red on its left too) over the background.
        if (shown == Shown::kLaterSlide) {
            const QImage cut = FrameOf(player, 0);
            // Thumbnails are JPEG bitmaps, whose colours are not exact, so the channels are held
            // to limits instead of to pure red.
            EXPECT_GE(cut.pixelColor(50, 100).red(), 240);
            EXPECT_LT(cut.pixelColor(50, 100).blue(), 24);
        }
        // The slide's picture (red on its left) ends the movie, fitted within the square,
        // the first slide's too.
        EXPECT_GE(end.pixelColor(50, 100).red(), 240);
        EXPECT_LT(end.pixelColor(50, 100).blue(), 24);
    }
}

TEST(PageTransitionProperties, ThePreviewReadsAsThirtyFramesASecondAtThePreviewsSizeElsewhereToo) {
    TransitionPage transition(Shown::kLaterSlide);
    transition.page.OnSetActive();
    ASSERT_TRUE(transition.Built());
    ASSERT_EQ(transition.page.PreviewError(), L"");

    QProcess info;
    // Reads the movie with a separate program, so a mistake shared by the page and the player used
    // in the other tests would still show up here.
    info.start(QString::fromUtf8(SWFINFO), {QString::fromStdWString(transition.page.PreviewPath())});
    ASSERT_TRUE(info.waitForFinished(30000));
    ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    // The header is the first line of output, as JSON. A line that does not parse gives an empty
    // object whose values read as 0, so the checks below fail instead of crashing.
    const QJsonObject header = QJsonDocument::fromJson(info.readLine()).object();
    EXPECT_EQ(header.value("frameRate").toDouble(), 30.0);
    EXPECT_EQ(header.value("width").toDouble(), CPageTransitionProperties::kPreviewSide);
    EXPECT_EQ(header.value("height").toDouble(), CPageTransitionProperties::kPreviewSide);
}

TEST(PageTransitionProperties, ASpeedUnderATenthOfASecondIsPreviewedAsOneSecond) {
    TransitionPage transition(Shown::kFirstSlide, 50);
    transition.page.OnSetActive();
    EXPECT_EQ(transition.page.Seconds(), 1.0);
    // The stored duration has to change along with the displayed seconds: 50 ms is under the 100
    // ms limit, so both become one second.
    EXPECT_EQ(transition.page.Transition().GetDuration(), 1000u);
    ASSERT_TRUE(transition.Built());
}

TEST(PageTransitionProperties, ChoosingTheSameEntryKeepsTheTransitionAndAnotherIsSaved) {
    TransitionPage transition(Shown::kLaterSlide);
    transition.page.OnSetActive();
    // The address is kept, not a copy, because choosing the current entry must leave the very same
    // object in place, along with any options set on it. It is not used after Push is chosen,
    // which replaces that object.
    const SlideTransition* kept = &transition.page.Transition();
    transition.page.ChooseTransition(GetTransitionIndex(*kept));
    EXPECT_EQ(&transition.page.Transition(), kept);
    SlideRecord target = transition.sheet.loaded;
    // False reports that the slide was left as it was, since the page's transition has not
    // changed.
    EXPECT_FALSE(transition.page.SaveToSlide(target, true));

    transition.page.ChooseTransition(GetTransitionIndexByName(L"Push"));
    ASSERT_TRUE(transition.Built());
    ASSERT_TRUE(transition.page.OnKillActive());
    EXPECT_EQ(std::wstring(transition.sheet.working.GetTransition().GetName()), L"Push");
    // The new transition takes over the old one's duration, so changing the kind does not reset
    // the speed.
    EXPECT_EQ(transition.sheet.working.GetTransition().GetDuration(), 500u);
}

TEST(PageTransitionProperties, APreviewThatCannotBeBuiltSaysWhyAndLeavesThePageUsable) {
    TransitionPage transition(Shown::kLaterSlide);
    // These bytes open with the JPEG start marker but hold no picture, so the build fails on the
    // previous slide. They replace the thumbnail made in the constructor and must be in place
    // before the page is activated.
    transition.sheet.previous->thumbnail.Bytes() = {0xFF, 0xD8, 0x00, 0x01};
    transition.page.OnSetActive();
    ASSERT_TRUE(transition.Built());
    EXPECT_NE(transition.page.PreviewError(), L"");
    // A failed preview must not block a further choice or, below, leaving the page with that
    // choice saved.
    transition.page.ChooseTransition(GetTransitionIndexByName(L"Fade"));
    ASSERT_TRUE(transition.Built());
    EXPECT_TRUE(transition.page.OnKillActive());
    EXPECT_EQ(std::wstring(transition.sheet.working.GetTransition().GetName()), L"Fade");
}

TEST(PageTransitionProperties, SlidesWithoutStoredThumbnailsPreviewFromTheirOwnPictures) {
    TransitionPage transition(Shown::kLaterSlide);
    // An empty bitmap discards the thumbnail made in the constructor, for both slides, so the
    // preview has to fall back on their pictures.
    transition.sheet.previous->thumbnail = JpegBitmap();
    transition.sheet.loaded.thumbnail = JpegBitmap();
    transition.page.OnSetActive();
    ASSERT_TRUE(transition.Built());
    ASSERT_EQ(transition.page.PreviewError(), L"");
    EXPECT_TRUE(transition.page.PreviewHasFrom());

    swfplayer::Player player;
    player.Load(NativePath(transition.page.PreviewPath()));
    // The slide's picture, red on its left, ends the movie.
    const QImage end = FrameOf(player, player.FrameCount() - 1);
    EXPECT_GE(end.pixelColor(50, 100).red(), 240);
    EXPECT_LT(end.pixelColor(50, 100).blue(), 24);
}

TEST(PageTransitionProperties, EveryControlIsNamedAndReachedByTab) {
    TransitionPage transition(Shown::kFirstSlide);
    transition.page.OnSetActive();
    // Checked before waiting for the build, so the controls must be named and reachable from the
    // moment the page is activated.
    EXPECT_EQ(UnnamedTabStops(&transition.page), std::vector<std::string>{});
    ASSERT_TRUE(transition.Built());
}

TEST(PageTransitionProperties, EachKindShowsItsOwnOptionsPageOrNone) {
    TransitionPage transition(Shown::kFirstSlide);
    auto window = CreateTransitionByName(L"Window");
    // Set before the transition is moved into the slide. The cast to a reference throws if the
    // name produced another kind, so a wrong object cannot slip through.
    dynamic_cast<WindowTransition&>(*window).shape = WindowTransition::kEye;
    transition.sheet.loaded.SetTransition(std::move(window));
    transition.page.OnSetActive();
    // The loaded transition's own options, shown on its page.
    ASSERT_NE(transition.Options(), nullptr);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(GetDlgItem(transition.Options(), 1027))->isChecked());

    struct Case {
        const wchar_t* kind;
        bool options;
    } cases[] = {{L"Push", true}, {L"Fade", false}, {L"Blinds", true}, {L"None", false}, {L"Cube", true}};
    // Starting from Window, the order covers a page replaced by another (Window to Push), a page
    // removed (Push to Fade) and a page added where there was none (Fade to Blinds).
    for (const auto& [kind, hasOptions] : cases) {
        transition.page.ChooseTransition(GetTransitionIndexByName(kind));
        // Looked up again after each choice, because a pointer from the previous round refers to
        // an options page that has been replaced.
        CDlgTransition* options = transition.Options();
        if (!hasOptions) {
            EXPECT_EQ(options, nullptr) << kind;
            continue;
        }
        ASSERT_NE(options, nullptr) << kind;
        // Same address, not just equal values: the options page edits the page's own transition,
        // so a change needs no copying back.
        EXPECT_EQ(&options->Transition(), &transition.page.Transition()) << kind;
        EXPECT_TRUE(options->isVisible()) << kind;
        // One page at a time: the previous kind's is gone.
        EXPECT_EQ(transition.page.findChildren<CDlgTransition*>().size(), 1u) << kind;
        EXPECT_EQ(UnnamedTabStops(&transition.page), std::vector<std::string>{}) << kind;
    }
    ASSERT_TRUE(transition.Built());
}

TEST(PageTransitionProperties, AnOptionChangeRebuildsThePreviewAndIsSaved) {
    TransitionPage transition(Shown::kLaterSlide);
    transition.page.OnSetActive();
    transition.page.ChooseTransition(GetTransitionIndexByName(L"Push"));
    ASSERT_TRUE(transition.Built());
    const std::wstring before = transition.page.PreviewPath();

    // Attached before the click, so the signal cannot be missed. The build has to be under way as
    // soon as click returns, while the signal comes later.
    QSignalSpy shown(&transition.page, &CPageTransitionProperties::previewShown);
    qobject_cast<QAbstractButton*>(GetDlgItem(transition.Options(), 1025))->click();  // "Down"
    EXPECT_TRUE(transition.page.IsBuilding());
    ASSERT_TRUE(shown.wait(30000));
    // A rebuilt preview goes to a new file, so a changed path shows that this is not the earlier
    // movie.
    EXPECT_NE(transition.page.PreviewPath(), before);

    ASSERT_TRUE(transition.page.OnKillActive());
    const auto& saved = dynamic_cast<const PushTransition&>(transition.sheet.working.GetTransition());
    EXPECT_EQ(saved.direction, PushTransition::kDown);
}

TEST(PageTransitionProperties, ATypedOptionNotYetTakenIsReadBackBeforeSaving) {
    // Typing 5 is accepted and saved. Typing 21 is refused with one message, the page stays open
    // and the transition keeps the 10 slats it had.
    struct Case {
        const char* typed;
        bool saved;
        DWORD slats;  // in the working slide afterwards
    } cases[] = {{"5", true, 5}, {"21", false, 10}};
    for (const Case& c : cases) {
        std::vector<std::wstring> messages;
        // Collects the text and answers OK, so no real box waits for a user. The handler refers to
        // the local messages list, so the previous handler is put back before that list goes out
        // of scope.
        MessageBoxHandler previous = SetMessageBoxHandler([&messages](const std::wstring& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        TransitionPage transition(Shown::kFirstSlide);
        transition.page.OnSetActive();
        transition.page.ChooseTransition(GetTransitionIndexByName(L"Blinds"));
        ASSERT_TRUE(transition.Built());
        auto* slats = qobject_cast<QLineEdit*>(GetDlgItem(transition.Options(), CDlgTransition::kNumberId));
        // The text is still pending in the field at this point, so OnKillActive has to read it
        // itself and return false if it is out of range.
        slats->setText(QString::fromLatin1(c.typed));
        // Left at once, before the typing pause has passed.
        EXPECT_EQ(transition.page.OnKillActive(), c.saved) << c.typed;
        SetMessageBoxHandler(previous);
        EXPECT_EQ(messages.size(), c.saved ? 0u : 1u) << c.typed;
        if (c.saved) {
            // The cast throws on another kind of transition, and the working slide is sure to hold
            // Blinds just when the save went through.
            const auto& saved = dynamic_cast<const BlindsTransition&>(transition.sheet.working.GetTransition());
            EXPECT_EQ(saved.slats, c.slats) << c.typed;
        }
        EXPECT_EQ(dynamic_cast<const BlindsTransition&>(transition.page.Transition()).slats, c.slats) << c.typed;
    }
}

// A preview being built when the page goes leaves no file behind, nor does a shown one.
TEST(PageTransitionProperties, NothingIsLeftInTheTemporaryFolder) {
    QTemporaryDir temporary;
    // The temporary folder is shared by the whole program, so the old value is copied here and put
    // back at the end for later tests.
    const std::wstring kept = TempFolder;
    SetTempFolder(FromNativePath(temporary.path().toStdString()));
    // The first round destroys the page without waiting for its build, the second after the
    // preview is finished. The inner block ends the page's life before the folder is checked.
    for (bool waitForThePreview : {false, true}) {
        {
            TransitionPage transition(Shown::kFirstSlide);
            transition.page.OnSetActive();
            if (waitForThePreview) {
                ASSERT_TRUE(transition.Built());
            }
        }
        EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << waitForThePreview;
    }
    SetTempFolder(kept);
}
