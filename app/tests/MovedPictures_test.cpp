// A show whose pictures were moved, opened in the program: the search is offered in the
// window of the show (its title in the caption), its folder walked on a worker thread while
// the window runs (a busy bar, Escape to stop), each match asked in the replace prompt on the
// window's thread, and the found paths taken.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "app/WindowDocumentUi.h"
#include "app/widgets/DlgReplaceFile.h"
#include "controls/MainWindow.h"
#include "controls/Profile.h"
#include "controls/filedialog/FileDialog.h"
#include "document/MissingFileSearch.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

namespace {

class MovedPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetRegistryKey(L"Quorvane", L"Trevolt");
        frame_ = &app_.CreateMainFrame(true);
        SetMainWindow(frame_);
        frame_->show();
        folder_ = fs::path(std::getenv("TMPDIR")) / "moved_pictures";
        fs::remove_all(folder_);
        previousBox_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            questions_.push_back(text);
            paneAtQuestion_.push_back(Pane(0));
            titleAtQuestion_.push_back(frame_->windowTitle());
            return questions_.size() == 1 ? IDYES : IDNO;
        });
        FileDialog::SetRunner([this](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString((folder_ / "new").string()));
            static_cast<QDialog&>(dialog).accept();
            return int(QDialog::Accepted);
        });
        // Each replace prompt once, as it comes: the action, then Yes.
        prompts_.setInterval(5);
        QObject::connect(&prompts_, &QTimer::timeout, [this] {
            auto* prompt = qobject_cast<CDlgReplaceFile*>(QApplication::activeModalWidget());
            if (!prompt || prompt->property("answered").toBool()) return;
            prompt->setProperty("answered", true);
            busyAtPrompt_.push_back(frame_->GetStatusBar()->GetProgressCtrl() &&
                                    frame_->GetStatusBar()->GetProgressCtrl()->maximum() == 0);
            paneAtPrompt_.push_back(Pane(0));
            if (atPrompt_) atPrompt_(prompt->foundFile);
            prompt->done(IDYES);
        });
        prompts_.start();
    }
    void TearDown() override {
        prompts_.stop();
        FileDialog::SetRunner({});
        SetMessageBoxHandler(previousBox_);
        SetMainWindow(nullptr);
        fs::remove_all(folder_);
    }
    std::wstring Pane(int pane) const { return frame_->GetStatusBar()->GetPaneText(pane); }
    std::wstring In(const std::string& relative) const {
        return FromNativePath((folder_ / relative).string());
    }
    // The same path as messages and the status bar show it.
    std::wstring Shown(const std::string& relative) const { return DisplayPath(In(relative)); }

    // A show of the pictures (paths under "old"), saved; then "old" becomes "new".
    fs::path MoveShow(const std::vector<std::string>& pictures) {
        CTrevoltDoc written;
        for (const std::string& picture : pictures) {
            fs::create_directories((folder_ / "old" / picture).parent_path());
            std::ofstream(folder_ / "old" / picture) << "picture";
            auto slide = std::make_unique<SlideRecord>();
            slide->id = DWORD(written.GetSlideCount() + 1);
            slide->picture.path = In("old/" + picture);
            slide->SetDuration(3000);
            slide->GetTransition().SetDuration(1000);
            written.InsertSlide(std::move(slide), written.GetSlideCount());
        }
        const fs::path show = folder_ / "moved.trv";
        written.SaveShow(FromNativePath(show.string()));
        fs::rename(folder_ / "old", folder_ / "new");
        return show;
    }
    std::vector<std::wstring> Paths() const {
        std::vector<std::wstring> paths;
        for (const auto& slide : app_.GetDocument()->GetSlides()) paths.push_back(slide->picture.path);
        return paths;
    }

    CTrevoltApp app_;
    CMainFrame* frame_ = nullptr;
    fs::path folder_;
    MessageBoxHandler previousBox_;
    QTimer prompts_;
    std::function<void(const std::wstring& found)> atPrompt_;
    std::vector<std::wstring> questions_, paneAtQuestion_, paneAtPrompt_;
    std::vector<QString> titleAtQuestion_;
    std::vector<bool> busyAtPrompt_;
};

}  // namespace

