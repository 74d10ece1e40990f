#pragma once
// A check box or radio button changed the three ways it can change: a click, a screen
// reader's toggle action (Qt's, which clicks nothing) and the program's setChecked. Whatever
// way it changed, the controls that depend on it must show the same.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "controls/ControlId.h"

enum class ToggleWay { kClick, kScreenReader, kSetChecked };

inline const char* ToggleWayName(ToggleWay way) {
    switch (way) {
        case ToggleWay::kClick:
            return "a click";
        case ToggleWay::kScreenReader:
            return "a screen reader's toggle";
        case ToggleWay::kSetChecked:
            return "setChecked";
    }
    return "";
}

inline void ToggleBy(QAbstractButton* button, ToggleWay way) {
    switch (way) {
        case ToggleWay::kClick:
            button->click();
            break;
        case ToggleWay::kScreenReader: {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(node && node->actionInterface());
            ASSERT_TRUE(
                node->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            break;
        }
        case ToggleWay::kSetChecked:
            button->setChecked(!button->isChecked());
            break;
    }
}

// A window made for one try: what keeps it alive, where its controls are found by id, and
// what its dependents show (their enabled states, values, the reports made).
struct ToggleWindow {
    std::shared_ptr<void> keep;
    QWidget* root = nullptr;
    std::function<std::string()> observe;
};

// Each way on a window of its own: the control `id` (an unchecked radio button, or a check
// box) changes, the dependents show something else than before the change, and the same
// after a screen reader's toggle and setChecked as after a click.
inline void ExpectTogglesActAsAClick(const std::string& what, int id,
                                     const std::function<ToggleWindow()>& open) {
    std::string clicked;
    for (ToggleWay way : {ToggleWay::kClick, ToggleWay::kScreenReader, ToggleWay::kSetChecked}) {
        ToggleWindow window = open();
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(window.root, id));
        ASSERT_NE(button, nullptr) << what;
        ASSERT_TRUE(button->isEnabled()) << what;
        const bool was = button->isChecked();
        const std::string before = window.observe();
        ToggleBy(button, way);
        EXPECT_NE(button->isChecked(), was) << what << " by " << ToggleWayName(way);
        const std::string after = window.observe();
        if (way == ToggleWay::kClick) {
            EXPECT_NE(after, before) << what << ": nothing depends on it";
            clicked = after;
        } else {
            EXPECT_EQ(after, clicked) << what << " by " << ToggleWayName(way);
        }
    }
}

// The enabled state (and for an edit its read-only state) of each control, as "id:1 id:0".
inline std::string EnabledStates(QWidget* root, std::initializer_list<int> ids) {
    std::string states;
    for (int id : ids) {
        QWidget* control = GetDlgItem(root, id);
        states += std::to_string(id) + ":" + (control && control->isEnabled() ? "1" : "0");
        if (control && control->property("readOnly").isValid())
            states += control->property("readOnly").toBool() ? "r" : "w";
        states += " ";
    }
    return states;
}
