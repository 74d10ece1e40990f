#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <unistd.h>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/view/SecondsSpinBox.h"
#include "app/view/SlideEdit.h"
#include "app/view/SlideListDelegate.h"
#include "app/view/SlideListModel.h"
#include "app/view/TrevoltView.h"
#include "document/ListIcon.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

// Answers the view's file and folder choices from the test.
class ChoosingUi : public DocumentUi {
  public:
    std::wstring ChooseFolder(const std::wstring&) override { return folder; }
    std::vector<std::wstring> ChoosePictures(const std::wstring&, bool) override { return pictures; }
    void ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>& failures) override {
        failureLists.push_back(failures);
    }
    std::wstring folder;
    std::vector<std::wstring> pictures;
    std::vector<std::vector<std::pair<std::wstring, std::wstring>>> failureLists;
};

class TrevoltViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        doc.OnNewDocument();
        doc.SetUi(&ui);
        SetListIconSize(kDefaultListIconSize);
    }
    void TearDown() override { doc.SetUi(nullptr); }

    // Blank slides, each with its own name, added as a loaded show would have them.
    void AddBlankSlides(int count) {
        for (int i = 0; i < count; ++i)
            doc.InsertSlideFromPicture(L"", doc.GetShowProperties().masterSlide, doc.GetSlideCount());
        for (auto& slide : doc.GetSlides()) slide->selected = false;
        doc.UpdateAllViews();
    }

    // The view in the window, active, in the detailed list with the first slide focused and
    // the keyboard in the list (the strip's "Options..." on the action when given); null when
    // the window does not become active.
    CTrevoltView* DetailedListWithTheFocus(QWidget& window, QAction* options = nullptr) {
        auto* layout = new QVBoxLayout(&window);
        auto* view = new CTrevoltView(doc);
        layout->addWidget(view);
        if (options) view->SlideEdit()->SetOptionsAction(options);
        window.resize(600, 420);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) return nullptr;
        view->SetViewMode(SlideViewMode::kDetailedList);
        view->SetFocusedItem(0);
        view->setFocus();
        return view;
    }

    CTrevoltDoc doc;
    ChoosingUi ui;
};

TEST_F(TrevoltViewTest, EmptyShow) {
    CTrevoltView view(doc);
    view.resize(600, 400);
    view.OnDocumentChanged();
    EXPECT_EQ(view.HitTestSlide(QPoint(10, 10)), -1);
    EXPECT_EQ(view.GetFocusedItem(), -1);
    EXPECT_EQ(view.InsertPosition(), 0);
    EXPECT_FALSE(view.CanRunCommand(cmd::kDeleteSlide));
    EXPECT_FALSE(view.CanRunCommand(cmd::kSlideProperties));
    // Nothing focused: flag, delete and rotate change nothing.
    view.OnFlagSlide();
    view.OnDeleteSlides();
    view.OnRotate(true);
    EXPECT_FALSE(doc.CanUndo());
}

// A left double click asks for the slide's properties; two quick right clicks (two context
// menus) do not.
TEST_F(TrevoltViewTest, OnlyALeftDoubleClickOpensTheProperties) {
    AddBlankSlides(2);
    CTrevoltView view(doc);
    view.resize(600, 400);
    view.show();
    view.OnDocumentChanged();
    view.SetFocusedItem(0);
    QSignalSpy asked(&view, &CTrevoltView::slidePropertiesRequested);
    const QPoint onFirst = view.visualRect(view.model()->index(0, 0)).center();
    QTest::mouseDClick(view.viewport(), Qt::RightButton, {}, onFirst);
    EXPECT_EQ(asked.count(), 0);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onFirst);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.front().front().toInt(), 0);
}

TEST_F(TrevoltViewTest, ThumbnailSizeLimits) {
    struct Case {
        int size;
        bool larger, smaller;
    } cases[] = {{96, true, false}, {112, true, true}, {144, true, true}, {160, false, true}};
    CTrevoltView view(doc);
    for (const Case& c : cases) {
        view.SetThumbnailSize(c.size);
        EXPECT_EQ(view.GetThumbnailSize(), c.size);
        EXPECT_EQ(view.CanRunCommand(cmd::kLargerThumbnails), c.larger) << c.size;
        EXPECT_EQ(view.CanRunCommand(cmd::kSmallerThumbnails), c.smaller) << c.size;
    }
    // Steps stop at the ends.
    EXPECT_FALSE(view.RunCommand(cmd::kLargerThumbnails));
    EXPECT_EQ(view.GetThumbnailSize(), 160);
}

