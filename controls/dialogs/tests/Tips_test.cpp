/*
 * Covers the tip texts and the two places that show them, the panel in a dialog and the tool-tip
 * bubble. SplitTipString cuts a text into a panel part and a bubble part; the dialog's table ties
 * control ids to string ids, and initializing the dialog registers the controls with its tip
 * control. TipTestDialog supplies the usual table, and hovering is imitated by sending a tool-tip
 * event.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/TipBox.h"
#include "controls/dialogs/TipDialog.h"

namespace {

// String 117 has a tool-tip part, 175 and 176 have none.
constexpr int kWithBubble = 117;
constexpr int kPanelOnly = 175;
constexpr int kPanelOnly2 = 176;

class TipTestDialog : public CTipDialog {
  public:
    explicit TipTestDialog(int defaultTip = 0) : CTipDialog(900, nullptr) {
        static const TipEntry tips[] = {{1001, kWithBubble}, {1002, kPanelOnly}, {1003, kPanelOnly2}, {4242, 117}};
        SetTips(tips, 4, defaultTip);
        first = AddEdit(this, 1001);
        second = AddEdit(this, 1002);
        combo = AddCombo(this, 1003, true);
        Body()->addWidget(first);
        Body()->addWidget(second);
        Body()->addWidget(combo);
    }
    QLineEdit* first;
    QLineEdit* second;
    QComboBox* combo;
};

// Imitates the mouse resting on the widget near its top-left corner. sendEvent delivers at once,
// so the panel and the bubble can be checked right after the call.
bool SendToolTipEvent(QWidget* widget) {
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    return QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST(TipString, SplitsAtTheLastBackslash) {
    // A backslash at the end still gives a bubble part, though an empty one; hasToolTip tells this
    // from a text with no backslash.
    struct Case {
        std::wstring text, panel, toolTip;
        bool hasToolTip;
    } cases[] = {
        {L"Long text.\\Short", L"Long text.", L"Short", true},
        {L"a\\b\\c", L"a\\b", L"c", true},
        {L"No bubble here.", L"No bubble here.", L"", false},
        {L"Ends with slash\\", L"Ends with slash", L"", true},
    };
    for (const Case& c : cases) {
        const TipText parts = SplitTipString(c.text);
        EXPECT_EQ(parts.panel, c.panel);
        EXPECT_EQ(parts.toolTip, c.toolTip);
        EXPECT_EQ(parts.hasToolTip, c.hasToolTip);
    }
}

TEST(ToolTipCtrlEx, RegistersControlsAndTheirChildrenOnce) {
    TipTestDialog dialog;
    dialog.EnsureInitialized();
    CToolTipCtrlEx& tips = *dialog.ToolTips();
    ASSERT_NE(tips.Find(dialog.first), nullptr);
    EXPECT_FALSE(tips.Find(dialog.first)->noToolTip);
    EXPECT_EQ(dialog.first->toolTip(), QStringLiteral("Unicode Character Map"));
    EXPECT_TRUE(tips.Find(dialog.second)->noToolTip);
    // The editable combo box's edit shares its tip; the missing control 4242 is skipped.
    ASSERT_NE(tips.Find(dialog.combo->lineEdit()), nullptr);
    EXPECT_EQ(tips.Find(dialog.combo->lineEdit())->stringId, kPanelOnly2);
    const std::size_t count = tips.ToolCount();

    // A second tip for a registered control replaces the string and adds no tool: 1001 goes from
    // 117 to 175 while the count stays.
    tips.AddTip(&dialog, {1001, kPanelOnly});
    EXPECT_EQ(tips.ToolCount(), count);
    EXPECT_EQ(tips.Find(dialog.first)->stringId, kPanelOnly);

    // No control has the id 5555, so nothing is removed. Removing 1003 takes out two tools, the
    // combo box and its inner edit.
    tips.RemoveTools(&dialog, {5555, 1});
    EXPECT_EQ(tips.ToolCount(), count);
    tips.RemoveTools(&dialog, {1003, kPanelOnly2});
    EXPECT_EQ(tips.Find(dialog.combo), nullptr);
    EXPECT_EQ(tips.Find(dialog.combo->lineEdit()), nullptr);
    EXPECT_EQ(tips.ToolCount(), count - 2);
}

TEST(TipDialog, PanelShowsTheToolTipsTextAndHidesBubblesWithoutOne) {
    TipTestDialog dialog;
    dialog.show();
    ASSERT_NE(dialog.TipPanel(), nullptr);
    EXPECT_EQ(dialog.TipPanel()->title(), QStringLiteral("Tip"));

    // The control without a bubble part goes first, while no bubble is up; after the other one, a
    // bubble left over could spoil the check.
    SendToolTipEvent(dialog.second);
    EXPECT_EQ(dialog.TipPanel()->TipId(), kPanelOnly);
    EXPECT_FALSE(QToolTip::isVisible());

    SendToolTipEvent(dialog.first);
    EXPECT_EQ(dialog.TipPanel()->Text(),
              QStringLiteral("Click this button to show or hide the Unicode character map."));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Unicode Character Map"));
    // The bubble belongs to the application, not to the dialog, and could otherwise still be up in
    // the next test.
    QToolTip::hideText();
}

TEST(TipDialog, PanelFollowsTheKeyboardFocus) {
    TipTestDialog dialog(kWithBubble);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.TipPanel()->TipId(), kWithBubble);  // the default tip

    dialog.second->setFocus();
    EXPECT_EQ(dialog.TipPanel()->TipId(), kPanelOnly);
    dialog.combo->setFocus();
    EXPECT_EQ(dialog.TipPanel()->TipId(), kPanelOnly2);
}

TEST(TipDialog, WithoutPanelTipsGiveOnlyBubbles) {
    CTipDialog dialog(901, nullptr, false);
    auto* edit = AddEdit(&dialog, 1001);
    // Id 0 gives the dialog and the controls directly inside it its tip: it comes first.
    static const TipEntry tips[] = {{0, kPanelOnly}, {1001, kWithBubble}};
    dialog.SetTips(tips, 2, kPanelOnly);
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.TipPanel(), nullptr);
    // The entry for 1001 comes after the one for id 0 and replaces what that gave the edit, so the
    // text is from string 117 and not 175.
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Unicode Character Map"));
    // Id 0 is the dialog itself.
    EXPECT_NE(dialog.ToolTips()->Find(&dialog), nullptr);
}
