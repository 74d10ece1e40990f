/*
 * Runs the program's dialogs against real QFileDialog objects in a scratch folder, and checks the
 * filter conversion on its own. A dialog test installs a runner with Drive, calls one FileDialog
 * method, and then compares the result, the path, the remembered folder and the stored state. What
 * the runner sees inside the dialog is copied to locals of the test and checked after the call.
 * Paths given to or read from Qt's dialog are built with Native, those of the program with
 * Program. The last test chooses by keyboard events alone, so it first has to wait for an active
 * window and a listed folder.
 */
#include "controls/filedialog/FileDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QDir>
#include <QFileDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include "controls/filedialog/FileFilters.h"
#include "controls/tests/ModalAction.h"

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kPictures[] = L"Pictures (*.jpg;*.png)\0*.jpg;*.png\0All Files (*.*)\0*.*\0";
constexpr wchar_t kShows[] = L"Slide Show Files (*.trv)\0*.trv\0";

// A scratch folder with a few files, removed at the end of the test.
class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "filedialog_XXXXXX").string();
        // mkdtemp writes the unique suffix over the X's in name's own buffer, so root_ can only be
        // set afterwards. The assertion ends the setup before anything is created under a folder
        // that was not made.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root_ = name;
        fs::create_directories(root_ / "sub");
        for (const char* file : {"a.jpg", "b.png", "c.JPG", "sub/d.jpg"}) std::ofstream(root_ / file) << "x";
    }
    void TearDown() override {
        // The runner is static and outlives the test, and its action may hold references to the
        // test's locals; the empty one puts the default back.
        FileDialog::SetRunner({});
        fs::remove_all(root_);
    }

    // The folder or file in the program's form.
    std::wstring Program(const std::string& relative = {}) const {
        // The empty case is kept apart because joining a path with an empty one adds a trailing
        // separator, and the expected folders have none.
        const fs::path path = relative.empty() ? root_ : root_ / relative;
        return FromNativePath(path.string());
    }
    QString Native(const std::string& relative = {}) const {
        return QString::fromStdString((relative.empty() ? root_ : root_ / relative).string());
    }

    // The next dialog: `act` looks at it and chooses; accepted unless it says otherwise.
    void Drive(std::function<bool(QFileDialog&)> act) {
        // The runner holds its own copy of act, but what act captures by reference must live until
        // the dialog call is over. open() shows the dialog without waiting, so act works on a
        // visible one.
        FileDialog::SetRunner([act](QFileDialog& dialog) {
            dialog.open();
            // accept() is protected in QFileDialog but public in QDialog; the call through the
            // base is virtual and still runs the file dialog's own checks.
            if (act(dialog)) static_cast<QDialog&>(dialog).accept();
            // Reached when act declines, or when accept() left the dialog open, as after a refused
            // replacement. A dialog that act has already closed itself keeps its result.
            if (dialog.isVisible()) static_cast<QDialog&>(dialog).reject();
            return dialog.result();
        });
    }
    // Puts the text straight into the dialog's name field. A missing field fails the test but ends
    // only this helper, so the caller goes on.
    static void Type(QFileDialog& dialog, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }

    fs::path root_;
};

TEST(FileFilters, PairsBecomeNameFilters) {
    EXPECT_EQ(NameFiltersFromPairs(kPictures),
              QStringList({"Pictures (*.jpg;*.png) (*.jpg *.png)", "All Files (*.*) (*)"}));
    // The space before *.mp3 is trimmed away, and the last description, having no patterns, gives
    // no filter at all.
    EXPECT_EQ(NameFiltersFromPairs(L"Sound Files\0*.wav; *.mp3\0Lone description\0"),
              QStringList({"Sound Files (*.wav *.mp3)"}));
    EXPECT_TRUE(NameFiltersFromPairs(nullptr).isEmpty());
    EXPECT_TRUE(NameFiltersFromPairs(L"").isEmpty());
}

TEST_F(FileDialogTest, SeveralFilesComeBackAsFullPathsOneFileAsItsPath) {
    std::wstring folder = Program();
    FileDialogState state;
    FileDialog dialog(L"Insert Slide", state, folder);

    QStringList filters;
    Drive([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Insert Slide");
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        filters = d.nameFilters();
        // Several names in one field are each quoted and separated by spaces; they are relative to
        // the folder shown, and come back as full paths in the order typed.
        Type(d, "\"a.jpg\" \"b.png\" \"c.JPG\"");
        return true;
    });
    std::vector<std::wstring> paths;
    ASSERT_TRUE(dialog.GetOpenPaths(paths, kPictures));
    EXPECT_EQ(filters, NameFiltersFromPairs(kPictures));
    EXPECT_EQ(paths, (std::vector<std::wstring>{Program("a.jpg"), Program("b.png"), Program("c.JPG")}));

    // The second run reuses paths, which still holds three entries, so the single result also
    // shows that the old ones are replaced. The full path lies in another folder than the
    // remembered one, which has to follow it.
    Drive([&](QFileDialog& d) {
        Type(d, Native("sub/d.jpg"));
        return true;
    });
    ASSERT_TRUE(dialog.GetOpenPaths(paths, kPictures));
    EXPECT_EQ(paths, std::vector<std::wstring>{Program("sub/d.jpg")});
    EXPECT_EQ(folder, Program("sub")) << "the chosen files' folder is remembered";
}