TEST_F(TrevoltViewTest, ListModesKeepTheFirstVisibleRow) {
    AddBlankSlides(30);
    CTrevoltView view(doc);
    view.resize(600, 400);
    view.show();
    view.SetViewMode(SlideViewMode::kDetailedList);
    view.verticalScrollBar()->setValue(10);
    ASSERT_EQ(view.FirstVisibleRow(), 10);
    view.SetViewMode(SlideViewMode::kCompactList);
    EXPECT_EQ(view.FirstVisibleRow(), 10);
    view.SetViewMode(SlideViewMode::kDetailedList);
    EXPECT_EQ(view.FirstVisibleRow(), 10);
    // The sorter starts at the top.
    view.SetViewMode(SlideViewMode::kSlideSorter);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST_F(TrevoltViewTest, FocusAfterDeleting) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        int focused;
        int remaining;
        int focusAfter;  // -1: none
    } cases[] = {
        {"the last slides", {3, 4}, 3, 3, 2},
        {"a middle slide", {1}, 1, 4, 1},
        {"every slide", {0, 1, 2, 3, 4}, 2, 0, -1},
    };
    for (const Case& c : cases) {
        doc.OnNewDocument();
        AddBlankSlides(5);
        CTrevoltView view(doc);
        view.SetFocusedItem(c.focused);
        for (int i : c.selected) doc.GetSlide(i).selected = true;
        view.SyncSelectionToList();
        // The slide that takes the focus, by its place before the deletion.
        const int before = c.focusAfter == c.focused ? c.focused + 1 : c.focusAfter;
        const SlideRecord* expected = c.focusAfter < 0 ? nullptr : &doc.GetSlide(before);
        view.OnDeleteSlides();
        EXPECT_EQ(doc.GetSlideCount(), c.remaining) << c.what;
        EXPECT_EQ(view.GetFocusedItem(), c.focusAfter) << c.what;
        if (expected) {
            EXPECT_EQ(&doc.GetSlide(view.GetFocusedItem()), expected) << c.what;
        }
        EXPECT_EQ(doc.GetUndoRecord()->GetLabel(),
                  c.selected.size() > 1 ? L"Delete slides" : L"Delete slide");
    }
}

TEST_F(TrevoltViewTest, FolderNamesANewShow) {
    const fs::path folder = fs::temp_directory_path() / ("view_test_" + std::to_string(getpid())) / "Holiday";
    fs::create_directories(folder);
    fs::copy_file(VIEW_TEST_PNG, folder / "a.png");
    fs::copy_file(VIEW_TEST_PNG, folder / "b.png");
    std::ofstream(folder / "notes.txt") << "not a picture";
    fs::create_directory(folder / "sub");
    ui.folder = folder.wstring();

    CTrevoltView view(doc);
    view.OnInsertFolder();
    EXPECT_EQ(doc.GetSlideCount(), 2);
    EXPECT_EQ(doc.GetTitle(), L"Holiday");
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Insert folder");
    EXPECT_EQ(view.GetFocusedItem(), 0);

    // A show with slides keeps its title; the new slides go after the focused one.
    doc.SetTitle(L"Mine");
    view.OnInsertFolder();
    EXPECT_EQ(doc.GetSlideCount(), 4);
    EXPECT_EQ(doc.GetTitle(), L"Mine");
    EXPECT_EQ(view.GetFocusedItem(), 1);
    fs::remove_all(folder.parent_path());
}

TEST_F(TrevoltViewTest, IconsArriveFromWorkers) {
    AddBlankSlides(3);
    CTrevoltView view(doc);
    EXPECT_EQ(view.Model().SlideWithIcon(1), nullptr);  // asked for, not made here
    view.Model().Loader().WaitForIdle();
    const SlideRecord* slide = view.Model().SlideWithIcon(1);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->listIcon.Width(), kDefaultListIconSize);
    // A new size drops the icons.
    view.SetThumbnailSize(96);
    EXPECT_EQ(view.Model().SlideWithIcon(1), nullptr);
    view.Model().Loader().WaitForIdle();
    EXPECT_EQ(view.Model().SlideWithIcon(1)->listIcon.Width(), 96);
}

