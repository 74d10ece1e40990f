#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <unistd.h>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/view/SecondsSpinBox.h"
#include "app/view/SlideEdit.h"
#include "app/view/SlideListModel.h"
#include "app/view/TrevoltView.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"

namespace {

// Answers the view's file and folder choices from the test.
class ChoosingUi : public DocumentUi {
  public:
    std::wstring ChooseFolder(const std::wstring&) override { return folder; }
    std::vector<std::wstring> ChoosePictures(const std::wstring&, bool) override { return pictures; }
    std::wstring folder;
    std::vector<std::wstring> pictures;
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
    namespace fs = std::filesystem;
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
    EXPECT_FALSE(doc.CanUndo());
    view.SetFocusedItem(1);
    ASSERT_TRUE(doc.CanUndo());
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Slide properties");
    view.SetFocusedItem(2);  // no edit: no record
    EXPECT_EQ(doc.GetUndoIndex(), 0);

    // The transition the slide has already opens no options and is no edit.
    int optionsAsked = 0;
    QObject::connect(&view, &CTrevoltView::transitionOptionsRequested, [&](int, QPoint) { ++optionsAsked; });
    const int same = transitions.currentIndex();
    emit transitions.activated(same);
    EXPECT_EQ(optionsAsked, 0);
    EXPECT_FALSE(view.HasUnappliedEdits());
    emit transitions.activated(same == 3 ? 4 : 3);
    EXPECT_EQ(optionsAsked, 1);
    EXPECT_TRUE(view.HasUnappliedEdits());
    doc.Undo();
    EXPECT_NE(doc.GetSlide(0).GetDuration(), 3000);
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

}  // namespace
