#include "publish/dialogs/PublishExecutables.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "controls/filedialog/FileDialog.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgSPShowOptions.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class AutoPlayCdCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("cd-command-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "shows");
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome_ = old;
        // The desktop's trash of this test.
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            boxes_.push_back(text);
            if (answers_.empty()) return IDCANCEL;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        FileDialog::SetRunner({});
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

TEST_F(AutoPlayCdCommand, TheQuestionsKeepOrTrashTheFolderFilesBeforeTheOptions) {
    struct Case {
        std::deque<int> answers;
        std::vector<std::string> left, trashed;
        bool optionsShown;
    };
    const std::vector<std::string> all = {"AutoRun.inf", "photo.jpg", "slideshow.exe"};
    const Case cases[] = {
        {{IDNO}, all, {}, false},
        {{IDYES, IDNO}, all, {}, true},
        {{IDYES, IDYES}, {}, all, true},
    };
    for (const Case& c : cases) {
        const fs::path cd = dir_ / "cd";
        fs::remove_all(cd);
        fs::remove_all(dir_ / "data");
        fs::create_directories(cd);
        for (const std::string& name : all) std::ofstream(cd / name) << name;
        answers_ = c.answers;
        boxes_.clear();

        CTrevoltDoc document;
        document.SetPathName(FromNativePath((dir_ / "shows" / "trip.trv").string()));
        QString title, startedIn;
        FileDialog::SetRunner([&](QFileDialog& dialog) {
            dialog.open();
            title = dialog.windowTitle();
            startedIn = dialog.directory().absolutePath();
            dialog.setDirectory(QString::fromStdString(cd.string()));
            static_cast<QDialog&>(dialog).accept();
            return dialog.result();
        });
        bool optionsShown = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* options = qobject_cast<CDlgSPShowOptions*>(window); options && options->isVisible()) {
                    optionsShown = true;
                    options->reject();
                }
        });
        BuildObserver observer;
        RunPublishAutoPlayCd(nullptr, document, observer);
        QApplication::processEvents();

        EXPECT_EQ(title, QStringLiteral("Select a Folder for Auto-Play CD"));
        EXPECT_EQ(startedIn, QString::fromStdString((dir_ / "shows").string()));
        EXPECT_EQ(boxes_.size(), c.answers.size());
        EXPECT_EQ(optionsShown, c.optionsShown);
        EXPECT_EQ(Names(cd), c.left) << "nothing is written when the options are cancelled";
        EXPECT_EQ(Names(dir_ / "data" / "Trash" / "files"), c.trashed);
    }
}
