/*
 * Checks what assistive tools are told about the picture buttons: role, name, and checked or
 * pressed state. Each test sets up a button, fetches its accessible interface once and reads it
 * again after changes, so the answers must come from the live widget.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include "controls/buttons/SculptButton.h"
#include "controls/buttons/SculptShape.h"
#include "controls/buttons/XPButtons.h"

namespace {
// Qt caches the interface and owns it, so callers must not delete it.
QAccessibleInterface* Accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
}  // namespace

TEST(ButtonAccessibility, PictureButtonsAreNamedByTheirCommand) {
    // With no text set, the name has to come from the tool tip.
    TBButton24 add(3);
    add.setToolTip(QStringLiteral("Add Sound File"));
    QAccessibleInterface* a = Accessible(&add);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Add Sound File"));
    EXPECT_FALSE(a->state().checkable);

    TBButton24 check(33);
    check.SetKind(COwnerDrawButton::Kind::CheckBox);
    // The ampersand marks a mnemonic and must not appear in the name.
    check.setText(QStringLiteral("&Pin to Show"));
    QAccessibleInterface* c = Accessible(&check);
    EXPECT_EQ(c->role(), QAccessible::CheckBox);
    EXPECT_EQ(c->text(QAccessible::Name), QStringLiteral("Pin to Show"));
    check.setChecked(true);
    EXPECT_TRUE(c->state().checked);

    CSculptButton sculpted(std::make_unique<CCylinderButtonShape>(true));
    sculpted.setToolTip(QStringLiteral("Play"));
    EXPECT_EQ(Accessible(&sculpted)->text(QAccessible::Name), QStringLiteral("Play"));
}

TEST(ButtonAccessibility, APushButtonHeldDownIsPressed) {
    TBButton24 pause(4);
    pause.setToolTip(QStringLiteral("Pause"));
    QAccessibleInterface* a = Accessible(&pause);
    EXPECT_FALSE(a->state().pressed);
    pause.setDown(true);
    EXPECT_TRUE(a->state().pressed);
    pause.setDown(false);
    EXPECT_FALSE(a->state().pressed);
}
