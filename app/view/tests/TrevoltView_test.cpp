#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>
#include <fstream>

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
    EXPECT_FALSE(view.CanRunCommand(viewcmd::kDeleteSlides));
    EXPECT_FALSE(view.CanRunCommand(viewcmd::kSlideProperties));
    // Nothing focused: flag, delete and rotate change nothing.
    view.OnFlagSlide();
    view.OnDeleteSlides();
    view.OnRotate(true);
    EXPECT_FALSE(doc.CanUndo());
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
        EXPECT_EQ(view.CanRunCommand(viewcmd::kLargerThumbnails), c.larger) << c.size;
        EXPECT_EQ(view.CanRunCommand(viewcmd::kSmallerThumbnails), c.smaller) << c.size;
    }
    // Steps stop at the ends.
    EXPECT_FALSE(view.RunCommand(viewcmd::kLargerThumbnails));
    EXPECT_EQ(view.GetThumbnailSize(), 160);
}

}  // namespace
