/*
 * Works the control bar page on its own, over a default show and a live preview renderer. Clicks
 * and list choices go through the page's own signal handlers, and the tests read the results in
 * three places: the flags and fields of `show.controlBar`, the enabled states of the dependent
 * controls, and the pixels of the renderer's canvas. Some tests change the record directly and
 * call UpdateData(false) to load it into the controls; UpdateData(true) saves the other way.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/show/PageControlProperties.h"
#include "dialogs/show/ShowPreviewPane.h"
#include "document/preview/ShowPreviewRenderer.h"

namespace {

using Page = CPageControlProperties;

// The page and the renderer point into `show`, so it is declared first and destroyed last. Copying
// the struct would leave those pointers on the old show.
struct ControlsPage {
    ShowProperties show;
    ShowPreviewRenderer renderer{&show};
    Page page{&show.controlBar, &renderer};
    ControlsPage() { page.EnsureInitialized(); }

    QAbstractButton* Check(int id) const { return qobject_cast<QAbstractButton*>(GetDlgItem(&page, id)); }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(GetDlgItem(&page, id)); }
    // Emits `activated` by hand, as setCurrentIndex alone does not send the signal of a user's
    // choice.
    void Choose(int id, int index) {
        Combo(id)->setCurrentIndex(index);
        emit Combo(id)->activated(index);
    }
    bool Enabled(int id) const { return GetDlgItem(&page, id)->isEnabled(); }
};

const int kButtonIds[] = {Page::kRewindId, Page::kPreviousId, Page::kNextId, Page::kEndId, Page::kMuteId};

// Rows of the canvas from first to last (exclusive) where the two pictures differ.
bool RowsDiffer(const WinBitmap& a, const WinBitmap& b, int first, int last) {
    // Compares three bytes for each pixel and ignores whatever a row holds beyond its width. Both
    // pictures must have the same size.
    for (int y = first; y < last; ++y)
        if (!std::equal(a.Row(y), a.Row(y) + a.Width() * 3, b.Row(y))) return true;
    return false;
}

}  // namespace

TEST(PageControlProperties, ANewShowHasEveryButtonButNoBar) {
    ControlsPage p;
    // Bits 1 to 7 are set and bit 0, which includes the bar, is clear.
    EXPECT_EQ(p.show.controlBar.flags, 0xFEu);
    EXPECT_FALSE(p.Check(Page::kShownId)->isChecked());
    for (int id : kButtonIds) EXPECT_TRUE(p.Check(id)->isChecked()) << id;
    EXPECT_FALSE(p.Check(Page::kAutoHideId)->isChecked());
    EXPECT_EQ(p.Combo(Page::kStyleId)->currentText(), QStringLiteral("Bar"));
    EXPECT_EQ(p.Combo(Page::kPositionId)->currentText(), QStringLiteral("Bottom"));
    EXPECT_EQ(p.Combo(Page::kSizeId)->currentText(), QStringLiteral("Medium"));
    EXPECT_EQ(p.page.FillButton()->GetFill(), FillProps(0xC0C0C0));
    // Leaving the untouched page saves it, and the record must still equal the defaults.
    ASSERT_TRUE(p.page.OnKillActive());
    EXPECT_EQ(p.show.controlBar, ControlBarSettings{});
}

TEST(PageControlProperties, TheBarsOwnLookFollowsItsStyle) {
    const struct {
        bool shown;
        int style;
        bool buttons;  // position, style and the button boxes
        bool look;     // size and colour
    } cases[] = {
        {false, ControlBarSettings::kBar, false, false},
        {true, ControlBarSettings::kBar, true, true},
        {true, ControlBarSettings::kOval, true, true},
        {true, ControlBarSettings::kInFrame, true, false},
    };
    for (const auto& c : cases) {
        ControlsPage p;
        if (c.shown) p.Check(Page::kShownId)->click();
        // Also done while the bar is off and the list disabled: the signal still arrives and the
        // style is stored.
        p.Choose(Page::kStyleId, c.style);
        EXPECT_EQ(p.show.controlBar.style, c.style);
        for (int id : {Page::kPositionId, Page::kStyleId, Page::kRewindId, Page::kPreviousId, Page::kNextId,
                       Page::kEndId, Page::kMuteId})
            EXPECT_EQ(p.Enabled(id), c.buttons) << c.style << " #" << id;
        // A bar drawn in the frame has no size or colour to choose, so these two follow the style
        // as well as the box.
        EXPECT_EQ(p.Enabled(Page::kSizeId), c.look) << c.style;
        EXPECT_EQ(p.Enabled(Page::kColourId), c.look) << c.style;
        EXPECT_TRUE(p.Enabled(Page::kAutoHideId));
    }
}

TEST(PageControlProperties, EachBoxChangesOnlyItsOwnBit) {
    ControlsPage p;
    p.show.controlBar.flags |= ControlBarSettings::kIndex | 0x1000;  // bits the page does not show
    // The record was changed behind the page's back, so its controls are loaded again before they
    // are clicked.
    p.page.UpdateData(false);
    p.Check(Page::kShownId)->click();
    // 0xFE with the index bit 0x100 and the foreign 0x1000 is 0x11FE; including the bar adds bit
    // 0.
    EXPECT_EQ(p.show.controlBar.flags, 0x11FFu);
    p.Check(Page::kMuteId)->click();
    p.Check(Page::kAutoHideId)->click();
    ASSERT_TRUE(p.page.UpdateData(true));
    // Muting off clears 0x80, which takes 0x11FF to 0x117F, and auto-hide sets 0x40000000. The
    // foreign 0x1000 comes through the save untouched.
    EXPECT_EQ(p.show.controlBar.flags, 0x4000117Fu);

    // Turning the bar off and on again keeps the buttons chosen.
    p.Check(Page::kShownId)->click();
    EXPECT_EQ(p.show.controlBar.flags, 0x4000117Eu);
    p.Check(Page::kShownId)->click();
    EXPECT_EQ(p.show.controlBar.flags, 0x4000117Fu);
    EXPECT_FALSE(p.Check(Page::kMuteId)->isChecked());
}

TEST(PageControlProperties, ThePreviewShowsTheBarOnceItIsIncluded) {
    ControlsPage p;
    // A reference, so it shows each redraw, while `without` and `silver` are copies that keep an
    // earlier state to compare with.
    const WinBitmap& canvas = p.renderer.GetCanvas();
    ASSERT_EQ(canvas.Width(), p.show.movie.width);
    const WinBitmap without = canvas;
    p.Check(Page::kShownId)->click();
    const int h = canvas.Height();
    EXPECT_TRUE(RowsDiffer(without, canvas, h * 3 / 4, h));  // at the bottom
    EXPECT_FALSE(RowsDiffer(without, canvas, 0, h / 2));
    const WinBitmap silver = canvas;
    // The lowest byte is red, so this is a red bar.
    p.page.FillButton()->SetFill(FillProps(0x0000FF));
    emit p.page.FillButton()->fillChanged();  // as a colour chosen in its palette
    EXPECT_EQ(p.show.controlBar.background, FillProps(0x0000FF));
    EXPECT_TRUE(RowsDiffer(silver, canvas, h * 3 / 4, h));
    p.Choose(Page::kPositionId, ControlBarSettings::kTop);
    // Compared with the picture without a bar, the top must differ and the lower half must be
    // clean again, which proves that the old bar was wiped out.
    EXPECT_TRUE(RowsDiffer(without, canvas, 0, h / 4));
    EXPECT_FALSE(RowsDiffer(without, canvas, h / 2, h));
    p.Check(Page::kShownId)->click();
    // Colour and position were changed in between, yet a hidden bar leaves no trace on the canvas.
    EXPECT_FALSE(RowsDiffer(without, canvas, 0, h));
}

TEST(PageControlProperties, TheExamplePictureIsTheRenderersChoice) {
    ControlsPage p;
    // A right edge of 0 is an empty rectangle: no example picture is drawn yet.
    EXPECT_EQ(p.renderer.GetSampleRect().right, 0);
    p.Choose(kExamplePictureId, ShowPreviewRenderer::kLandscapeSample);
    EXPECT_EQ(p.renderer.GetSampleChoice(), ShowPreviewRenderer::kLandscapeSample);
    EXPECT_GT(p.renderer.GetSampleRect().right, 0);

    // A page opened later shows the renderer's choice.
    Page again(&p.show.controlBar, &p.renderer);
    again.EnsureInitialized();
    EXPECT_EQ(qobject_cast<QComboBox*>(GetDlgItem(&again, kExamplePictureId))->currentIndex(), 1);
}

TEST(PageControlProperties, EveryTabStopHasAName) {
    ControlsPage p;
    // Including the bar enables its dependent controls, which are no tab stops while disabled.
    p.Check(Page::kShownId)->click();
    EXPECT_GE(TabStops(&p.page).size(), 12u);
    EXPECT_EQ(UnnamedTabStops(&p.page), std::vector<std::string>{});
}