TEST_F(TrevoltViewTest, EditsOfOneFocusedSlideAreOneRecord) {
    AddBlankSlides(3);
    CTrevoltView view(doc);
    QComboBox transitions;
    QLabel transitionText, slideText;
    struct BarState {
        bool enabled = true;
        int slide = -1, transition = -1;
    } bar;
    QObject::connect(&view, &CTrevoltView::slideBarChanged, [&bar](bool enabled, int slide, int transition) {
        bar = {enabled, slide, transition};
    });
    view.AttachSlideBar(&transitions, &transitionText, &slideText);
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.slide, 0);
    EXPECT_TRUE(slideText.text().isEmpty());
    view.SetFocusedItem(0);
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.slide, doc.GetSlide(0).GetDuration() / 10);
    view.SetSlideBarTime(false, 250);
    doc.UpdateAllViews();  // the list drawn again keeps the slide's one record open
    view.SetSlideBarTime(false, 300);
    view.SetSlideBarTime(true, 50);
    // Beyond either end of 0 to 100 s nothing changes.
    view.SetSlideBarTime(false, 10001);
    view.SetSlideBarTime(true, -1);
    EXPECT_EQ(doc.GetSlide(0).GetDuration(), 3000);
    EXPECT_EQ(doc.GetSlide(0).GetTransition().GetDuration(), 500u);
    EXPECT_EQ(bar.slide, 300);
    EXPECT_EQ(bar.transition, 50);
    EXPECT_EQ(transitionText.text(), QStringLiteral("for   0.5 sec."));
    EXPECT_EQ(doc.GetUndoIndex(), -1);  // pending, not yet in the history
    view.SetFocusedItem(1);
    ASSERT_EQ(doc.GetUndoIndex(), 0);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Slide properties");
    view.SetFocusedItem(2);  // no edit: no record
    EXPECT_EQ(doc.GetUndoIndex(), 0);

    // The transition the slide has already is no edit.
    const int same = transitions.currentIndex();
    emit transitions.activated(same);
    EXPECT_FALSE(view.HasUnappliedEdits());
    emit transitions.activated(same == 3 ? 4 : 3);
    EXPECT_TRUE(view.HasUnappliedEdits());
    // Undo takes back the pending edit first, then the one recorded before it.
    doc.Undo();
    EXPECT_EQ(GetTransitionIndex(doc.GetSlide(2).GetTransition()), same);
    EXPECT_EQ(doc.GetSlide(0).GetDuration(), 3000);
    doc.Undo();
    EXPECT_NE(doc.GetSlide(0).GetDuration(), 3000);
}

