/*
 * Runs the publish commands for screen savers, self-playing shows and auto-play CDs, and checks
 * the files they leave, the dialogs they open and the status texts they give. The fixture swaps
 * the message box handler and the data folder for its own, and tests that reach a file dialog set
 * a runner that answers it. Modal dialogs block the command under test, so a timer armed
 * beforehand answers them from inside their own loop. Tests of the lower-level publish functions
 * need no dialogs and record the calls made on a PublishUi instead.
 */
#include "publish/dialogs/PublishExecutables.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "controls/ControlId.h"
#include "controls/filedialog/FileDialog.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgCreateScreenSaver.h"
#include "publish/dialogs/DlgSPShowOptions.h"
#include "publish/AutoPlayCd.h"
#include "publish/ScreenSaver.h"
#include "publish/SelfPlaying.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

namespace {

// A missing folder gives an empty list, so a trash that was never created compares equal to
// "nothing trashed". Sorting is needed because directory iteration has no fixed order.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `act` on the dialog of that class once it shows (modal dialogs run their own loop).
template <class Dialog>
QTimer* WhenShown(std::function<void(Dialog&)> act) {
    // The timer has no parent, so the caller owns it and deletes it after the command returns.
    // Deleting it also drops the connection, which ends the polling if the dialog never came.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(window); dialog && dialog->isVisible()) {
                // Stopped before acting, because `act` may let events run and a second tick would
                // then act on the same dialog again. The return that follows leaves a window list
                // that may be out of date once the dialog has closed.
                timer->stop();
                act(*dialog);
                return;
            }
    });
    timer->start(10);
    return timer;
}