TEST_F(FileDialogTest, OpensInTheRememberedFolderAndRemembersTheNewOne) {
    std::wstring folder = Program("sub");
    FileDialog dialog(L"Open Picture", folder);
    QString openedIn, name;
    // The path passed in is empty, so the remembered folder, sub, decides where the dialog opens.
    // The file chosen lies one level up, which tells the folder opened from the folder remembered
    // afterwards.
    Drive([&](QFileDialog& d) {
        openedIn = d.directory().absolutePath();
        d.selectFile(Native("a.jpg"));
        return true;
    });
    PathName path;
    ASSERT_TRUE(dialog.OpenFile(path, kPictures));
    EXPECT_EQ(openedIn, Native("sub"));
    EXPECT_EQ(path.GetPath(), Program("a.jpg"));
    EXPECT_EQ(folder, Program());

    // The folder of the path passed in comes first; Cancel changes nothing.
    std::wstring in = Program("sub/d.jpg");
    // The remembered folder is now the scratch folder itself, so opening in sub can only come from
    // the path passed in.
    Drive([&](QFileDialog& d) {
        openedIn = d.directory().absolutePath();
        name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        return false;
    });
    EXPECT_FALSE(dialog.GetOpenPath(in, kPictures));
    EXPECT_EQ(openedIn, Native("sub"));
    EXPECT_EQ(name, "d.jpg");
    EXPECT_EQ(in, Program("sub/d.jpg"));
    EXPECT_EQ(folder, Program());
}

TEST_F(FileDialogTest, AVanishedFolderOpensAtHomeAndABadNameIsDropped) {
    std::wstring folder = Program("gone");
    FileDialog dialog(L"Open Picture", folder);
    QString openedIn, name;
    QStringList filters;
    Drive([&](QFileDialog& d) {
        openedIn = d.directory().absolutePath();
        name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        filters = d.nameFilters();
        return false;
    });
    // The path's folder is missing just as the remembered one is, so both choices fail before home
    // is used. The wildcards make the name one that cannot be kept.
    std::wstring in = Program("gone") + L"\\bad*name?.jpg";
    EXPECT_FALSE(dialog.GetOpenPath(in, kPictures));
    EXPECT_EQ(openedIn, QDir::homePath());
    EXPECT_EQ(name, "");
    EXPECT_EQ(filters, NameFiltersFromPairs(kPictures)) << "the name did not become a filter";
}