TEST_F(TrevoltViewTest, APendingSlideBarEditIsRecordedBeforeAnythingElseTheDocumentDoes) {
    AddBlankSlides(3);
    const int original = doc.GetSlide(0).GetDuration();
    const auto edited = [&] { return doc.GetSlide(0).GetDuration() == 2500; };
    const std::filesystem::path saved = std::filesystem::temp_directory_path() / "pending_edit_test.trv";
    struct Case {
        const char* what;
        std::function<void(CTrevoltView&)> after;  // what follows the edit
        int undos;                                 // Undo steps that take the edit back
    } cases[] = {
        {"undo at once", [](CTrevoltView&) {}, 1},
        {"another slide focused", [](CTrevoltView& v) { v.SetFocusedItem(1); }, 1},
        {"saved", [&](CTrevoltView&) { doc.SaveShow(FromNativePath(saved.string())); }, 1},
        // A change recorded later is undone first, the edit after it.
        {"slide turned",
         [&](CTrevoltView& v) {
             v.SyncSelectionFromList();
             doc.RotateSelectedSlides(true);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrevoltView view(doc);
        view.SetFocusedItem(0);
        view.selectionModel()->select(view.Model().index(0), QItemSelectionModel::ClearAndSelect);
        const int undoBefore = doc.GetUndoIndex();
        view.SetSlideBarTime(false, 250);
        ASSERT_TRUE(edited());
        ASSERT_TRUE(doc.CanUndo());
        EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Slide properties");
        c.after(view);
        for (int i = 0; i < c.undos; ++i) doc.Undo();
        EXPECT_EQ(doc.GetSlide(0).GetDuration(), original);
        EXPECT_EQ(doc.GetUndoIndex(), undoBefore);
        // The redo stays when the focus moves on, and brings the edit back.
        view.SetFocusedItem(2);
        ASSERT_TRUE(doc.CanRedo());
        for (int i = 0; i < c.undos; ++i) doc.Redo();
        EXPECT_TRUE(edited());
        for (int i = 0; i < c.undos; ++i) doc.Undo();
    }
    std::filesystem::remove(saved);
}

TEST_F(TrevoltViewTest, APendingEditKeepsTheSlideAsItWasJustBeforeTheEdit) {
    AddBlankSlides(2);
    CTrevoltView view(doc);
    view.SetFocusedItem(0);
    view.selectionModel()->select(view.Model().index(0), QItemSelectionModel::ClearAndSelect);
    view.SyncSelectionFromList();
    const int original = doc.GetSlide(0).GetDuration();
    // Turned while it has the focus, then timed in the slide bar.
    doc.RotateSelectedSlides(true);
    view.SetSlideBarTime(false, 250);
    view.SetFocusedItem(1);
    doc.Undo();  // the time
    EXPECT_EQ(doc.GetSlide(0).GetDuration(), original);
    EXPECT_EQ(doc.GetSlide(0).picture.rotation, 1);
    doc.Undo();  // the turn
    EXPECT_EQ(doc.GetSlide(0).picture.rotation, 0);
}

TEST_F(TrevoltViewTest, StripFollowsTheFocusedRowOfTheDetailedList) {
    AddBlankSlides(4);
    CTrevoltView view(doc);
    view.resize(600, 400);
    view.show();
    view.SetViewMode(SlideViewMode::kDetailedList);
    EXPECT_FALSE(view.SlideEdit()->isVisible());
    view.SetFocusedItem(1);
    ASSERT_TRUE(view.SlideEdit()->isVisible());
    EXPECT_EQ(view.SlideEdit()->y(), kDefaultListIconSize);
    // Its times edit the slide as the slide bar's do.
    view.SlideEdit()->SlideTime()->setValue(7.5);
    EXPECT_EQ(doc.GetSlide(1).GetDuration(), 7500);
    view.SetViewMode(SlideViewMode::kCompactList);
    EXPECT_FALSE(view.SlideEdit()->isVisible());
}

// In a window the strip is one of the window's controls, laid over the focused row: a screen
// reader walking the window meets its controls (a list's node has only its rows for
// children), and what its controls leave, a right click among them, still goes to the list.
TEST_F(TrevoltViewTest, TheStripsControlsAreTheWindowsOverTheFocusedRow) {
    AddBlankSlides(4);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(7, 11, 7, 7);
    auto* view = new CTrevoltView(doc);
    layout->addWidget(view);
    window.resize(600, 420);
    window.show();
    view->SetViewMode(SlideViewMode::kDetailedList);
    view->SetFocusedItem(1);
    CSlideEdit* strip = view->SlideEdit();
    ASSERT_TRUE(strip->isVisible());
    const QRect row = view->visualRect(view->Model().index(1, 0));
    EXPECT_EQ(strip->mapToGlobal(QPoint(0, 0)),
              view->viewport()->mapToGlobal(row.topLeft() + QPoint(view->GetThumbnailSize(), 0)));

    QStringList names;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i)) {
                if (child->state().invisible) continue;
                names << child->text(QAccessible::Name);
                walk(child);
            }
    };
    walk(QAccessible::queryAccessibleInterface(&window));
    for (const char* name : {"Show time", "Transition:", "Transition time", "Transition Options"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name)))
            << name << " " << names.join(", ").toStdString();

    QStringList texts;
    QTimer::singleShot(0, view, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) texts << action->text();
            menu->close();
        }
    });
    const QPoint free(4, strip->height() - 4);
    QContextMenuEvent click(QContextMenuEvent::Mouse, free, strip->mapToGlobal(free));
    QApplication::sendEvent(strip, &click);
    EXPECT_EQ(texts, QStringList({"Cu&t", "&Copy", "&Paste", "Delete", "Flag Slide", "Properties..."}));
}

// Keyboard alone: Tab leaves the list for the strip's controls in the order they stand,
// Space on "Options..." runs the transition options, Shift+Tab comes back to the list.
TEST_F(TrevoltViewTest, TheStripIsWalkedByKeyboardAfterTheList) {
    AddBlankSlides(3);
    QWidget window;
    QAction options(QStringLiteral("Options..."));
    int optionsRun = 0;
    QObject::connect(&options, &QAction::triggered, [&] { ++optionsRun; });
    CTrevoltView* view = DetailedListWithTheFocus(window, &options);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->hasFocus());

    QStringList walked;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(view->SlideEdit()->isAncestorOf(focused)) << i;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(focused);
        ASSERT_NE(node, nullptr);
        // A list box is read with its label (and its value as its name).
        QString name = node->text(QAccessible::Name);
        for (const auto& [label, relation] : node->relations(QAccessible::Label))
            name = label->text(QAccessible::Name);
        walked << name;
    }
    EXPECT_TRUE(walked[0].endsWith(QStringLiteral(" time"))) << walked[0].toStdString();
    EXPECT_EQ(walked.mid(1), QStringList({"Transition:", "Transition time", "Transition Options"}))
        << walked.join(", ").toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(optionsRun, 1);
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(view->hasFocus());
}

