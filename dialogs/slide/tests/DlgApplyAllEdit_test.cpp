/*
 * Runs the dialog that asks which edits go to other slides: its fields preset the check boxes, and
 * accepting it writes the boxes back to the fields.
 */
#include "dialogs/slide/DlgApplyAllEdit.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"

TEST(DlgApplyAllEdit, TheFourChoicesAreNamedReachableAndReadAfterOk) {
    CDlgApplyAllEdit dialog;
    // Set before EnsureInitialized, since the box's state is expected to come from this field.
    dialog.applyRotation = true;
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Apply to All Options"));
    EXPECT_EQ(UnnamedTabStops(&dialog), std::vector<std::string>{});
    const std::vector<int> ids = {CDlgApplyAllEdit::kMarginsId, CDlgApplyAllEdit::kAdjustmentsId,
                                  CDlgApplyAllEdit::kRotationId, CDlgApplyAllEdit::kIndexId};
    std::vector<int> boxes;
    // Tab stops other than check boxes are skipped, so the comparison covers just the order of the
    // four choices.
    for (QWidget* stop : TabStops(&dialog))
        if (qobject_cast<QCheckBox*>(stop)) boxes.push_back(GetControlId(stop));
    EXPECT_EQ(boxes, ids);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(GetDlgItem(&dialog, CDlgApplyAllEdit::kRotationId))->isChecked());
    qobject_cast<QCheckBox*>(GetDlgItem(&dialog, CDlgApplyAllEdit::kMarginsId))->setChecked(true);
    dialog.accept();
    EXPECT_TRUE(dialog.applyMargins);
    EXPECT_FALSE(dialog.applyAdjustments);
    EXPECT_TRUE(dialog.applyRotation);
    EXPECT_FALSE(dialog.applyIncludeInIndex);
}
