/*
 * Checks the show page, which edits the movie settings, keeps the length unit in a memory shared
 * with other pages and feeds the example picture to the preview. The fixture catches message
 * boxes, so a refused value can be seen both as a message and as an unchanged record. The frame
 * rate is checked at each kind of save tried here, the slide to loop to only when the page is
 * left.
 */
#include "dialogs/show/PageShowProperties.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "controls/fields/UnitsEdit.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "document/ShowProperties.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// The handler captures this, so the destructor puts the earlier one back before the fixture is
// gone. The sheet memory is shared beyond one page and is reset too; otherwise a unit chosen in
// one test would carry over into the next. show comes before renderer and page, which hold its
// address.
class ShowPage : public ::testing::Test {
  protected:
    ShowPage() : renderer(&show), page(&show.movie, &renderer) {
        previous = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        page.EnsureInitialized();
    }
    ~ShowPage() override {
        SetMessageBoxHandler(previous);
        showsheet::SheetMemory() = {};
    }
    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(GetDlgItem(&page, id)); }
    void Click(int id) { static_cast<QAbstractButton*>(GetDlgItem(&page, id))->click(); }

    ShowProperties show;
    ShowPreviewRenderer renderer;
    CPageShowProperties page;
    MessageBoxHandler previous;
    std::vector<std::wstring> messages;
};

const std::wstring kRangeMessage = L"Please enter an integer between 1 and 30.";

TEST_F(ShowPage, FrameRateOutOfRangeIsRefusedAtEverySave) {
    struct Case {
        const char* rate;
        int save;  // 0 leaving the page, 1 "Loop show", 2 a unit button, 3 the example picture
    };
    // 0 and 31 are the nearest values on either side of the accepted range from 1 to 30.
    const Case cases[] = {{"0", 0}, {"31", 0}, {"0", 1}, {"31", 2}, {"31", 3}};
    for (const Case& c : cases) {
        messages.clear();
        // One page serves all the cases, so the record is set back and loaded into the controls
        // before the bad rate is typed.
        show.movie = MovieSettings{};
        page.UpdateData(false);
        Edit(CPageShowProperties::kFrameRateId)->setText(c.rate);
        bool left = true;
        if (c.save == 0) left = page.OnKillActive();
        if (c.save == 1) Click(CPageShowProperties::kLoopId);
        if (c.save == 2) Click(CPageShowProperties::kInchesId);
        if (c.save == 3)
            emit static_cast<QComboBox*>(GetDlgItem(&page, CPageShowProperties::kExampleId))->activated(1);
        // Only OnKillActive returns an answer; for the other saves this line holds in any case,
        // and the message and the record below decide.
        EXPECT_FALSE(left && c.save == 0) << c.rate;
        EXPECT_EQ(messages, std::vector<std::wstring>{kRangeMessage}) << c.rate << " save " << c.save;
        EXPECT_EQ(show.movie.frameRate, 30) << c.rate;  // the record keeps the old value
        // In the case of the unit button this shows that the refused save also kept the unit from
        // changing.
        EXPECT_EQ(showsheet::SheetMemory().lengthUnit, 0);
    }
}

TEST_F(ShowPage, LoopToSlideIsCheckedOnlyWhenThePageIsLeft) {
    // 31 is out of range, yet the click on the loop box saves the page without a message, since
    // this field is not checked until the page is left.
    Edit(CPageShowProperties::kLoopToId)->setText("31");
    Click(CPageShowProperties::kLoopId);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(show.movie.loop);
    EXPECT_TRUE(GetDlgItem(&page, CPageShowProperties::kLoopToId)->isEnabled());
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(messages, std::vector<std::wstring>{kRangeMessage});
    Click(CPageShowProperties::kLoopId);  // off: the field is disabled but still checked
    EXPECT_FALSE(GetDlgItem(&page, CPageShowProperties::kLoopToId)->isEnabled());
    EXPECT_FALSE(page.OnKillActive());
    Edit(CPageShowProperties::kLoopToId)->setText("30");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(show.movie.loopToSlide, 30);
}

TEST_F(ShowPage, SizeIsShownReadOnlyInTheSharedUnit) {
    auto* width = static_cast<CUnitsEdit*>(GetDlgItem(&page, CPageShowProperties::kWidthId));
    EXPECT_TRUE(width->IsReadOnly());
    EXPECT_EQ(width->GetValue(), 640);
    Click(CPageShowProperties::kCentimetersId);
    EXPECT_EQ(showsheet::SheetMemory().lengthUnit, 2);
    EXPECT_EQ(width->GetUnits(), 2);
    // Another page changed the unit: this one follows when it becomes active again.
    showsheet::SheetMemory().lengthUnit = 1;
    // The unit was changed behind the page's back, so the edit follows only once activation makes
    // the page read the shared memory again.
    page.OnSetActive();
    EXPECT_EQ(width->GetUnits(), 1);
    // The unit affects only how the width is shown; the record still holds 640.
    EXPECT_EQ(show.movie.width, 640);
}

TEST_F(ShowPage, PreviewShowsTheExamplePicture) {
    auto* example = static_cast<QComboBox*>(GetDlgItem(&page, CPageShowProperties::kExampleId));
    example->setCurrentIndex(1);
    // Setting the index does not send activated, and that is the signal the page listens to for
    // the picture.
    emit example->activated(1);
    EXPECT_EQ(renderer.GetSampleChoice(), 1);
    EXPECT_EQ(renderer.GetCanvas().Width(), 640);
    const RECT& sample = renderer.GetSampleRect();
    EXPECT_GT(sample.right - sample.left, 0);
}

}  // namespace