// The strip is there while the keyboard is in the list or in the strip's own controls; it
// goes while another window has the focus, and comes back with the focus.
TEST_F(TrevoltViewTest, TheStripHidesWhileAnotherWindowHasTheFocus) {
    AddBlankSlides(2);
    QWidget window;
    CTrevoltView* view = DetailedListWithTheFocus(window);
    ASSERT_NE(view, nullptr);
    CSlideEdit* strip = view->SlideEdit();
    ASSERT_TRUE(strip->isVisible());
    strip->SlideTime()->setFocus();
    EXPECT_TRUE(strip->isVisible()) << "the focus in the strip's own spin box";

    QWidget other;
    auto* edit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    edit->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip->isVisible(); }, 5000)) << "the focus in another window";
    // The view's changes meanwhile do not bring it back.
    view->UpdateSlideEdit();
    EXPECT_FALSE(strip->isVisible());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, 5000)) << "the focus back";
    // The strip's control went with it: the window gives the focus to the list.
    EXPECT_TRUE(view->hasFocus() || strip->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(TrevoltViewTest, SorterDrawsTheSelectedFrameAndTheFlag) {
    AddBlankSlides(2);
    doc.GetSlide(0).flagged = true;
    CTrevoltView view(doc);
    view.resize(600, 400);
    view.show();
    view.SetViewMode(SlideViewMode::kSlideSorter);
    view.Model().Loader().WaitForIdle();
    doc.GetSlide(0).selected = true;
    view.SyncSelectionToList();
    const QImage image = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(view.Model().index(0, 0));
    const QRect thumbnail(cell.left() + 4, cell.top() + 4, kDefaultListIconSize, kDefaultListIconSize);
    // The 3-pixel frame of a selected slide, and none around the other.
    EXPECT_EQ(image.pixelColor(thumbnail.left() - 2, thumbnail.center().y()), QColor(160, 160, 180));
    const QRect other = view.visualRect(view.Model().index(1, 0));
    EXPECT_NE(image.pixelColor(other.left() + 2, other.top() + 40), QColor(160, 160, 180));
    // The flag is the first indicator of a slide without sound, objects or camera move.
    bool red = false;
    for (int x = thumbnail.left(); x < thumbnail.left() + 16; ++x)
        for (int y = thumbnail.bottom() - 15; y <= thumbnail.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            red = red || (c.red() > 180 && c.green() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(red);
}

// The row texts of slides whose shows keep their paths in either form: the name and the
// folder as the desktop writes them, and "second" for one.
TEST_F(TrevoltViewTest, RowsShowNameAndFolderInTheDesktopsForm) {
    const struct {
        const wchar_t* path;
        int durationMs;
        const char* caption;
        const char* folder;
        const char* timing;
    } cases[] = {
        {L"\\tmp\\trip\\pics2swf-circle.jpg", 1000, "1. pics2swf-circle.jpg", "/tmp/trip",
         "Show for 1 second"},
        {L"/tmp/trip/pics2swf-circle.jpg", 2500, "2. pics2swf-circle.jpg", "/tmp/trip",
         "Show for 2.5 seconds"},
        {L"/tmp\\mixed/x.png", 0, "3. x.png", "/tmp/mixed", "Show for 0 seconds"},
        {L"x.png", 60000, "4. x.png", "", "Show for 60 seconds"},
    };
    for (const auto& c : cases) {
        auto slide = std::make_unique<SlideRecord>();
        slide->picture.pictureLess = false;
        slide->picture.path = c.path;
        slide->SetDuration(c.durationMs);
        doc.InsertSlide(std::move(slide), doc.GetSlideCount());
    }
    CTrevoltView view(doc);
    view.OnDocumentChanged();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.caption);
        const SlideRecord& slide = doc.GetSlide(row);
        EXPECT_EQ(view.Model().data(view.Model().index(row, 0), Qt::DisplayRole).toString(),
                  QString::fromUtf8(c.caption));
        EXPECT_EQ(SlideListDelegate::FolderLine(slide), QString::fromUtf8(c.folder));
        EXPECT_EQ(SlideListDelegate::TimingLine(slide), QString::fromUtf8(c.timing));
        EXPECT_EQ(slide.picture.path, c.path);
    }
}

// The context menu of a slide names its commands as the menus do, ellipsis included.
TEST_F(TrevoltViewTest, ContextMenuNamesTheSlideCommands) {
    AddBlankSlides(2);
    CTrevoltView view(doc);
    view.resize(600, 400);
    view.show();
    view.SetViewMode(SlideViewMode::kSlideSorter);
    QStringList texts;
    QTimer::singleShot(0, &view, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) texts << action->text();
            menu->close();
        }
    });
    const QPoint at = view.visualRect(view.Model().index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    EXPECT_EQ(texts, QStringList({"Cu&t", "&Copy", "&Paste", "Delete", "Flag Slide", "Properties..."}));
}

}  // namespace

