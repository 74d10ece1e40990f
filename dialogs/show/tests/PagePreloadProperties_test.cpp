/*
 * Checks the preload page together with the options panel it hosts for the chosen style. The page
 * works on a PreloadProperties record: UpdateData(false) fills the controls from it, while
 * UpdateData(true), clicks and OnKillActive save back into it. Choosing another style replaces
 * both the style object in the record and the panel, so panel pointers have to be fetched again
 * after such a change. The percentage is judged only when preloading is on and the amount is
 * fixed, and a refused amount leaves the stored one in place.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "controls/ControlId.h"
#include "controls/pickers/OfficeColorPicker.h"
#include "controls/tests/BoxRecorder.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/show/DlgPreloadSmoothBar.h"
#include "dialogs/show/DlgPreloadText.h"
#include "dialogs/show/PagePreloadProperties.h"
#include "dialogs/subdialogs/FontSubDialog.h"

namespace {

using PreloadDialogPage = CPagePreloadProperties;

// The record is declared before the page because the page is given its address and must not
// outlive it.
struct PreloadPage {
    PreloadProperties preload;
    PreloadDialogPage page{&preload};
    PreloadPage() { page.EnsureInitialized(); }

    template <class T = QWidget>
    T* Item(int id) const {
        return qobject_cast<T*>(GetDlgItem(&page, id));
    }
    void Click(int id) { Item<QAbstractButton>(id)->click(); }
    // The host is passed in because some lists sit on the page and others on the options panel,
    // and an id is looked up within one parent. The signal is emitted by hand, since
    // setCurrentIndex does not send activated.
    void Choose(QWidget* host, int id, int index) {
        auto* combo = qobject_cast<QComboBox*>(GetDlgItem(host, id));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void ChooseStyle(int index) { Choose(&page, PreloadDialogPage::kStyleId, index); }
};

}  // namespace

TEST(PagePreloadProperties, ANewShowOpensOnAFixedHundredPercentAndASmoothBar) {
    PreloadPage p;
    EXPECT_FALSE(p.Item<QAbstractButton>(PreloadDialogPage::kPreloadId)->isChecked());
    EXPECT_TRUE(p.Item<QAbstractButton>(PreloadDialogPage::kFixedId)->isChecked());
    EXPECT_EQ(p.Item<QLineEdit>(PreloadDialogPage::kPercentageId)->text(), QStringLiteral("100"));
    // The order of this list is the style index used in the other tests: 0 is None, 1 is Text Only
    // and 2 is Smooth Bar.
    auto* style = p.Item<QComboBox>(PreloadDialogPage::kStyleId);
    ASSERT_EQ(style->count(), 3);
    EXPECT_EQ(style->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(style->itemText(1), QStringLiteral("Text Only"));
    EXPECT_EQ(style->currentText(), QStringLiteral("Smooth Bar"));

    // The cast doubles as a check, because each style has a panel class of its own and a panel of
    // another style would give null.
    auto* bar = qobject_cast<CDlgPreloadSmoothBar*>(p.page.OptionsDialog());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetControlId(bar), PreloadDialogPage::kOptionsId);
    const auto text = [&](int id) { return qobject_cast<QComboBox*>(GetDlgItem(bar, id))->currentText(); };
    EXPECT_EQ(text(CDlgPreloadSmoothBar::kTextStyleId), QStringLiteral("Text in bar"));
    EXPECT_EQ(text(CDlgPreloadSmoothBar::kPositionId), QStringLiteral("Lower"));
    EXPECT_EQ(text(CDlgPreloadSmoothBar::kSizeId), QStringLiteral("Small"));
    EXPECT_EQ(
        qobject_cast<COfficeColorPicker*>(GetDlgItem(bar, CDlgPreloadSmoothBar::kBarColourId))->GetColor(),
        COLORREF(0xA0F0A0));
    // Leaving the page saves it, so comparing with a default record shows that loading and saving
    // an untouched page changes nothing.
    ASSERT_TRUE(p.page.OnKillActive());
    EXPECT_TRUE(p.preload == PreloadProperties{});
}

TEST(PagePreloadProperties, EverythingFollowsPreloadingAndTheAmountEditFollowsFixed) {
    PreloadPage p;
    const auto enabled = [&](int id) { return p.Item(id)->isEnabled(); };
    // The percentage is kept out of this list because it depends on the fixed option as well as on
    // preloading.
    const int followers[] = {PreloadDialogPage::kFixedId, PreloadDialogPage::kAdaptiveId,
                             PreloadDialogPage::kShowFirstSlideId, PreloadDialogPage::kStyleId};
    for (int id : followers) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(p.page.OptionsDialog()->isEnabled());
    EXPECT_FALSE(enabled(PreloadDialogPage::kPercentageId));

    p.Click(PreloadDialogPage::kPreloadId);
    EXPECT_TRUE(p.preload.preload);
    for (int id : followers) EXPECT_TRUE(enabled(id)) << id;
    EXPECT_TRUE(p.page.OptionsDialog()->isEnabled());
    EXPECT_TRUE(enabled(PreloadDialogPage::kPercentageId));

    // Preloading is still on here, so it is the change from fixed to adaptive alone that disables
    // the amount.
    p.Click(PreloadDialogPage::kAdaptiveId);
    EXPECT_TRUE(p.preload.adaptive);
    EXPECT_FALSE(enabled(PreloadDialogPage::kPercentageId));
}

TEST(PagePreloadProperties, AnotherStyleStartsWithItsDefaultsAndTheSameStyleKeepsItsSettings) {
    PreloadPage p;
    p.Click(PreloadDialogPage::kPreloadId);
    auto* bar = p.page.OptionsDialog();
    p.Choose(bar, CDlgPreloadSmoothBar::kSizeId, 2);
    // Saving the page also saves the panel it hosts, which is how the size chosen on the panel
    // gets into the record's style.
    ASSERT_TRUE(p.page.UpdateData(true));
    // A cast to a reference throws when the style is of another class, so a wrong style ends the
    // test instead of being read as a smooth bar.
    EXPECT_EQ(dynamic_cast<const PreloadSmoothBar&>(p.preload.GetStyle()).size, 2u);

    // The style shown: nothing changes.
    p.ChooseStyle(2);
    // The same pointer shows that the panel was kept and not rebuilt with equal values.
    EXPECT_EQ(p.page.OptionsDialog(), bar);
    EXPECT_EQ(dynamic_cast<const PreloadSmoothBar&>(p.preload.GetStyle()).size, 2u);

    // Going to another style drops the smooth bar and its size of 2 from the record.
    p.ChooseStyle(1);
    EXPECT_EQ(p.preload.GetStyle().GetName(), L"Text Only");
    ASSERT_NE(qobject_cast<CDlgPreloadText*>(p.page.OptionsDialog()), nullptr);
    EXPECT_EQ(GetControlId(p.page.OptionsDialog()), PreloadDialogPage::kOptionsId);
    EXPECT_TRUE(p.page.OptionsDialog()->isEnabled());

    p.ChooseStyle(2);
    // The panel is looked up again because bar referred to the one that was replaced. Its size
    // list stands at 0, not at the 2 chosen before, so the settings do not survive a detour
    // through another style.
    auto* fresh = qobject_cast<CDlgPreloadSmoothBar*>(p.page.OptionsDialog());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(qobject_cast<QComboBox*>(GetDlgItem(fresh, CDlgPreloadSmoothBar::kSizeId))->currentIndex(), 0);
    ASSERT_TRUE(p.page.UpdateData(true));
    EXPECT_TRUE(p.preload.GetStyle().IsEqual(PreloadSmoothBar{}));

    p.ChooseStyle(0);
    EXPECT_EQ(p.preload.GetStyle().GetName(), L"None");
    EXPECT_EQ(qobject_cast<CDlgPreloadNone*>(p.page.OptionsDialog()) != nullptr, true);
}

TEST(PagePreloadProperties, TheOptionsPanelsSaveIntoTheRecordsStyle) {
    PreloadPage p;
    p.Click(PreloadDialogPage::kPreloadId);
    p.ChooseStyle(1);
    auto* text = qobject_cast<CDlgPreloadText*>(p.page.OptionsDialog());
    p.Choose(text, CDlgPreloadText::kPositionId, 4);
    QComboBox* face = text->FontPanel()->FaceBox();
    // The fonts depend on the machine, and the next step needs at least two faces to be able to
    // switch.
    ASSERT_GT(face->count(), 1);
    // Takes a face that differs from the current one whichever that is: from index 0 it goes to 1,
    // from any other index to 0.
    face->setCurrentIndex(face->currentIndex() == 0 ? 1 : 0);
    ASSERT_TRUE(p.page.UpdateData(true));
    // The reference points into the style the record owns, so it may be used only as long as no
    // other style is chosen.
    const auto& saved = dynamic_cast<const PreloadText&>(p.preload.GetStyle());
    EXPECT_EQ(saved.position, 4u);
    EXPECT_EQ(QString::fromStdWString(saved.font.face), face->currentText());
    EXPECT_EQ(saved.font.alignment, FontProps{}.alignment);  // no alignment buttons
    EXPECT_FALSE(text->FontPanel()->ShowsAlignment());
}

TEST(PagePreloadProperties, LeavingRefusesAnOutOfRangeAmountOnlyWhenItIsUsed) {
    // With "0" and preloading off, or "150" and adaptive on, the page may be left, but the typed
    // amount is dropped and 100 stays. With a fixed amount in use, "0" and "101" lie just outside
    // the range and are refused, while its ends "1" and "100" are accepted.
    const struct {
        bool preload;
        bool adaptive;
        const char* typed;
        bool refused;
        DWORD kept;  // a refused amount keeps the one before
    } cases[] = {
        {false, false, "0", false, 100}, {true, true, "150", false, 100}, {true, false, "0", true, 100},
        {true, false, "101", true, 100}, {true, false, "1", false, 1},    {true, false, "100", false, 100},
    };
    for (const auto& c : cases) {
        PreloadPage p;
        p.preload.preload = c.preload;
        p.preload.adaptive = c.adaptive;
        // Loads the flags of this case into the controls. It has to come before the text is typed,
        // because loading fills the amount from the record too.
        p.page.UpdateData(false);
        p.Item<QLineEdit>(PreloadDialogPage::kPercentageId)->setText(QString::fromLatin1(c.typed));
        // Made anew for each case, so its texts hold only the messages of this one attempt to
        // leave.
        BoxRecorder boxes;
        EXPECT_EQ(p.page.OnKillActive(), !c.refused) << c.typed;
        EXPECT_EQ(p.preload.percentage, c.kept) << c.typed;
        if (c.refused) {
            EXPECT_EQ(boxes.texts,
                      std::vector<std::wstring>{L"Please select a percentage between 1 and 100"});
        } else {
            EXPECT_TRUE(boxes.texts.empty()) << c.typed;
            // After an accepted leave the edit shows the stored amount again: the unused "150" has
            // gone back to 100.
            EXPECT_EQ(p.Item<QLineEdit>(PreloadDialogPage::kPercentageId)->text().toUInt(), c.kept);
        }
    }
}

TEST(PagePreloadProperties, TextWhereTheAmountBelongsKeepsTheValue) {
    PreloadPage p;
    p.Click(PreloadDialogPage::kPreloadId);
    // Text that is no number gets a message of its own instead of the one about the range, and the
    // page may not be left either.
    p.Item<QLineEdit>(PreloadDialogPage::kPercentageId)->setText(QStringLiteral("half"));
    BoxRecorder boxes;
    EXPECT_FALSE(p.page.OnKillActive());
    EXPECT_EQ(p.preload.percentage, 100u);
    EXPECT_EQ(boxes.texts, std::vector<std::wstring>{L"Please enter an integer."});

    // Nor does an amount out of range saved by a click.
    p.Item<QLineEdit>(PreloadDialogPage::kPercentageId)->setText(QStringLiteral("0"));
    // The click saves the page at once. Adaptive is on by then, so the amount is not in use: the
    // flag is stored and the "0" is left out.
    p.Click(PreloadDialogPage::kAdaptiveId);
    EXPECT_TRUE(p.preload.adaptive);
    EXPECT_EQ(p.preload.percentage, 100u);
}

TEST(PagePreloadProperties, ASmoothBarWithoutTextGreysItsFont) {
    PreloadPage p;
    p.Click(PreloadDialogPage::kPreloadId);
    auto* bar = qobject_cast<CDlgPreloadSmoothBar*>(p.page.OptionsDialog());
    ASSERT_TRUE(bar->FontPanel()->isEnabled());
    // Text style 0 is a bar without text, which leaves the font nothing to apply to; style 3 has
    // text again and brings the font panel back.
    p.Choose(bar, CDlgPreloadSmoothBar::kTextStyleId, 0);
    EXPECT_FALSE(bar->FontPanel()->isEnabled());
    p.Choose(bar, CDlgPreloadSmoothBar::kTextStyleId, 3);
    EXPECT_TRUE(bar->FontPanel()->isEnabled());

    // A stored bar without text opens with the font greyed.
    PreloadProperties stored;
    // The style is finished before it is handed over, because the move into SetStyle leaves silent
    // empty.
    auto silent = std::make_unique<PreloadSmoothBar>();
    silent->textStyle = 0;
    stored.SetStyle(std::move(silent));
    PreloadDialogPage page(&stored);
    page.EnsureInitialized();
    EXPECT_FALSE(qobject_cast<CDlgPreloadSmoothBar*>(page.OptionsDialog())->FontPanel()->isEnabled());
}

TEST(PagePreloadProperties, EveryTabStopHasAName) {
    // Each style brings another panel with other controls, so each needs its own walk.
    for (int style : {0, 1, 2}) {
        PreloadPage p;
        p.ChooseStyle(style);
        EXPECT_FALSE(TabStops(&p.page).empty());
        EXPECT_EQ(UnnamedTabStops(&p.page), std::vector<std::string>{}) << style;
    }
}
