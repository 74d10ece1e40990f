// The Flash file command and the enabling of the publishing commands in the main window,
// with the save dialog answered by the test.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <filesystem>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "controls/MainWindow.h"
#include "controls/Profile.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/tests/ModalAction.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

class PublishCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetRegistryKey(L"Quorvane", L"Trevolt");
        frame_ = &app_.CreateMainFrame(true);
        // The start-up makes it the main window, where builds report.
        SetMainWindow(frame_);
        doc_ = app_.GetDocument();
        doc_->OnNewDocument();
        folder_ = fs::path(std::getenv("TMPDIR")) / "publish_commands";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        app_.publishFolder = FromNativePath(folder_.string());
    }
    void TearDown() override {
        FileDialog::SetRunner({});
        SetMainWindow(nullptr);
    }
    void AddSlide() {
        doc_->InsertSlideFromPicture(L"", doc_->GetShowProperties().masterSlide, doc_->GetSlideCount());
        doc_->UpdateAllViews();
    }
    bool Enabled(int id) {
        frame_->UpdateCommandUi();
        QAction* action = frame_->MenuAction(id);
        return action && action->isEnabled();
    }
    // Runs Flash File: the dialog's proposed name and folder are noted, the answer saves
    // under `name` in the test's folder; escape: Escape waits when the build starts.
    void PublishAs(const std::string& name, bool escape = false) {
        FileDialog::SetRunner([&, name, escape](QFileDialog& dialog) {
            ++runs_;
            dialog.open();
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            proposed_ = edit->text();
            startedIn_ = dialog.directory().absolutePath();
            edit->setText(QString::fromStdString((folder_ / name).string()));
            static_cast<QDialog&>(dialog).accept();
            if (escape)
                QCoreApplication::postEvent(frame_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            return dialog.result();
        });
        frame_->UpdateCommandUi();
        ASSERT_TRUE(frame_->RunCommand(cmd::kPublishFlashFile));
    }
    std::wstring StatusText() const { return frame_->GetStatusBar()->GetPaneText(0); }

    CTrevoltApp app_;
    CMainFrame* frame_ = nullptr;
    CTrevoltDoc* doc_ = nullptr;
    fs::path folder_;
    QString proposed_;
    QString startedIn_;
    int runs_ = 0;
};

TEST_F(PublishCommandsTest, EveryPublishCommandAndPreviewNeedASlide) {
    const int ids[] = {cmd::kPublishFlashFile, cmd::kPublishWebPage,   cmd::kPublishScreenSaver,
                       cmd::kPublishSelfPlaying, cmd::kPublishAutoPlayCd, cmd::kPublishVideo,
                       cmd::kPreviewShow};
    for (int id : ids) EXPECT_FALSE(Enabled(id)) << id;
    AddSlide();
    for (int id : ids) EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(PublishCommandsTest, ANeverSavedShowProposesNoNameInThePublishFolder) {
    AddSlide();
    PublishAs("first.swf");
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(proposed_, QString());
    EXPECT_EQ(startedIn_, QString::fromStdString(folder_.string()));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "first.swf"));
    // The status bar says what was written and where, then the builder's size report.
    const std::wstring written =
        L"Flash file written to " + (folder_ / "first.swf").wstring() + L" - SWF File: Total ";
    EXPECT_EQ(StatusText().substr(0, written.size()), written) << StatusText();
    // It stays after the build, the show's length beside it.
    EXPECT_EQ(frame_->GetStatusBar()->GetPaneText(2).rfind(L"1 Slide, ", 0), 0u);
}

TEST_F(PublishCommandsTest, ASavedShowProposesItsTitleAndTheChosenFolderIsKept) {
    AddSlide();
    const fs::path other = folder_ / "elsewhere";
    fs::create_directories(other);
    doc_->SetPathName(FromNativePath((other / "Summer.Holiday.trv").string()));
    PublishAs("elsewhere/out.swf");
    EXPECT_EQ(proposed_, QStringLiteral("Summer.Holiday"));
    EXPECT_TRUE(fs::is_regular_file(other / "out.swf"));
    EXPECT_EQ(app_.publishFolder, FromNativePath(other.string()));
}

TEST_F(PublishCommandsTest, EscapeDuringTheBuildLeavesNoFileAndSaysSo) {
    for (int i = 0; i < 3; ++i) AddSlide();
    PublishAs("cancelled.swf", true);
    EXPECT_FALSE(fs::exists(folder_ / "cancelled.swf"));
    EXPECT_EQ(StatusText(), L"SWF file creation cancelled");
    EXPECT_EQ(fs::directory_iterator(folder_), fs::directory_iterator());
}

// A build that fails (here on a full disk: a small limit on the size of a file) was not
// cancelled: the status bar keeps why nothing was written, after the error box that said it.
TEST_F(PublishCommandsTest, AFailedBuildSaysWhyNothingWasWritten) {
    AddSlide();
    int boxes = 0;
    ModalAction close([&](QWidget* box) {
        ++boxes;
        qobject_cast<QDialog*>(box)->reject();
    });
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const rlimit small{1024, old.rlim_max};
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    PublishAs("full.swf");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(StatusText().rfind(L"Flash file not written: ", 0), 0u) << StatusText();
    EXPECT_FALSE(fs::exists(folder_ / "full.swf"));
}

}  // namespace
