// The preview window over a show of blank slides built for real: the time and slide it
// shows, the controller commands, a rebuild after Properties... and its temporary movie.
// The player is stepped by the test, tick by tick, so nothing depends on the clock.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>

#include <unistd.h>

#include <string>
#include <filesystem>

#include "controls/ControlId.h"
#include "controls/playpanel/FlashPlayPanel.h"
#include "document/DocumentUi.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "platform/swfplayer/movie/Error.h"
#include "publish/dialogs/DlgPreviewShow.h"
#include "support/AppPaths.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

// Frames are split by the rate: 1829 at 12 is 152 seconds and 5 frames, shown as 02:32:05. Frame
// 719 is the last before the minute turns, with 59 seconds and 11 frames.
TEST(DlgPreviewShow, TimeIsMinutesSecondsAndFrames) {
    const struct {
        long frame;
        int rate;
        const wchar_t* text;
    } cases[] = {
        {1829, 12, L"02:32:05"}, {0, 12, L"00:00:00"}, {719, 12, L"00:59:11"},
        {720, 12, L"01:00:00"},  {30, 30, L"00:01:00"}, {7, 1, L"00:07:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(CDlgPreviewShow::FormatTime(c.frame, c.rate), c.text) << c.frame;
}

// The show properties sheet answered with a new frame rate.
class FrameRateUi : public DocumentUi {
  public:
    // The rate is changed whatever the answer is, so a refused sheet also shows whether the caller
    // drops the altered working copy.
    bool RunShowProperties(CTrevoltDoc&, ShowProperties& working, int page) override {
        shownPage = page;
        working.movie.frameRate = 24;
        return answer;
    }
    bool answer = true;
    int shownPage = 0;
};

// Builds a new show of three slides and a preview over it. SetUp ends with the movie already
// built, so a test can start ticking at once.
class DlgPreviewShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path temp = fs::temp_directory_path() / ("preview_show_" + std::to_string(::getpid()));
        fs::remove_all(temp);
        fs::create_directories(temp);
        // Set before Initialize, so the temporary movie is written to this folder.
        SetTempFolder(FromNativePath(temp.string()));
        doc_.SetUi(&ui_);
        doc_.OnNewDocument();
        // Three slides give StepSlide somewhere to go from the first one.
        for (int i = 0; i < 3; ++i)
            doc_.InsertSlideFromPicture(L"", doc_.GetShowProperties().masterSlide, i);
        ASSERT_TRUE(dialog_.Initialize());
    }
    swfplayer::FlashControl& Control() { return dialog_.Panel().Control().Control(); }
    // Steps the player itself, then calls OnTimer once so that the labels catch up with the frame
    // reached.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) dialog_.Panel().Control().GetPlayer().Step();
        dialog_.OnTimer();
    }
    // Ticks until the movie stands on a slide (it may open with a preloader).
    void UntilFirstSlide() {
        // The limit of 100 ticks turns a movie that never reaches its first slide into a failure,
        // not an endless loop.
        for (int i = 0; i < 100 && Slide() != "1"; ++i) Ticks(1);
        ASSERT_EQ(Slide(), "1");
    }
    std::string Slide() {
        try {
            return Control().GetVariable("__iSlide");
        } catch (const swfplayer::MovieError&) {
            // A variable that cannot be read counts as no slide yet: the empty text differs from
            // "1", so UntilFirstSlide goes on ticking.
            return {};
        }
    }
    // The cast is unchecked, so the id must be that of a label.
    QString Shown(int id) const { return static_cast<QLabel*>(GetDlgItem(&dialog_, id))->text(); }

    FrameRateUi ui_;
    CTrevoltDoc doc_;
    BuildObserver observer_;
    // Declared last because it is built from the document and the observer; members are destroyed
    // in reverse order, so it also goes first.
    CDlgPreviewShow dialog_{doc_, observer_};
};

TEST_F(DlgPreviewShowTest, NextAndPreviousMoveTheSlide) {
    UntilFirstSlide();
    dialog_.StepSlide(1);
    // The move is read after one more tick, which also refreshes the slide number label.
    Ticks(1);
    EXPECT_EQ(Slide(), "2");
    EXPECT_EQ(Shown(CDlgPreviewShow::kSlideNumberId), QStringLiteral("2"));
    dialog_.StepSlide(-1);
    Ticks(1);
    EXPECT_EQ(Slide(), "1");
}

