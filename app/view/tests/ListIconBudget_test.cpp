#include <gtest/gtest.h>

#include "app/view/ListIconBudget.h"
#include "app/view/SlideListModel.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"

namespace {

constexpr int kSlides = 12;

class ListIconBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetListIconSize(kDefaultListIconSize);
        doc.OnNewDocument();
        for (int i = 0; i < kSlides; ++i)
            doc.InsertSlideFromPicture(L"", doc.GetShowProperties().masterSlide, i);
    }
    // The rows whose slides hold an icon.
    std::vector<int> RowsWithIcons() {
        std::vector<int> rows;
        for (int i = 0; i < doc.GetSlideCount(); ++i)
            if (doc.GetSlide(i).listIcon.Width() != 0) rows.push_back(i);
        return rows;
    }
    static std::size_t IconBytes() {
        WinBitmap icon(kDefaultListIconSize, kDefaultListIconSize, 24);
        return std::size_t(icon.Stride()) * kDefaultListIconSize;
    }

    CTrevoltDoc doc;
};

TEST_F(ListIconBudgetTest, RowsDrawnLastKeepTheirIconsAndTheOthersAreMadeAgain) {
    SlideListModel model(doc, nullptr, 4 * IconBytes());
    // Every row drawn once, top to bottom, as a scroll through the list does (one at a
    // time: icons made side by side arrive in any order).
    const auto draw = [&](int row) {
        model.SlideWithIcon(row);
        model.Loader().WaitForIdle();
    };
    for (int row = 0; row < kSlides; ++row) draw(row);
    EXPECT_EQ(RowsWithIcons(), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_LE(model.IconBudget().HeldBytes(), 4 * IconBytes());

    // Back at the top: the first rows come again, a row drawn meanwhile stays.
    EXPECT_NE(model.SlideWithIcon(10), nullptr);
    EXPECT_EQ(model.SlideWithIcon(0), nullptr);
    model.Loader().WaitForIdle();
    draw(1);
    EXPECT_EQ(RowsWithIcons(), (std::vector<int>{0, 1, 10, 11}));
}

TEST_F(ListIconBudgetTest, DeletedSlidesAreNeverTouched) {
    ListIconBudget budget(doc, 2 * IconBytes());
    for (int i = 0; i < 3; ++i) {
        WinBitmap icon(kDefaultListIconSize, kDefaultListIconSize, 24);
        doc.GetSlide(i).listIcon.Swap(icon);
    }
    budget.Touch(doc.GetSlide(0));
    // Slide 0 leaves the show while the budget still counts it; then it is the oldest.
    auto gone = doc.TakeSlide(0);
    gone.reset();
    budget.Touch(doc.GetSlide(0));
    budget.Touch(doc.GetSlide(1));
    EXPECT_EQ(RowsWithIcons(), (std::vector<int>{0, 1}));
    EXPECT_EQ(budget.HeldBytes(), 2 * IconBytes());
}

}  // namespace
