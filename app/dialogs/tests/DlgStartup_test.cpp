#include "app/dialogs/DlgStartup.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "controls/ControlId.h"
#include "controls/tests/CheckToggles.h"
#include "controls/tests/KeyboardWalk.h"
#include "controls/dialogs/ContextHelp.h"
#include "controls/tests/ModalAction.h"
#include "dialogs/show/tests/Mnemonics.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

namespace {

using StartupDlg = CDlgStartup;

QAbstractButton* StartupButton(QWidget* d, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(d, id));
}
QListWidget* StartupList(QWidget* d) {
    return qobject_cast<QListWidget*>(GetDlgItem(d, StartupDlg::kListId));
}
QStringList Entries(QWidget* d) {
    QStringList entries;
    for (int i = 0; i < StartupList(d)->count(); ++i) entries << StartupList(d)->item(i)->text();
    return entries;
}

// Empty entries of the recent-file list are left out; a file that is gone from the disk is
// still offered (opening it reports the failure); files of the current folder go by name.
TEST(DlgStartup, ListsMoreFilesThenTheRecentFiles) {
    const struct {
        const char* what;
        std::vector<std::wstring> recent;
        bool noList;
        QStringList expected;
    } cases[] = {
        {"no list", {}, true, {"More files..."}},
        {"empty list", {}, false, {"More files..."}},
        {"only empty entries", {L"", L""}, false, {"More files..."}},
        {"files",
         {L"/shows/here/trip.trv", L"", L"/shows/gone/missing.trv", L"/shows/here/sub/deep.trv"},
         false,
         {"More files...", "trip.trv", "/shows/gone/missing.trv", "/shows/here/sub/deep.trv"}},
        {"files in the program's form",
         {L"\\shows\\here\\trip.trv", L"\\shows\\gone\\missing.trv", L"\\shows\\here\\sub\\deep.trv"},
         false,
         {"More files...", "trip.trv", "/shows/gone/missing.trv", "/shows/here/sub/deep.trv"}},
    };
    for (const auto& c : cases) {
        StartupDlg dialog(c.noList ? nullptr : &c.recent, nullptr, L"/shows/here");
        dialog.show();
        EXPECT_EQ(Entries(&dialog), c.expected) << c.what;
        EXPECT_EQ(dialog.windowTitle(), "Start a Slide Show");
    }
    // A show in the home folder is listed from "~", as the File menu lists it.
    const QString home = QDir::homePath();
    if (home != QStringLiteral("/")) {
        const std::vector<std::wstring> recent = {FromNativePath((home + "/shows/trip.trv").toStdString())};
        StartupDlg dialog(&recent, nullptr, L"/elsewhere");
        dialog.show();
        EXPECT_EQ(Entries(&dialog), QStringList({"More files...", "~/shows/trip.trv"}));
    }
}