TEST_F(MovedPicturesTest, TheFoundPicturesReplaceTheOldPaths) {
    const fs::path show = MoveShow({"lake.jpg", "trip/hill.jpg"});
    ASSERT_EQ(app_.OpenDocumentFile(Utf8ToWide(show.string())), app_.GetDocument());
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{In("new/lake.jpg"), In("new/trip/hill.jpg")}));
    ASSERT_EQ(questions_.size(), 1u);  // nothing missing any more: not asked again
    EXPECT_EQ(questions_[0].rfind(L"The following files could not be found in their\noriginal location:\n\n" +
                                      Shown("old/lake.jpg") + L"\n",
                                  0),
              0u);
    // Asked in the window of the show being opened: its title is in the caption.
    EXPECT_EQ(titleAtQuestion_[0], QStringLiteral("moved[*] - Trevolt"));
    EXPECT_EQ(paneAtQuestion_[0], L"Loading show...");
    // Each prompt came while the walk ran: the busy bar up, the folder being searched shown.
    EXPECT_EQ(busyAtPrompt_, (std::vector<bool>{true, true}));
    ASSERT_EQ(paneAtPrompt_.size(), 2u);
    EXPECT_EQ(paneAtPrompt_[0], L"Searching: " + Shown("new"));
    EXPECT_EQ(paneAtPrompt_[1], L"Searching: " + Shown("new/trip"));
    EXPECT_TRUE(app_.GetDocument()->IsModified());
    EXPECT_EQ(frame_->GetStatusBar()->GetProgressCtrl(), nullptr);
    EXPECT_EQ(Pane(0), L"2 Slides, 0:08");
}

TEST_F(MovedPicturesTest, EscapeStopsTheSearchWhichIsOfferedAgainForWhatIsStillMissing) {
    const fs::path show = MoveShow({"lake.jpg", "east/hill.jpg", "west/sea.jpg"});
    // Escape typed in the main window while the first prompt is up: the search stops once
    // the folder it is in is done.
    atPrompt_ = [this](const std::wstring& found) {
        if (found != In("new/lake.jpg")) return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(frame_, &escape);
    };
    ASSERT_EQ(app_.OpenDocumentFile(Utf8ToWide(show.string())), app_.GetDocument());
    ASSERT_EQ(questions_.size(), 2u);
    EXPECT_EQ(paneAtQuestion_[1], L"Search cancelled");
    EXPECT_EQ(
        questions_[1].rfind(L"The following files could not be found in their\noriginal location or last "
                            L"search location:\n\n",
                            0),
        0u);
    // The top folder and one of its two sub-folders were searched.
    const std::vector<std::wstring> paths = Paths();
    EXPECT_EQ(paths[0], In("new/lake.jpg"));
    EXPECT_NE(paths[1] == In("new/east/hill.jpg"), paths[2] == In("new/west/sea.jpg"));
    EXPECT_EQ(paneAtPrompt_.size(), 2u);
    EXPECT_TRUE(app_.GetDocument()->IsModified());
}

// "Searching: <folder>" lasts as long as the search, also when the walk's last texts are
// still on their way to the window when it ends: the text before it comes back, and a
// text set after the search (its cancel) stays.
TEST_F(MovedPicturesTest, TheFolderTextEndsWithTheSearch) {
    WindowDocumentUi ui(app_);
    for (const bool cancelled : {false, true}) {
        app_.SetStatusText(L"Loading show...");
        try {
            ui.RunFolderSearch([&] {
                for (int i = 0; i < 500; ++i)
                    ui.SetStatusText(L"Searching: /usr/share/" + std::to_wstring(i));
                if (cancelled) throw SearchCancel();
            });
        } catch (const SearchCancel&) {
            app_.SetStatusText(L"Search cancelled");
        }
        EXPECT_EQ(Pane(0), cancelled ? L"Search cancelled" : L"Loading show...");
        QCoreApplication::processEvents();
        EXPECT_EQ(Pane(0), cancelled ? L"Search cancelled" : L"Loading show...");
    }
}