TEST_F(DlgPreviewShowTest, AScreenReaderHearsTheSlideAndTimeUnderTheirCaptions) {
    UntilFirstSlide();
    Ticks(5);
    const struct {
        int value, caption;
    } texts[] = {{CDlgPreviewShow::kSlideNumberId, CDlgPreviewShow::kSlideLabelId},
                 {CDlgPreviewShow::kTimeId, CDlgPreviewShow::kTimeLabelId}};
    for (const auto& t : texts) {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(GetDlgItem(&dialog_, t.value));
        ASSERT_NE(shown, nullptr);
        // The accessible name is the value shown, while the caption is tied to it by a Label
        // relation, so a reader gets both.
        EXPECT_EQ(shown->text(QAccessible::Name), Shown(t.value)) << t.value;
        const auto labels = shown->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << t.value;
        EXPECT_EQ(labels[0].first->object(), GetDlgItem(&dialog_, t.caption));
    }
    EXPECT_EQ(Shown(CDlgPreviewShow::kSlideNumberId), QStringLiteral("1"));
}

TEST_F(DlgPreviewShowTest, TheTimeStopsAfterPauseAndRunsAgainAfterPlay) {
    UntilFirstSlide();
    Ticks(5);
    EXPECT_FALSE(dialog_.IsPaused());
    dialog_.OnPause();
    // One tick after the pause lets the time label settle before it is taken as the paused time.
    Ticks(1);
    EXPECT_TRUE(dialog_.IsPaused());
    const QString paused = Shown(CDlgPreviewShow::kTimeId);
    // Makes sure that the clock had moved, since a time stuck at zero would pass the next
    // comparison too.
    EXPECT_NE(paused, QStringLiteral("00:00:00"));
    Ticks(12);
    EXPECT_EQ(Shown(CDlgPreviewShow::kTimeId), paused);
    dialog_.OnPlay();
    Ticks(12);
    EXPECT_FALSE(dialog_.IsPaused());
    EXPECT_NE(Shown(CDlgPreviewShow::kTimeId), paused);
}

TEST_F(DlgPreviewShowTest, ClosingDeletesTheMovieAndKeepsTheClientSize) {
    // The path is taken before closing, since reject() empties it.
    const std::string movie = NativePath(dialog_.MoviePath());
    EXPECT_TRUE(fs::is_regular_file(movie));
    dialog_.resize(640, 520);
    dialog_.reject();
    EXPECT_FALSE(fs::exists(movie));
    EXPECT_TRUE(dialog_.MoviePath().empty());
    EXPECT_EQ(dialog_.savedClientSize, QSize(640, 520));
}

TEST_F(DlgPreviewShowTest, ChangedPropertiesRebuildTheMovieAndUnchangedKeepIt) {
    const std::string first = NativePath(dialog_.MoviePath());
    // The sheet still puts 24 in the working copy but is refused, so the same movie must remain.
    ui_.answer = false;
    dialog_.OnProperties();
    EXPECT_EQ(ui_.shownPage, -1);
    EXPECT_EQ(NativePath(dialog_.MoviePath()), first);

    ui_.answer = true;
    dialog_.OnProperties();
    const std::string second = NativePath(dialog_.MoviePath());
    // A rebuild writes to a new path, and the earlier file has to be gone afterwards.
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::is_regular_file(second));
    EXPECT_EQ(doc_.GetShowProperties().movie.frameRate, 24);
}

TEST_F(DlgPreviewShowTest, ActualSizeGivesThePanelTheMovieSizeUntilTheUserResizes) {
    // A show whose last preview was at actual size opens so.
    CDlgPreviewShow again(doc_, observer_);
    // Set after the constructor but before Initialize, so it is during Initialize or later that
    // the dialog has to read it.
    doc_.previewActualSize = true;
    ASSERT_TRUE(again.Initialize());
    again.show();
    // Lets the pending layout and resize events run, since the panel has its final size only after
    // them.
    QCoreApplication::processEvents();
    EXPECT_EQ(again.Panel().size(), QSize(again.Panel().MovieWidth(), again.Panel().MovieHeight()));
    again.reject();

    // Both dialogs share this document, so the flag is cleared before the second one is tried.
    doc_.previewActualSize = false;
    dialog_.show();
    QCoreApplication::processEvents();
    QWidget* button = GetDlgItem(&dialog_, CDlgPreviewShow::kActualSizeId);
    dialog_.OnActualSize();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog_.Panel().size(), QSize(dialog_.Panel().MovieWidth(), dialog_.Panel().MovieHeight()));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(doc_.previewActualSize);

    // A size change that did not come from the button ends the actual-size state: the button is
    // enabled again and the document's flag is cleared.
    dialog_.resize(dialog_.size() + QSize(40, 30));
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(doc_.previewActualSize);
}

}  // namespace
