/*
 * Checks that the dialog's two public flags reach its buttons and come back after accepting, and
 * that its controls have names for a screen reader. Each case follows the order a caller uses: set
 * the flags, initialise, perhaps click, accept, read the flags.
 */
#include "dialogs/objecttools/DlgApplyAllTAG.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"

namespace {

// Null when the id is unknown or belongs to something other than a button.
QAbstractButton* Button(QWidget* dialog, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id));
}

TEST(DlgApplyAllTAG, TheChoicesLoadAndComeBackAfterOk) {
    struct Case {
        bool replace, selected;  // given
        int click;               // the control then clicked, 0 none
        bool replaceAfter, selectedAfter;
    } cases[] = {
        {false, false, 0, false, false},
        {true, true, 0, true, true},
        {false, false, CDlgApplyAllTAG::kReplaceId, true, false},
        {true, false, CDlgApplyAllTAG::kAddId, false, false},
        {true, false, CDlgApplyAllTAG::kSelectedOnlyId, true, true},
    };
    for (const Case& c : cases) {
        CDlgApplyAllTAG dialog;
        dialog.replaceObjects = c.replace;
        dialog.selectedOnly = c.selected;
        // The flags must be set before this call, as the buttons are expected to show them right
        // after it.
        dialog.EnsureInitialized();
        // Add has no flag of its own: it is the opposite of replace.
        EXPECT_EQ(Button(&dialog, CDlgApplyAllTAG::kAddId)->isChecked(), !c.replace);
        EXPECT_EQ(Button(&dialog, CDlgApplyAllTAG::kReplaceId)->isChecked(), c.replace);
        EXPECT_EQ(Button(&dialog, CDlgApplyAllTAG::kSelectedOnlyId)->isChecked(), c.selected);
        if (c.click) Button(&dialog, c.click)->click();
        dialog.accept();
        EXPECT_EQ(dialog.replaceObjects, c.replaceAfter) << c.click;
        EXPECT_EQ(dialog.selectedOnly, c.selectedAfter) << c.click;
    }
}

TEST(DlgApplyAllTAG, EveryChoiceIsNamedAndReachable) {
    CDlgApplyAllTAG dialog;
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Apply to All Options"));
    // Comparing with an empty list makes a failure print the controls that lack a name.
    EXPECT_EQ(UnnamedTabStops(&dialog), std::vector<std::string>{});
    EXPECT_EQ(AccessibleNameOf(Button(&dialog, CDlgApplyAllTAG::kSelectedOnlyId)),
              QStringLiteral("Apply Selected Objects only"));
}

}  // namespace