TEST_F(TrevoltViewTest, APictureThatCannotBeReadIsNamedWhenItIsInserted) {
    RegisterSlidePictureReaders();
    const fs::path folder = fs::temp_directory_path() / ("view_unreadable_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // A detailed photograph, the same cut short, and words under a picture's name.
    WinBitmap picture(320, 240, 24);
    for (int y = 0; y < picture.Height(); ++y) {
        BYTE* row = picture.Row(y);
        for (int x = 0; x < 3 * picture.Width(); ++x) row[x] = BYTE((x * 7) ^ (y * 13));
    }
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    const auto write = [&](const char* name, const void* bytes, std::size_t size) {
        std::ofstream(folder / name, std::ios::binary)
            .write(static_cast<const char*>(bytes), std::streamsize(size));
        return FromNativePath((folder / name).string());
    };
    const std::wstring good = write("good.jpg", jpeg.Bytes().data(), jpeg.Bytes().size());
    const std::wstring cut = write("cut.jpg", jpeg.Bytes().data(), jpeg.Bytes().size() / 2);
    const std::wstring text = write("text.jpg", "not a picture", 13);
    const auto url = [](const std::wstring& path) {
        return QUrl::fromLocalFile(QString::fromStdString(NativePath(path)));
    };

    // Cut inside its header: refused at once.
    const std::wstring stub = write("stub.jpg", jpeg.Bytes().data(), 300);
    const std::wstring endsEarly = L"The file ends early: the picture in it is cut short or damaged.";
    const std::wstring notJpeg = L"The file is not a JPEG picture.";

    // One insertion, one report: the files refused at once and those the workers cannot read
    // whole, named together once the workers are done, each with a cause a user reads.
    struct Case {
        const char* how;
        std::function<void(CTrevoltView&)> insert;
        int slides;
        std::vector<std::pair<std::wstring, std::wstring>> failures;
    } cases[] = {
        {"Insert Slide",
         [&](CTrevoltView& view) {
             ui.pictures = {good, cut, text, stub};
             view.OnInsertSlide();
         },
         2,
         {{text, notJpeg}, {stub, endsEarly}, {cut, endsEarly}}},
        {"dropped",
         [&](CTrevoltView& view) {
             view.DropFiles({url(good), url(cut), url(text)}, 0);
         },
         2,
         {{text, notJpeg}, {cut, endsEarly}}},
        {"a template's placeholder",
         [&](CTrevoltView&) {
             doc.InsertSlideFromPicture(L"", doc.GetShowProperties().masterSlide, 0);
             doc.GetSlide(0).templatePrompt.mode = SlideTemplatePrompt::kPromptForSlide;
             ui.pictures = {good, cut};
             doc.StartFromTemplate(false);
         },
         2,
         {{cut, endsEarly}}},
        {"only files refused at once",
         [&](CTrevoltView& view) {
             ui.pictures = {stub};
             view.OnInsertSlide();
         },
         0,
         {{stub, endsEarly}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        doc.OnNewDocument();
        ui.failureLists.clear();
        CTrevoltView view(doc);
        c.insert(view);
        EXPECT_EQ(doc.GetSlideCount(), c.slides);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.failureLists.empty(); }, 60000));
        EXPECT_EQ(view.Model().Loader().Checking(), 0);
        QTest::qWait(100);  // nothing more comes
        ASSERT_EQ(ui.failureLists.size(), 1u);
        EXPECT_EQ(ui.failureLists[0], c.failures);
    }
    fs::remove_all(folder);
}
