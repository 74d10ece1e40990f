#include "controls/SpinButton.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <vector>

// An up-down beside a field is a spin box whose Increase and Decrease step as Up and Down
// do; it lends no value of its own, the field beside it has it.
TEST(SpinButton, AScreenReaderStepsItAsTheKeysDo) {
    CSpinButton spin;
    spin.setAccessibleName(QStringLiteral("Fade time"));
    std::vector<int> steps;
    QObject::connect(&spin, &CSpinButton::deltaPos, [&steps](int delta) { steps.push_back(delta); });
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&spin);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::SpinBox);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Fade time"));
    EXPECT_EQ(node->valueInterface(), nullptr);
    QAccessibleActionInterface* actions = node->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::increaseAction(),
                                                   QAccessibleActionInterface::decreaseAction()}));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    spin.SetAcceleration({{0, 10}, {1, 20}});
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(steps, (std::vector<int>{1, -10}));
}
