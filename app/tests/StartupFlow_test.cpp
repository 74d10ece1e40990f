/*
 * Start-up prompts, File New, the run loop and the show sheet are run with scripted dialogs in
 * place of real ones, so nothing waits for a user. ScriptedDialogs gives preset answers and
 * records what it was asked, while a message box handler collects texts and answers OK. SetUp
 * leaves three saved shows in the recent list and one.trv open. The main window, message box
 * handler and file dialog runner are global, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <QFileDialog>
#include <QTimer>

#include "app/ApplicationDialogs.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "app/TrevoltApp.h"
#include "app/TrevoltApplication.h"
#include "controls/MainWindow.h"
#include "controls/Profile.h"
#include "controls/filedialog/FileDialog.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

namespace {

// The start-up dialog answers as told and remembers what it was shown.
class ScriptedDialogs : public DefaultApplicationDialogs {
  public:
    // Records the call before it looks at the answer, so cancelled dialogs count too. An empty
    // answer means Cancel: it returns false and leaves choice as it came in.
    bool RunStartupDialog(QWidget*, const std::vector<std::string>& recent, StartupChoice& choice) override {
        ++startupDialogs;
        shownRecent = recent;
        shownChoice = choice.choice;
        if (!answer) return false;
        choice = *answer;
        return true;
    }
    // Acts as a user who changes the frame rate and presses OK. Only the working copy is touched,
    // so a test can see whether the caller applies it to the document.
    bool RunShowProperties(QWidget*, CTrevoltDoc&, ShowProperties& working, int page, bool) override {
        sheetPages.push_back(page);
        working.movie.frameRate = 15;
        return true;
    }
    std::optional<StartupChoice> answer;
    std::vector<int> sheetPages;
    int startupDialogs = 0;
    std::vector<std::string> shownRecent;
    // Differs from the choice the test expects, so a dialog that never ran cannot pass.
    DWORD shownChoice = 99;
};

class StartupFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::path(std::getenv("TMPDIR")) / "startup_flow";
        fs::create_directories(folder_);
        // The handler captures this fixture, so the previous one is kept and put back before the
        // fixture goes.
        previousBox_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        // Other tests' recent files go.
        SetRegistryKey(L"Quorvane", L"Trevolt");
        // Written after the key is set and before LoadSettings, so that the app loads this new
        // list and not entries left in the settings.
        CRecentFileList().WriteList();
        app_.LoadSettings();
        WriteProfileInt(L"Ask", L"TakeTutorial", 0);  // answered No without asking
        auto dialogs = std::make_unique<ScriptedDialogs>();
        // The app takes ownership in the next line; this pointer only lets the tests script and
        // inspect the dialogs.
        dialogs_ = dialogs.get();
        app_.SetApplicationDialogs(std::move(dialogs));
        frame_ = &app_.CreateMainFrame(true);
        SetMainWindow(frame_);
        frame_->show();
        for (const char* name : {"one", "two", "three"}) {
            const fs::path show = folder_ / (std::string(name) + ".trv");
            CTrevoltDoc written;
            written.SaveShow(FromNativePath(show.string()));
            // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
            // all three shows having opened.
            ASSERT_TRUE(app_.OpenDocumentFile(Utf8ToWide(show.string())));
        }
        // The loop leaves three, two, one; opening one.trv again moves its entry to the front
        // instead of adding a second.
        ASSERT_TRUE(app_.OpenDocumentFile(Utf8ToWide((folder_ / "one.trv").string())));
        // Recent files now: one, three, two.
    }
    void TearDown() override {
        SetMainWindow(nullptr);
        // A test's runner may capture that test's locals by reference, and these are gone by now.
        FileDialog::SetRunner({});
        SetMessageBoxHandler(previousBox_);
        fs::remove_all(folder_);
    }
    std::wstring Shown() const { return app_.GetDocument()->GetPathName(); }
    // Goes through FromNativePath, as the saved paths do, so that the result can be compared with
    // the document's path name.
    std::wstring Show(const char* name) const { return FromNativePath((folder_ / name).string()); }

    fs::path folder_;
    std::vector<std::wstring> messages_;
    MessageBoxHandler previousBox_;
    // The cast is unchecked: the test program's application object must be a TrevoltApplication.
    CTrevoltApp app_{static_cast<TrevoltApplication*>(QCoreApplication::instance())};
    ScriptedDialogs* dialogs_ = nullptr;
    CMainFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(StartupFlowTest, OpenAnExistingShowFromTheStartupDialog) {
    app_.startChoice = 1;
    dialogs_->answer = StartupChoice{2, 2, true};  // the third entry: the second recent file
    app_.RunStartupPrompts();
    EXPECT_EQ(dialogs_->startupDialogs, 1);
    EXPECT_EQ(dialogs_->shownChoice, 1u);
    ASSERT_EQ(dialogs_->shownRecent.size(), 3u);
    // Entry 0 is "More files...", entry 1 one.trv and entry 2 three.trv. The answer's last field,
    // true, is what turns showStartDialog off below.
    EXPECT_EQ(Shown(), Show("three.trv"));
    EXPECT_EQ(app_.startChoice, 2u);
    EXPECT_FALSE(app_.showStartDialog);
    EXPECT_TRUE(messages_.empty());

    // "More files..." opens the file dialog.
    app_.showStartDialog = true;
    std::wstring title;
    // Stands in for running the dialog: it notes the title and cancels, so no file is opened.
    FileDialog::SetRunner([&](QFileDialog& dialog) {
        title = dialog.windowTitle().toStdWString();
        return int(QDialog::Rejected);
    });
    dialogs_->answer = StartupChoice{2, 0, false};
    // Called directly, because RunStartupPrompts has already run for this app and would not ask
    // again.
    app_.ShowStartDialog();
    EXPECT_EQ(title, L"Open Slide Show");
    EXPECT_TRUE(app_.showStartDialog);
}

TEST_F(StartupFlowTest, PromptsRunOnceAndNewShowsTheDialogOnlyAfterThem) {
    // Before the prompts have run, New makes its document without asking.
    frame_->RunCommand(cmd::kFileNew);
    EXPECT_EQ(dialogs_->startupDialogs, 0);
    app_.RunStartupPrompts();
    app_.RunStartupPrompts();
    EXPECT_EQ(dialogs_->startupDialogs, 1);  // cancelled: nothing happens
    EXPECT_TRUE(app_.showStartDialog);
    frame_->RunCommand(cmd::kFileNew);
    EXPECT_EQ(dialogs_->startupDialogs, 2);
    // A new document has no path: one.trv, open since SetUp, has been replaced, and the cancelled
    // dialogs opened nothing.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(StartupFlowTest, ACommandThatThrowsIsReportedOnceAndTheSettingsAreSaved) {
    app_.thumbnailSize = 144;
    frame_->Commands().Set(cmd::kSelectAll, [] { throw std::runtime_error("the disk went away"); });
    // Run() blocks, so the command is queued beforehand and throws from inside the event loop.
    QTimer::singleShot(0, frame_, [this] { frame_->RunCommand(cmd::kSelectAll); });
    messages_.clear();
    EXPECT_EQ(app_.Run(), -1);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(L"the disk went away"), std::wstring::npos);

    // A second app reads the stored settings, which shows that Run() saved them although the
    // command threw.
    CTrevoltApp again;
    again.LoadSettings();
    EXPECT_EQ(again.thumbnailSize, 144u);
    EXPECT_EQ(again.GetRecentFiles().Entries().front(), (folder_ / "one.trv").string());
}

TEST_F(StartupFlowTest, ShowAndSoundTrackCommandsOpenTheShowSheet) {
    EXPECT_TRUE(frame_->RunCommand(cmd::kSoundTrackProperties));
    EXPECT_TRUE(frame_->RunCommand(cmd::kShowProperties));
    EXPECT_EQ(dialogs_->sheetPages, (std::vector<int>{2, -1}));  // the Sound page, then the last one shown
    // The sheet changed only its working copy, so finding 15 here shows that the command applied
    // it to the document, with an undo record as checked next.
    EXPECT_EQ(app_.GetDocument()->GetShowProperties().movie.frameRate, 15);
    ASSERT_NE(app_.GetDocument()->GetUndoRecord(), nullptr);
    EXPECT_EQ(app_.GetDocument()->GetUndoRecord()->GetLabel(), L"Slide show properties");
}
