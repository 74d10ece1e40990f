/*
 * Drives the index page of the show dialog through its child controls and checks three results:
 * what lands in the IndexSettings record, which controls are enabled, and what the preview canvas
 * shows. A fixture ties one ShowProperties to both the page and the renderer, so a click or a
 * choice runs from the control through the page into the record and on to the picture. The fixture
 * initialises the page before a test looks up a control by its id. Values set on a control by code
 * alone reach the record through UpdateData(true).
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "controls/ControlId.h"
#include "controls/pickers/OfficeColorPicker.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/show/PageIndexProperties.h"
#include "content/IndexGeometry.h"
#include "document/preview/ShowPreviewRenderer.h"

namespace {

using IndexDialogPage = CPageIndexProperties;

// Members are built in the order they are declared: index refers into show, the renderer takes the
// address of show, and the page takes both. Moving show or renderer below page would hand the page
// objects that are not built yet.
struct IndexPage {
    ShowProperties show;
    IndexSettings& index = show.frameAndMatte.indexSettings;
    ShowPreviewRenderer renderer{&show};
    IndexDialogPage page{&index, &renderer};
    IndexPage() { page.EnsureInitialized(); }

    // The cast gives null when the id is not on the page or belongs to another widget type. Click
    // and Choose use the result at once, so they need an id of a matching control.
    template <class T = QWidget>
    T* Item(int id) const {
        return qobject_cast<T*>(GetDlgItem(&page, id));
    }
    void Click(int id) { Item<QAbstractButton>(id)->click(); }
    void Choose(int id, int index) {
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is emitted by hand to make the page react.
        Item<QComboBox>(id)->setCurrentIndex(index);
        emit Item<QComboBox>(id)->activated(index);
    }
    COfficeColorPicker* Picker(int id) const { return Item<COfficeColorPicker>(id); }
};

// The grey of the preview's thumbnail cells.
bool IsThumbnailCell(const WinBitmap& canvas, int x, int y) {
    const BYTE* p = canvas.PixelAt(x, y);
    return p[0] == 100 && p[1] == 100 && p[2] == 100;
}

}  // namespace

TEST(PageIndexProperties, ANewShowHasNoIndexOnTheLeftWithThreeRowsOfSmallThumbnails) {
    IndexPage p;
    EXPECT_FALSE(p.Item<QAbstractButton>(IndexDialogPage::kIncludeId)->isChecked());
    EXPECT_EQ(p.Item<QAbstractButton>(IndexDialogPage::kIncludeId)->text(), QStringLiteral("Include  Index"));
    EXPECT_EQ(p.Item<QComboBox>(IndexDialogPage::kPositionId)->currentText(), QStringLiteral("Left"));
    EXPECT_EQ(p.Item<QComboBox>(IndexDialogPage::kRowsId)->currentText(), QStringLiteral("3"));
    EXPECT_EQ(p.Item<QComboBox>(IndexDialogPage::kThumbnailSizeId)->currentText(), QStringLiteral("Small"));
    // "No fill" is held as a fill of kNoColour, while the indicator picker below stands at
    // kAutomaticColour and words it as "No Indicator".
    EXPECT_EQ(p.page.FillButton()->GetFill(), FillProps(kNoColour));
    EXPECT_EQ(p.Picker(IndexDialogPage::kIndicatorId)->GetColor(), kAutomaticColour);
    EXPECT_EQ(p.Picker(IndexDialogPage::kIndicatorId)->text(), QStringLiteral("No Indicator"));
    EXPECT_EQ(p.Picker(IndexDialogPage::kArrowId)->GetColor(), COLORREF(0x808080));
    EXPECT_TRUE(p.Item<QAbstractButton>(IndexDialogPage::kHideWhenOutsideId)->isChecked());
    EXPECT_EQ(p.Item<QComboBox>(IndexDialogPage::kTrackId)->currentText(),
              QStringLiteral("Scroll to keep visible"));
    // Saving what is shown changes nothing.
    const IndexSettings before = p.index;
    ASSERT_TRUE(p.page.UpdateData(true));
    EXPECT_EQ(p.index, before);
}

TEST(PageIndexProperties, ListsStoreRowsAndThumbnailPixels) {
    const struct {
        int id;
        int chosen;
        // A pointer to member lets one table check two different fields of the record.
        DWORD IndexSettings::*field;
        DWORD stored;
    } cases[] = {
        {IndexDialogPage::kThumbnailSizeId, 0, &IndexSettings::thumbnailSize, 48},
        {IndexDialogPage::kThumbnailSizeId, 4, &IndexSettings::thumbnailSize, 112},
        {IndexDialogPage::kRowsId, 0, &IndexSettings::lanes, 1},
        {IndexDialogPage::kRowsId, 5, &IndexSettings::lanes, 6},
    };
    // A list index is not the stored value: row index 5 stores 6 lanes, one more than the index,
    // and thumbnail index 0 stores 48 while index 4 stores 112, which fits steps of 16.
    for (const auto& c : cases) {
        IndexPage p;
        // Both lists are disabled until the index is included, so this click brings the page into
        // the state in which a user could choose.
        p.Click(IndexDialogPage::kIncludeId);
        p.Choose(c.id, c.chosen);
        EXPECT_EQ(p.index.*c.field, c.stored) << c.id << " " << c.chosen;
    }

    // A size between the steps, from a file, stays when the page is only saved.
    ShowProperties show;
    show.frameAndMatte.indexSettings.thumbnailSize = 70;
    ShowPreviewRenderer renderer(&show);
    // The page is built after the size is set, so that it loads 70 when it initialises. The
    // fixture would have loaded the default first.
    IndexDialogPage page(&show.frameAndMatte.indexSettings, &renderer);
    page.EnsureInitialized();
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(show.frameAndMatte.indexSettings.thumbnailSize, 70u);
}

TEST(PageIndexProperties, TheShowOptionsWaitForAnIndexShownOnDemand) {
    // On demand needs both an included index and a mode that shows it only at times. The first row
    // has such a mode but no index, the second an index that is always shown, and both leave the
    // options disabled.
    const struct {
        bool include;
        int mode;
        bool onDemand;
    } cases[] = {
        {false, IndexSettings::kMouseInIndex, false},
        {true, IndexSettings::kAlways, false},
        {true, IndexSettings::kMouseNearEdge, true},
        {true, IndexSettings::kButtonPressed, true},
    };
    for (const auto& c : cases) {
        IndexPage p;
        // The mode is chosen while its list is still disabled, which works because calls from code
        // ignore the enabled state. Including the index afterwards must then take the mode already
        // chosen into account.
        p.Choose(IndexDialogPage::kShowModeId, c.mode);
        if (c.include) p.Click(IndexDialogPage::kIncludeId);
        for (int id : {IndexDialogPage::kEffectId, IndexDialogPage::kEffectLabelId,
                       IndexDialogPage::kHideWhenSelectedId, IndexDialogPage::kHideWhenOutsideId})
            EXPECT_EQ(p.Item(id)->isEnabled(), c.onDemand) << c.mode << " #" << id;
        for (int id :
             {IndexDialogPage::kPositionId, IndexDialogPage::kRowsId, IndexDialogPage::kThumbnailSizeId,
              IndexDialogPage::kBackgroundId, IndexDialogPage::kTrackId, IndexDialogPage::kShowModeId,
              IndexDialogPage::kIndicatorId})
            EXPECT_EQ(p.Item(id)->isEnabled(), c.include) << c.mode << " #" << id;
        // These three do not depend on the index, so they stay enabled in each of the cases.
        for (int id : {IndexDialogPage::kHotTrackId, IndexDialogPage::kActionId, IndexDialogPage::kArrowId})
            EXPECT_TRUE(p.Item(id)->isEnabled());
    }
}

TEST(PageIndexProperties, TheSlideIndicatorIsNoneOrAnOpaqueColour) {
    IndexPage p;
    p.Picker(IndexDialogPage::kIndicatorId)->SetColor(0x0000FF);
    ASSERT_TRUE(p.page.UpdateData(true));
    EXPECT_EQ(p.index.indicatorColour, COLORREF(0x0000FF));
    // The picker's automatic colour is turned into kNoColour on the way to the record; the two
    // constants stand for the same choice on either side.
    p.Picker(IndexDialogPage::kIndicatorId)->SetColor(kAutomaticColour);
    ASSERT_TRUE(p.page.UpdateData(true));
    EXPECT_EQ(p.index.indicatorColour, kNoColour);
    // The arrow keeps its own high byte.
    p.Picker(IndexDialogPage::kArrowId)->SetColor(0x00FF00);
    ASSERT_TRUE(p.page.UpdateData(true));
    // The picker's 0x00FF00 is joined with 0xFF in the top byte, giving 0xFF00FF00, whereas the
    // indicator above is stored as plain 0x0000FF.
    EXPECT_EQ(p.index.arrowColour, COLORREF(0xFF00FF00));
}

TEST(PageIndexProperties, ThePreviewDrawsTheIndexAsItIsSet) {
    IndexPage p;
    // Held by reference, so the later checks read what the renderer has drawn since.
    const WinBitmap& canvas = p.renderer.GetCanvas();
    // The middle of the thumbnail in the given lane, first line, as the movie lays it out.
    auto cell = [&](int lane) {
        // The settings are read at each call, so the same lane gives another point once the
        // position has changed.
        const IndexSettings& s = p.index;
        const RECT frame{0, 0, canvas.Width(), canvas.Height()};
        const IndexGeometry g = ComputeIndexGeometry(s, frame, 500);
        const int step = IndexCell(s) * lane, half = IndexThumbnailSize(s) / 2;
        // In a horizontal index the lanes lie below one another and the step goes into y;
        // otherwise they lie side by side and it goes into x. Lane 2 is thus two cells plus half a
        // thumbnail from the viewport's corner along that axis, and half a thumbnail along the
        // other.
        const bool across = IsHorizontalIndex(s);
        return QPoint(g.band.left + g.viewport.left + (across ? 0 : step) + half,
                      g.band.top + g.viewport.top + (across ? step : 0) + half);
    };
    auto isCell = [&](QPoint at) { return IsThumbnailCell(canvas, at.x(), at.y()); };
    p.Choose(IndexDialogPage::kShowModeId, IndexSettings::kButtonPressed);  // drawn here all the same
    // Both points are fixed before the index is included, so the same pixels can be compared
    // without and with it.
    const QPoint first = cell(0), third = cell(2);
    EXPECT_FALSE(isCell(first));
    p.Click(IndexDialogPage::kIncludeId);
    EXPECT_TRUE(isCell(first));
    EXPECT_TRUE(isCell(third));
    // List index 0 means one row, so the third lane disappears.
    p.Choose(IndexDialogPage::kRowsId, 0);
    EXPECT_FALSE(isCell(third));
    p.Choose(IndexDialogPage::kPositionId, IndexSettings::kRight);
    EXPECT_FALSE(isCell(first));
    // The old point is empty now, while cell(0) is worked out anew for the right side and finds
    // the thumbnail there.
    EXPECT_TRUE(isCell(cell(0)));
    EXPECT_GT(cell(0).x(), canvas.Width() / 2);
}

TEST(PageIndexProperties, EveryTabStopHasAName) {
    IndexPage p;
    p.Click(IndexDialogPage::kIncludeId);
    // The lower bound keeps the name check below from passing on a walk that found next to
    // nothing.
    EXPECT_GE(TabStops(&p.page).size(), 15u);
    EXPECT_EQ(UnnamedTabStops(&p.page), std::vector<std::string>{});
}
