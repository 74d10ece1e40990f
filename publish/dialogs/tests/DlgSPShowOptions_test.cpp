/*
 * Checks the dialog for the options of a self-playing show: extra files, a custom icon and the
 * check boxes. Controls are created with EnsureInitialized(), so the dialog is never shown on
 * screen. File dialogs are answered by a runner and message boxes by a handler, both installed
 * globally and put back after each test. The caller's options must change on OK and stay untouched
 * on Cancel or when OK is refused.
 */
#include "publish/dialogs/DlgSPShowOptions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <fstream>

#include "controls/ControlId.h"
#include "controls/filedialog/FileDialog.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/resources/ProgramResources.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

class SPShowOptionsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("spshow-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The handler captures this, so TearDown has to put the previous one back before the
        // fixture is gone.
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        FileDialog::SetRunner({});
        fs::remove_all(dir_);
    }

    // The temporary stream is closed at the end of its statement, so the bytes are on disk before
    // the path is returned. The path comes back in the program's form, which differs from what the
    // dialog displays.
    std::wstring Make(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return FromNativePath((dir_ / name).string());
    }
    // The next file dialog chooses these names of the test folder.
    void Choose(const QStringList& names) {
        // The names are copied into the runner, which stays in place until the next Choose() or
        // TearDown.
        FileDialog::SetRunner([this, names](QFileDialog& dialog) {
            dialog.open();
            dialog.setDirectory(QString::fromStdString(dir_.string()));
            // Quotes let one field carry several names: a.txt and b.txt are entered as "a.txt"
            // "b.txt".
            QStringList quoted;
            for (const QString& name : names) quoted << '"' + name + '"';
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(' '));
            // QFileDialog declares accept() protected while QDialog has it public. The cast makes
            // the call possible, and being virtual it still runs the file dialog's own version.
            static_cast<QDialog&>(dialog).accept();
            return dialog.result();
        });
    }
    template <class T>
    static T* Item(QWidget& dialog, int id) {
        T* item = qobject_cast<T*>(GetDlgItem(&dialog, id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }

    fs::path dir_;
    MessageBoxHandler previous_;
    std::vector<std::wstring> boxes_;
};

}  // namespace

TEST_F(SPShowOptionsDialog, StartsWithDefaultsAndNamesItsPictureButtons) {
    SelfPlayingOptions options;
    options.fullScreen = true;  // never shown: the dialog starts from the defaults
    CDlgSPShowOptions dialog(options);
    dialog.EnsureInitialized();
    for (int id : {CDlgSPShowOptions::kFullScreenId, CDlgSPShowOptions::kCustomIconId,
                   CDlgSPShowOptions::kCloseAtEndId})
        EXPECT_FALSE(Item<QCheckBox>(dialog, id)->isChecked()) << id;
    EXPECT_EQ(Item<QListWidget>(dialog, CDlgSPShowOptions::kFilesId)->count(), 0);
    EXPECT_TRUE(Item<QLabel>(dialog, CDlgSPShowOptions::kIconPathId)->text().isEmpty());
    EXPECT_FALSE(Item<QWidget>(dialog, CDlgSPShowOptions::kRemoveFileId)->isEnabled());
    const std::pair<int, const char*> names[] = {{CDlgSPShowOptions::kBrowseIconId, "Browse for icon files"},
                                                 {CDlgSPShowOptions::kAddFilesId, "Add Files"},
                                                 {CDlgSPShowOptions::kRemoveFileId, "Remove File"}};
    for (const auto& [id, name] : names) EXPECT_EQ(Item<QWidget>(dialog, id)->accessibleName(), name) << id;
}