// Folders are compared as the file system names them: two whose names differ only in bytes
// that are not UTF-8 look alike on screen but are not the same folder.
TEST(DlgStartup, FilesOfTheCurrentFolderAreFoundByTheFolderItself) {
    const std::wstring grosse = L"/shows/Gr\xDCFC\xDCDF" L"e";  // "Gr\xfc\xdf" "e" in Latin-1 bytes
    const std::wstring graae = L"/shows/Gr\xDCE4\xDCE4" L"e";   // "Gr\xe4\xe4" "e"
    const struct {
        const char* what;
        std::wstring recent;
        std::wstring folder;
        std::wstring listed;
    } cases[] = {
        {"the same folder", grosse + L"/trip.trv", grosse, L"trip.trv"},
        {"in the program's form", L"\\shows\\Gr\xDCFC\xDCDF" L"e\\trip.trv", grosse + L"/", L"trip.trv"},
        {"through a dot", grosse + L"/./trip.trv", L"/shows/x/../Gr\xDCFC\xDCDF" L"e", L"trip.trv"},
        {"a folder that looks alike", graae + L"/trip.trv", grosse, DisplayPath(graae + L"/trip.trv")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecentFileDisplayName(c.recent, c.folder), c.listed) << c.what;

    // Without a folder given, the one the program runs in, however it is named.
    QTemporaryDir temporary;
    const std::string folder = temporary.path().toStdString() + "/Gr\xfc\xdf" "e";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const std::vector<std::wstring> recent = {FromNativePath(folder + "/trip.trv")};
    StartupDlg dialog(&recent);
    std::filesystem::current_path(before);
    dialog.show();
    EXPECT_EQ(Entries(&dialog), QStringList({"More files...", "trip.trv"}));
}

// The list is usable whatever the choice: an entry picked (a click, the arrow keys) chooses
// "Open an existing slide show", and either "Create" choice lets go of the entry again.
TEST(DlgStartup, AnEntryPickedChoosesToOpenItAndAnotherChoiceLetsItGo) {
    const std::vector<std::wstring> recent = {L"/a/one.trv", L"/a/two.trv"};
    const struct {
        int stored;
        int checkedRadio;
    } cases[] = {{0, StartupDlg::kNewShowId},
                 {1, StartupDlg::kFromFolderId},
                 {2, StartupDlg::kOpenShowId},
                 {5, StartupDlg::kNewShowId},
                 {-1, StartupDlg::kNewShowId}};
    for (const auto& c : cases) {
        StartupDlg dialog(&recent, nullptr, L"/a");
        dialog.choice = c.stored;
        dialog.show();
        EXPECT_TRUE(StartupButton(&dialog, c.checkedRadio)->isChecked()) << c.stored;
        EXPECT_TRUE(StartupList(&dialog)->isEnabled()) << c.stored;
    }
    StartupDlg dialog(&recent, nullptr, L"/a");
    dialog.show();
    QListWidget* list = StartupList(&dialog);
    for (const int other : {StartupDlg::kNewShowId, StartupDlg::kFromFolderId}) {
        QTest::mouseClick(StartupButton(&dialog, other), Qt::LeftButton);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        EXPECT_TRUE(StartupButton(&dialog, StartupDlg::kOpenShowId)->isChecked()) << other;
        EXPECT_EQ(list->currentRow(), 2) << other;
        QTest::mouseClick(StartupButton(&dialog, other), Qt::LeftButton);
        EXPECT_EQ(list->currentRow(), -1) << other;
        EXPECT_TRUE(list->selectedItems().isEmpty()) << other;
    }
    // Tab passing through the list picks nothing: the choice stays; an arrow key picks one.
    list->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(StartupButton(&dialog, StartupDlg::kFromFolderId)->isChecked());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(StartupButton(&dialog, StartupDlg::kOpenShowId)->isChecked())
        << "the arrow keys pick an entry";
}

// A screen reader's toggle and the program's setChecked let go of the entry as a click does.
TEST(DlgStartup, TheListFollowsTheChoiceHoweverItIsMade) {
    static const std::vector<std::wstring> recent = {L"/a/one.trv", L"/a/two.trv"};
    for (const int radio : {StartupDlg::kNewShowId, StartupDlg::kFromFolderId})
        ExpectTogglesActAsAClick("choice " + std::to_string(radio), radio, [] {
            auto dialog = std::make_shared<StartupDlg>(&recent, nullptr, L"/a");
            dialog->choice = StartupDlg::kOpenShow;
            dialog->selectedIndex = 2;
            dialog->show();
            return ToggleWindow{dialog, dialog.get(), [d = dialog.get()] {
                                    return std::to_string(StartupList(d)->currentRow()) + " " +
                                           EnabledStates(d, {StartupDlg::kListId});
                                }};
        });
}

// Tab goes through every control, the choices' group once, and Alt with a choice's letter
// chooses it.
TEST(DlgStartup, TabReachesEveryControlAndTheChoicesHaveMnemonics) {
    const std::vector<std::wstring> recent = {L"/a/one.trv"};
    StartupDlg dialog(&recent, nullptr, L"/a");
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    GetDlgItem(&dialog, StartupDlg::kNewShowId)->setFocus(Qt::TabFocusReason);
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        order.push_back(GetControlId(focus));
        // The button row is no control of its own: a screen reader would say it first.
        EXPECT_FALSE(dialog.findChild<QDialogButtonBox*>()->hasFocus()) << GetControlId(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(order, (std::vector<int>{StartupDlg::kNewShowId, StartupDlg::kListId, StartupDlg::kDontShowId,
                                       IDOK, IDCANCEL, StartupDlg::kNewShowId}));
    EXPECT_EQ(UnnamedTabStops(&dialog), std::vector<std::string>{});
    EXPECT_EQ(ClashingMnemonics(&dialog), std::vector<QChar>{});
    for (const auto& [key, radio] :
         {std::pair{Qt::Key_F, StartupDlg::kFromFolderId}, std::pair{Qt::Key_O, StartupDlg::kOpenShowId},
          std::pair{Qt::Key_C, StartupDlg::kNewShowId}, std::pair{Qt::Key_D, StartupDlg::kDontShowId}}) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        // A mnemonic clicks its button as a short animation.
        EXPECT_TRUE(QTest::qWaitFor([&] { return StartupButton(&dialog, radio)->isChecked(); }, 5000))
            << radio;
    }
}

// What OK hands back: the choice, the check box and the entry picked. A double click on an
// entry opens that entry, whatever was chosen between its first click and its second press
// (which comes as the double click alone); on "More files..." it leads to the Open command.
TEST(DlgStartup, OkAndDoubleClickHandBackTheChoiceAndTheFile) {
    const std::vector<std::wstring> recent = {L"/a/one.trv", L"", L"/b/two.trv"};
    const struct {
        const char* what;
        int radio;
        int row;  // -1: none
        bool doubleClick;
        int choice;
        int index;
        std::wstring file;
    } cases[] = {
        {"new show", StartupDlg::kNewShowId, -1, false, 0, -1, L""},
        {"from folder", StartupDlg::kFromFolderId, -1, false, 1, -1, L""},
        {"open, nothing picked", StartupDlg::kOpenShowId, -1, false, 2, -1, L""},
        {"open, more files", StartupDlg::kOpenShowId, 0, false, 2, 0, L""},
        {"open, second recent file", StartupDlg::kOpenShowId, 2, false, 2, 2, L"/b/two.trv"},
        // A user who picks the entry first and then presses OK opens it.
        {"an entry picked under another choice", StartupDlg::kNewShowId, 2, false, 2, 2, L"/b/two.trv"},
        {"double click", StartupDlg::kOpenShowId, 1, true, 2, 1, L"/a/one.trv"},
        {"double click after a new show was chosen", StartupDlg::kNewShowId, 2, true, 2, 2, L"/b/two.trv"},
        {"double click after a folder was chosen", StartupDlg::kFromFolderId, 1, true, 2, 1, L"/a/one.trv"},
        {"double click on more files", StartupDlg::kNewShowId, 0, true, 2, 0, L""},
    };
    for (const auto& c : cases) {
        StartupDlg dialog(&recent, nullptr, L"/a");
        ModalAction act([&](QWidget* d) {
            StartupButton(d, StartupDlg::kDontShowId)->click();
            QListWidget* list = StartupList(d);
            if (c.doubleClick) {
                const QPoint at = list->visualItemRect(list->item(c.row)).center();
                // The first click picks the entry, the choice made next lets go of it again
                // (but "Open"), and the second press is reported as the double click alone.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseClick(StartupButton(d, c.radio), Qt::LeftButton);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            } else {
                QTest::mouseClick(StartupButton(d, c.radio), Qt::LeftButton);
                if (c.row >= 0) list->setCurrentRow(c.row);
                StartupButton(d, IDOK)->click();
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
        EXPECT_EQ(dialog.choice, c.choice) << c.what;
        EXPECT_EQ(dialog.selectedIndex, c.index) << c.what;
        EXPECT_EQ(dialog.dontShowAgain, 1) << c.what;
        EXPECT_EQ(dialog.SelectedRecentFile(), c.file) << c.what;
    }
    StartupDlg cancelled(&recent, nullptr, L"/a");
    ModalAction cancel([](QWidget* d) { StartupButton(d, IDCANCEL)->click(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST(DlgStartup, F1AsksForTheDialogsHelp) {
    std::vector<std::pair<int, int>> asked;
    const ContextHelpHandler previous =
        SetContextHelpHandler([&](int dialog, int control) { asked.emplace_back(dialog, control); });
    StartupDlg dialog(nullptr, nullptr, L"/a");
    dialog.show();
    QWidget* radio = GetDlgItem(&dialog, StartupDlg::kFromFolderId);
    radio->setFocus();
    QTest::keyClick(radio, Qt::Key_F1);
    SetContextHelpHandler(previous);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 338);
}

TEST(DlgStartup, ThePicturesAreTheStripsThreeSquaresWithTheirTransparency) {
    StartupDlg dialog(nullptr, nullptr, L"/a");
    for (int id : StartupDlg::kPictureIds) {
        const QLabel* picture = qobject_cast<QLabel*>(GetDlgItem(&dialog, id));
        ASSERT_NE(picture, nullptr);
        const QImage image = picture->pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(32, 32)) << id;
        EXPECT_TRUE(image.hasAlphaChannel()) << id;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << id;
    }
    QImage strip(30, 10, QImage::Format_ARGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y) strip.setPixel(x, y, qRgba(x / 10 * 100, 0, 0, 255));
    const std::vector<QImage> cut = CutStartupPictures(strip);
    ASSERT_EQ(cut.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(qRed(cut[std::size_t(i)].pixel(5, 5)), i * 100);
    EXPECT_TRUE(CutStartupPictures(QImage(20, 10, QImage::Format_ARGB32))[0].isNull());
}

}  // namespace