// Gives each test a folder of its own and scripted answers to message boxes. Answers are used
// front to back, and the texts asked are kept in `boxes_` in order.
class PublishExecutablesFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() / ("cd-command-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "shows");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome_ = old;
        // The desktop's trash of this test.
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            boxes_.push_back(text);
            // A question beyond the scripted ones is cancelled, but it has already been recorded
            // above, so a count of `boxes_` shows it.
            if (answers_.empty()) return IDCANCEL;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    void TearDown() override {
        // The handler set in SetUp captures `this`, so it has to be replaced before the fixture is
        // destroyed.
        SetMessageBoxHandler(previous_);
        FileDialog::SetRunner({});
        // An empty optional means the variable was not set before, which differs from set but
        // empty, so it is removed rather than blanked.
        oldDataHome_ ? setenv("XDG_DATA_HOME", oldDataHome_->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::optional<std::string> oldDataHome_;
    MessageBoxHandler previous_;
    std::deque<int> answers_;
    std::vector<std::wstring> boxes_;
};

}  // namespace

TEST_F(PublishExecutablesFlow, AutoPlayCdQuestionsKeepOrTrashTheFolderFilesBeforeTheOptions) {
    struct Case {
        std::deque<int> answers;
        std::vector<std::string> left, trashed;
        bool optionsShown;
    };
    const std::vector<std::string> all = {"AutoRun.inf", "photo.jpg", "slideshow.exe"};
    // No to the first question ends the command with the files kept and no options dialog. Yes
    // then No goes on and keeps them. Yes twice moves all three to the trash before the options
    // appear.
    const Case cases[] = {
        {{IDNO}, all, {}, false},
        {{IDYES, IDNO}, all, {}, true},
        {{IDYES, IDYES}, {}, all, true},
    };
    for (const Case& c : cases) {
        const fs::path cd = dir_ / "cd";
        fs::remove_all(cd);
        // The trash lies under this folder, so files trashed by an earlier case would otherwise be
        // counted in the next one.
        fs::remove_all(dir_ / "data");
        fs::create_directories(cd);
        // The temporary stream closes at the end of the statement, so the contents are on disk
        // before the command looks at the folder.
        for (const std::string& name : all) std::ofstream(cd / name) << name;
        // SetUp runs once per test, not once per case, so the answers and the recorded questions
        // are reset here.
        answers_ = c.answers;
        boxes_.clear();

        CTrevoltDoc document;
        document.SetPathName(FromNativePath((dir_ / "shows" / "trip.trv").string()));
        QString title, startedIn;
        FileDialog::SetRunner([&](QFileDialog& dialog) {
            // open() shows the dialog without blocking, so its title and starting folder can be
            // read before it is accepted.
            dialog.open();
            title = dialog.windowTitle();
            startedIn = dialog.directory().absolutePath();
            dialog.setDirectory(QString::fromStdString(cd.string()));
            // QFileDialog makes accept() protected. Going through QDialog, where it is public,
            // still reaches the file dialog's override by virtual dispatch.
            static_cast<QDialog&>(dialog).accept();
            return dialog.result();
        });
        bool optionsShown = false;
        QTimer* watch = WhenShown<CDlgSPShowOptions>([&](CDlgSPShowOptions& options) {
            optionsShown = true;
            // Cancelling here shows that trashing the files does not wait for the options to be
            // accepted.
            options.reject();
        });
        BuildObserver observer;
        RunPublishAutoPlayCd(nullptr, document, observer);
        // In the first case the options never show and the timer is still running. It must go
        // before `optionsShown`, which its callback holds by reference.
        delete watch;

        EXPECT_EQ(title, QStringLiteral("Select a Folder for Auto-Play CD"));
        EXPECT_EQ(startedIn, QString::fromStdString((dir_ / "shows").string()));
        // Equal counts rule out both a skipped question and an extra one: for {IDYES, IDNO}
        // exactly two boxes must have come up.
        EXPECT_EQ(boxes_.size(), c.answers.size());
        EXPECT_EQ(optionsShown, c.optionsShown);
        EXPECT_EQ(Names(cd), c.left) << "nothing is written when the options are cancelled";
        // "Trash/files" below the data home is where the freedesktop.org trash keeps the files
        // themselves.
        EXPECT_EQ(Names(dir_ / "data" / "Trash" / "files"), c.trashed);
    }
}

namespace {

class CancellingObserver : public BuildObserver {
  public:
    // Returning true asks the build to stop, so it is cancelled at the first progress step it
    // reports.
    bool StepProgress() override { return true; }
};

class StatusObserver : public BuildObserver {
  public:
    void SetStatusText(int pane, const std::wstring& text) override {
        // Later texts replace earlier ones, so `status` ends as the last thing said in pane 0.
        if (pane == 0) status = text;
    }
    std::wstring status;
};

}  // namespace

TEST_F(PublishExecutablesFlow, ScreenSaverProposesItsNamesAndLeavesNothingWhenTheBuildIsCancelled) {
    for (const bool cancel : {true, false}) {
        const fs::path out = dir_ / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        CTrevoltDoc document;
        document.OnNewDocument();
        // The proposals drop the extension: "Garden Party.trv" becomes the name "Garden Party" and
        // the file name "Garden Party Screen Saver".
        document.SetTitle(L"Garden Party.trv");
        document.InsertSlideFromPicture(L"", document.GetShowProperties().masterSlide, 0);
        document.GetShowProperties().movie.width = 80;
        document.GetShowProperties().movie.height = 60;

        QString proposedName, title, proposedFile;
        QTimer* watch = WhenShown<CDlgCreateScreenSaver>([&](CDlgCreateScreenSaver& dialog) {
            proposedName = qobject_cast<QLineEdit*>(GetDlgItem(&dialog, 1001))->text();
            qobject_cast<QCheckBox*>(GetDlgItem(&dialog, 1006))->setChecked(false);
            dialog.accept();
        });
        FileDialog::SetRunner([&](QFileDialog& dialog) {
            dialog.open();
            title = dialog.windowTitle();
            // This is the object name of the line edit inside Qt's own file dialog. A native
            // platform dialog would not have it.
            proposedFile = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog.selectFile(QString::fromStdString((out / "party.exe").string()));
            static_cast<QDialog&>(dialog).accept();
            return dialog.result();
        });
        CancellingObserver cancelling;
        StatusObserver finishing;
        // The two observers are unrelated to each other, so one arm is cast to the base to give
        // the conditional a common type.
        RunPublishScreenSaver(nullptr, document, cancel ? static_cast<BuildObserver&>(cancelling) : finishing);
        delete watch;
        if (!cancel) {
            EXPECT_EQ(finishing.status, L"Screen saver written to " + (out / "party.exe").wstring());
        }

        EXPECT_EQ(proposedName, QStringLiteral("Garden Party"));
        EXPECT_EQ(title, QStringLiteral("Publish Screen Saver"));
        EXPECT_EQ(proposedFile.toStdString(), "Garden Party Screen Saver");
        // `boxes_` is not cleared between the rounds, so this also shows that cancelling brings up
        // no message box.
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(Names(out), cancel ? std::vector<std::string>{} : std::vector<std::string>{"party.exe"});
    }
}

// Installing is left to the written program ("-q"); the status bar says where it goes (the
// folder the host installs into, player/sorbine) and how XScreenSaver takes it.
TEST_F(PublishExecutablesFlow, AnInstalledScreenSaverSaysWhereAndHowToChooseIt) {
    struct Recording : PublishUi {
        // Records the launch instead of running the program, so nothing is installed and the test
        // checks just the request and the text.
        void StartProgram(const std::wstring& path, const std::vector<std::wstring>& arguments) override {
            started.push_back(path);
            this->arguments = arguments;
        }
        void SetStatusText(const std::wstring& text) override { status = text; }
        std::vector<std::wstring> started, arguments;
        std::wstring status;
    } ui;
    CTrevoltDoc document;
    document.OnNewDocument();
    document.InsertSlideFromPicture(L"", document.GetShowProperties().masterSlide, 0);
    document.GetShowProperties().movie.width = 80;
    document.GetShowProperties().movie.height = 60;
    fs::create_directories(dir_ / "out");
    const std::wstring program = FromNativePath((dir_ / "out" / "Beach Days.exe").string());
    BuildObserver quiet;
    ASSERT_EQ(PublishScreenSaver(document, ScreenSaverOptions{L"Beach", true}, program, quiet, ui),
              PublishOutcome::kWritten);
    EXPECT_EQ(ui.started, std::vector<std::wstring>{program});
    EXPECT_EQ(ui.arguments, std::vector<std::wstring>{L"-q"});
    // The installed file is named after the written program, "Beach Days", while the quoted title
    // in the status text is the "Beach" from the options.
    const std::string installed = (dir_ / "data" / "Quorvane" / "Screen Savers" / "Beach Days.scr").string();
    // The text ends in a backslash, the letter n and another backslash, not in a line break. That
    // is how entries of the multi-line programs setting in ~/.xscreensaver end.
    EXPECT_EQ(WideToUtf8(ui.status), "Screen saver written to " + (dir_ / "out" / "Beach Days.exe").string() +
                                         ", installed as " + installed +
                                         ". To use it with XScreenSaver, add this line to the programs in "
                                         "~/.xscreensaver: \"Beach\" '" +
                                         installed + "' -root \\n\\");
}

TEST_F(PublishExecutablesFlow, TheInstalledSaverKeepsTheBytesOfItsName) {
    // A lone 0xE9 byte is not valid UTF-8, so the name survives only if the conversion to wide
    // text and back is lossless. The escape stops before "t" because that is no hex digit.
    const std::string latin1 = "Strand \xe9t\xe9";
    EXPECT_EQ(NativePath(ScreenSaverInstallPath(FromNativePath((dir_ / "out" / (latin1 + ".exe")).string()))),
              (dir_ / "data" / "Quorvane" / "Screen Savers" / (latin1 + ".scr")).string());
}

// A self-playing show and an auto-playing CD say in the status bar where they were written,
// before the question or message that follows them.
TEST_F(PublishExecutablesFlow, SelfPlayingShowAndCdSayWhereTheyWereWritten) {
    // Status texts and the calls that follow share one list, so comparing it checks their order as
    // well as their wording.
    struct Recording : PublishUi {
        void SetStatusText(const std::wstring& text) override { said.push_back(L"status: " + text); }
        void OfferToPlay(const std::wstring&) override { said.push_back(L"play?"); }
        void ShowMessage(const std::wstring&) override { said.push_back(L"message"); }
        std::vector<std::wstring> said;
    };
    CTrevoltDoc document;
    document.OnNewDocument();
    document.InsertSlideFromPicture(L"", document.GetShowProperties().masterSlide, 0);
    document.GetShowProperties().movie.width = 80;
    document.GetShowProperties().movie.height = 60;
    const fs::path out = dir_ / "Reise \xfc";  // a folder not named in UTF-8 is named as it is shown
    fs::create_directories(out);
    const std::wstring show = FromNativePath((out / "Trip Slide Show.exe").string());
    const std::wstring cd = FromNativePath((out / "cd").string());
    fs::create_directories(out / "cd");
    // Both cases publish the same document, and the callbacks hold the locals above by reference,
    // so they must run within this test.
    const struct {
        const char* what;
        std::function<PublishOutcome(PublishUi&)> publish;
        std::vector<std::wstring> said;
    } cases[] = {
        {"self-playing show",
         [&](PublishUi& ui) {
             BuildObserver quiet;
             return PublishSelfPlayingShow(document, SelfPlayingOptions{}, show, quiet, ui);
         },
         {L"status: Self-playing show written to " + DisplayPath(show), L"play?"}},
        {"auto-playing CD",
         [&](PublishUi& ui) {
             BuildObserver quiet;
             return WriteAutoPlayCd(document, SelfPlayingOptions{}, cd, quiet, ui);
         },
         {L"status: Auto-play CD files written to " + DisplayPath(cd) +
              L": slideshow.exe, slideshow.ico and AutoRun.inf",
          L"message"}},
    };
    for (const auto& c : cases) {
        Recording ui;
        ASSERT_EQ(c.publish(ui), PublishOutcome::kWritten) << c.what;
        EXPECT_EQ(ui.said, c.said) << c.what;
    }
}