TEST_F(SPShowOptionsDialog, AddsEachFileOnceRemovesTheSelectedOneAndStoresOnOkOnly) {
    const std::wstring a = Make("a.txt", "a"), b = Make("b.txt", "b");
    // The same steps run once with OK and once with Cancel, so any difference in the options comes
    // from the way the dialog ended.
    for (const bool ok : {true, false}) {
        SelfPlayingOptions options;
        CDlgSPShowOptions dialog(options);
        dialog.EnsureInitialized();
        auto* list = Item<QListWidget>(dialog, CDlgSPShowOptions::kFilesId);
        QWidget* remove = Item<QWidget>(dialog, CDlgSPShowOptions::kRemoveFileId);
        Choose({"a.txt"});
        dialog.OnAddFiles();
        // a.txt is chosen a second time along with b.txt; the list must grow to two entries, not
        // three.
        Choose({"a.txt", "b.txt"});
        dialog.OnAddFiles();
        ASSERT_EQ(list->count(), 2);
        // Listed as the desktop writes a path; kept in the program's form.
        EXPECT_EQ(list->item(0)->text().toStdWString(), DisplayPath(a));
        // Guards the comparison above: if both forms were equal, it could not show that the list
        // converts the path.
        ASSERT_NE(a, DisplayPath(a));
        EXPECT_EQ(list->item(1)->text().toStdWString(), DisplayPath(b));
        EXPECT_FALSE(remove->isEnabled());
        list->setCurrentRow(0);
        EXPECT_TRUE(remove->isEnabled());
        dialog.OnRemoveFile();
        EXPECT_EQ(list->count(), 1);
        // Removing a row must leave nothing selected, so a second click cannot take b.txt as well.
        EXPECT_FALSE(remove->isEnabled());
        Item<QCheckBox>(dialog, CDlgSPShowOptions::kFullScreenId)->setChecked(true);
        Item<QCheckBox>(dialog, CDlgSPShowOptions::kCloseAtEndId)->setChecked(true);
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(dialog.result(), ok ? IDOK : IDCANCEL);
        // After a.txt was removed, OK stores b.txt alone, in the program's form; Cancel leaves the
        // vector empty.
        EXPECT_EQ(options.additionalFiles, ok ? std::vector<std::wstring>{b} : std::vector<std::wstring>{});
        EXPECT_EQ(options.fullScreen, ok);
        EXPECT_EQ(options.closeAtEnd, ok);
    }
}

TEST_F(SPShowOptionsDialog, OkRefusesACustomIconThatIsNoIcon) {
    // The icon from the program's own resources supplies real icon bytes for the one case that
    // must be accepted.
    const std::optional<std::vector<BYTE>> standard = resources::FindResourceBytes(L"MISC", 330);
    ASSERT_TRUE(standard);
    struct Case {
        const char* file;
        std::string bytes;
        bool closes;
    };
    // All three files end in .ico, so the decision has to rest on the content: foreign bytes and
    // an empty file are refused.
    const Case cases[] = {{"picture.ico", "\x89PNG not an icon", false},
                          {"empty.ico", "", false},
                          {"real.ico", std::string(standard->begin(), standard->end()), true}};
    for (const Case& c : cases) {
        const std::wstring path = Make(c.file, c.bytes);
        boxes_.clear();
        SelfPlayingOptions options;
        CDlgSPShowOptions dialog(options);
        dialog.EnsureInitialized();
        Choose({c.file});
        dialog.OnBrowseIcon();
        // Choosing a file ticks the custom icon box by itself.
        EXPECT_TRUE(Item<QCheckBox>(dialog, CDlgSPShowOptions::kCustomIconId)->isChecked()) << c.file;
        EXPECT_EQ(Item<QLabel>(dialog, CDlgSPShowOptions::kIconPathId)->text().toStdWString(),
                  DisplayPath(path));
        dialog.accept();
        // A refused OK leaves the dialog unfinished, and 0 is the result a QDialog has until it
        // ends.
        EXPECT_EQ(dialog.result(), c.closes ? IDOK : 0) << c.file;
        EXPECT_EQ(boxes_, c.closes ? std::vector<std::wstring>{}
                                   : std::vector<std::wstring>{kInvalidIconMessage})
            << c.file;
        EXPECT_EQ(options.customIcon, c.closes) << c.file;
        EXPECT_EQ(options.iconPath, c.closes ? path : std::wstring()) << c.file;
    }
}