TEST_F(FileDialogTest, KeepsSizeAndViewButNeverRestoresTiles) {
    // Each row gives the stored mode, the view expected on opening, the view the runner leaves and
    // the mode expected afterwards. Stored 5 opens as the list and, left there, stays 5; stored 2
    // left in the list becomes 4; stored 3 left in the details becomes 2. Mode 6 is replaced even
    // when the dialog is left in the list, where it becomes 4.
    const struct {
        DWORD stored;
        bool restored;  // else the dialog's own choice
        QFileDialog::ViewMode opened;
        QFileDialog::ViewMode left;
        DWORD kept;
    } cases[] = {
        {2, true, QFileDialog::Detail, QFileDialog::Detail, 2},
        {2, true, QFileDialog::Detail, QFileDialog::List, 4},
        {1, true, QFileDialog::List, QFileDialog::List, 1},
        {5, true, QFileDialog::List, QFileDialog::List, 5},
        {3, true, QFileDialog::List, QFileDialog::Detail, 2},
        {6, false, QFileDialog::Detail, QFileDialog::List, 4},
        {6, false, QFileDialog::Detail, QFileDialog::Detail, 2},
        {0, false, QFileDialog::Detail, QFileDialog::List, 4},
    };
    for (const auto& c : cases) {
        std::wstring folder = Program();
        FileDialogState state;
        state.viewMode = c.stored;
        // 740 - 100 gives the width of 640 and 580 - 100 the height of 480 that the dialog must
        // open with.
        state.windowRect = RECT{100, 100, 740, 580};
        FileDialog dialog(L"Open Picture", state, folder);
        QSize openedSize;
        QFileDialog::ViewMode opened{};
        Drive([&](QFileDialog& d) {
            // Size and view are read before the runner changes them, since the changes are what
            // the state must hold after the call.
            openedSize = d.size();
            opened = d.viewMode();
            d.setViewMode(c.left);
            d.resize(700, 500);
            d.selectFile(Native("a.jpg"));
            return true;
        });
        PathName path;
        ASSERT_TRUE(dialog.OpenFile(path, kPictures));
        EXPECT_EQ(openedSize, QSize(640, 480)) << c.stored;
        if (c.restored) {
            EXPECT_EQ(opened, c.opened) << c.stored;
        }
        EXPECT_EQ(state.viewMode, c.kept) << c.stored;
        EXPECT_EQ(state.windowRect.right - state.windowRect.left, 700);
        EXPECT_EQ(state.windowRect.bottom - state.windowRect.top, 500);
    }

    // Cancel keeps the size but not the view.
    std::wstring folder = Program();
    FileDialogState state;
    state.viewMode = 2;
    FileDialog dialog(L"Open Picture", state, folder);
    // Accepting with the list view would turn the stored 2 into 4, as in the second row above;
    // after Cancel it must still be 2, while the new width of 660 is stored.
    Drive([&](QFileDialog& d) {
        d.setViewMode(QFileDialog::List);
        d.resize(660, 440);
        return false;
    });
    PathName path;
    EXPECT_FALSE(dialog.OpenFile(path, kPictures));
    EXPECT_EQ(state.viewMode, 2u);
    EXPECT_EQ(state.windowRect.right - state.windowRect.left, 660);
}

TEST_F(FileDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
    std::ofstream(root_ / "old.trv") << "show";
    std::wstring folder = Program("sub");
    FileDialog dialog(L"Save Slide Show As...", folder);

    Drive([&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        // Leaving sub before typing makes the file land in the scratch folder, so the path
        // returned and the remembered folder must both follow the dialog and not the path passed
        // in.
        d.setDirectory(Native());
        Type(d, "holiday");
        return true;
    });
    std::wstring path = Program("sub/Untitled.trv");
    ASSERT_TRUE(dialog.GetSavePath(path, kShows, L"trv"));
    EXPECT_EQ(path, Program("holiday.trv"));
    EXPECT_EQ(folder, Program());

    // Both rounds choose the same existing old.trv; nothing here writes or deletes it, so the
    // question has to come up each time.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        int asked = 0;
        // Set up before SaveFile, which cannot return until the question is answered. Other modal
        // widgets are passed over, so asked counts message boxes only.
        ModalAction reply([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++asked;
                box->button(answer)->click();
            }
        });
        Drive([&](QFileDialog& d) {
            Type(d, "old.trv");
            return true;
        });
        // A name different from the typed one shows which path came back: new.trv must survive No,
        // and old.trv must replace it on Yes.
        PathName chosen(Program("new.trv"));
        EXPECT_EQ(dialog.SaveFile(chosen, kShows, L"trv"), answer == QMessageBox::Yes);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(chosen.GetPath(), answer == QMessageBox::Yes ? Program("old.trv") : Program("new.trv"));
    }
}

TEST_F(FileDialogTest, FolderBrowserKeepsInsideItsRootAndMayForbidNewFolders) {
    std::wstring folder;
    FileDialog dialog(L"Insert Folder", folder);
    for (const bool allow : {false, true}) {
        bool newFolderShown = false;
        QString openedIn;
        Drive([&](QFileDialog& d) {
            auto* button = d.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            newFolderShown = button && button->isVisible() && button->isEnabled();
            openedIn = d.directory().absolutePath();
            d.setDirectory(Native("sub"));
            return true;
        });
        // The backslash at the end goes in on purpose: the remembered folder keeps it as given,
        // while the chosen folder comes back without one.
        std::wstring path = Program() + L"\\";
        ASSERT_TRUE(dialog.GetFolderPath(path, allow));
        EXPECT_EQ(newFolderShown, allow);
        EXPECT_EQ(openedIn, Native());
        EXPECT_EQ(path, Program("sub")) << "without a trailing backslash";
        EXPECT_EQ(folder, Program() + L"\\") << "the folder passed in is the one remembered";
    }

    // Leaving the root brings the dialog back into it.
    QString after;
    Drive([&](QFileDialog& d) {
        // Emitting the signal by hand stands for the user entering a folder outside the root. The
        // folder is read on the next line, so the dialog must be brought back during the emit, not
        // by a later event.
        emit d.directoryEntered(QDir::rootPath());
        after = d.directory().absolutePath();
        return true;
    });
    // The path is empty and the folder remembered from the rounds above lies outside the root,
    // sub, so only the root can lead the dialog there.
    PathName path(L"");
    ASSERT_TRUE(dialog.BrowseFolder(path, true, Program("sub")));
    EXPECT_EQ(after, Native("sub"));
    EXPECT_EQ(path.GetPath(), Program("sub"));
}

}  // namespace

// Keys as the user types them, to the control with the keyboard focus.
void PressKey(int key) {
    // The focus widget is looked up once, so the release goes to the widget that had the press
    // even when the press moved the focus.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
}

// The view of the dialog's files (the list or the details) once it shows the entry of that
// name in that folder (read in the background) in the active window, with the keyboard's
// focus on that entry but the entry not chosen, as the focus coming by Tab leaves the first
// one: the events are run until then, a hang guard far beyond.
QAbstractItemView* FocusedOn(QFileDialog& dialog, const QString& folder, const QString& name) {
    QAbstractItemView* view = nullptr;
    // The dialog holds a widget for each view and shows one of them, so being visible tells which
    // is in use.
    for (const char* viewName : {"listView", "treeView"})
        if (auto* found = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(viewName));
            found && found->isVisible())
            view = found;
    QModelIndex entry;
    const auto shown = [&] {
        // The folder is compared as well as the name, so that a listing still standing from the
        // folder before is not searched.
        if (!view || !dialog.isActiveWindow() || dialog.directory().absolutePath() != folder) return false;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            if (const QModelIndex at = view->model()->index(row, 0, view->rootIndex()); at.data() == name)
                entry = at;
        return entry.isValid();
    };
    // The search is repeated after each batch of events because the model's rows arrive from a
    // background thread. It ends on a successful search with no events run after it, so the index
    // found is still valid below.
    for (int i = 0; i < 1'000'000 && !shown(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!entry.isValid()) return nullptr;
    view->setFocus(Qt::TabFocusReason);
    // Follows setFocus so that it replaces whatever entry the view made current on gaining the
    // focus. Clear moves the current entry without selecting it and drops any selection.
    view->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::Clear);
    return view;
}

// Both choosers in both views by the keyboard alone: in the files, Return on the folder under
// the focus enters it, and Return on the picture or sound under the focus there opens it,
// neither of them chosen before.
TEST_F(FileDialogTest, ReturnOpensTheFolderAndTheFileUnderTheFocus) {
    // The sound cases need a file their filter lets through; d.jpg in the same folder does not
    // match it.
    std::ofstream(root_ / "sub" / "song.mp3") << "x";
    const struct {
        const wchar_t* title;
        const wchar_t* filter;
        bool several;
        DWORD view;
        std::string chosen;
    } cases[] = {
        {L"Insert Slide", kPictures, true, 4, "sub/d.jpg"},
        {L"Insert Slide", kPictures, true, 2, "sub/d.jpg"},
        {L"Open Sound File", L"Sound Files (*.wav;*.mp3)\0*.wav;*.mp3\0", false, 4, "sub/song.mp3"},
        {L"Open Sound File", L"Sound Files (*.wav;*.mp3)\0*.wav;*.mp3\0", false, 2, "sub/song.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.title).toStdString() + " in view " + std::to_string(c.view));
        std::wstring folder = Program();
        FileDialogState state{};
        state.viewMode = c.view;
        FileDialog dialog(c.title, state, folder);
        Drive([&](QFileDialog& d) {
            d.activateWindow();
            QAbstractItemView* view = FocusedOn(d, Native(), "sub");
            // Declining makes Drive cancel the dialog, so an entry that never appeared shows up as
            // a failed ASSERT_TRUE below.
            if (!view) return false;
            EXPECT_FALSE(view->selectionModel()->hasSelection());
            PressKey(Qt::Key_Return);
            view =
                FocusedOn(d, Native("sub"), QString::fromStdString(fs::path(c.chosen).filename().string()));
            if (!view) return false;
            EXPECT_FALSE(view->selectionModel()->hasSelection());
            PressKey(Qt::Key_Return);
            // When Return has opened the file the dialog is already hidden, so Drive skips its
            // reject() and returns the accepted result despite this false.
            return false;  // the keys alone open it
        });
        std::vector<std::wstring> paths;
        if (c.several) {
            ASSERT_TRUE(dialog.GetOpenPaths(paths, c.filter));
        } else {
            // One empty string stands ready for the single-file call to fill, so both kinds of
            // dialog are compared in the same way.
            paths.resize(1);
            ASSERT_TRUE(dialog.GetOpenPath(paths[0], c.filter));
        }
        EXPECT_EQ(paths, std::vector<std::wstring>{Program(c.chosen)});
    }
}
