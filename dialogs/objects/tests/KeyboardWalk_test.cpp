// The text-and-graphics editor's dialogs from the keyboard alone: every Tab stop has a name
// a screen reader says (a labelled field its label's), no mnemonic letter serves two
// controls, Escape cancels and Enter takes OK.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "content/TAGShapes.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/objects/DlgObjectEffects.h"
#include "dialogs/objecttools/DlgApplyAllTAG.h"
#include "dialogs/objecttools/DlgSnapGridSettings.h"
#include "dialogs/show/tests/Mnemonics.h"

namespace {

struct Window {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

std::unique_ptr<QDialog> GraphicEffects() {
    auto dialog = std::make_unique<DlgOverlayEffects>();
    dialog->in = TAGGraphic::Effect(2);   // Slide: direction, speed or time, fade
    dialog->out = TAGGraphic::Effect(4);  // Zoom: fade, amount
    return dialog;
}

const Window kWindows[] = {
    {"graphic effects", GraphicEffects},
    {"text effects", [] { return std::unique_ptr<QDialog>(std::make_unique<DlgTextEffects>()); }},
    {"snap grid", [] { return std::unique_ptr<QDialog>(std::make_unique<CDlgSnapGridSettings>(40, 40, 0x800000FFu)); }},
    {"apply to all", [] { return std::unique_ptr<QDialog>(std::make_unique<CDlgApplyAllTAG>()); }},
};

// Labelled fields whose name is not their label's text (a combo box's name on this
// desktop is its chosen entry; its label reaches the reader as a relation).
std::vector<std::string> FieldsNotNamedByTheirLabel(QWidget* window) {
    std::vector<std::string> wrong;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        if (!field || qobject_cast<QComboBox*>(field) || !field->isVisibleTo(window)) continue;
        const QString text = StripMnemonic(label->text()).remove(QLatin1Char(':')).trimmed();
        if (!AccessibleNameOf(field).contains(text)) wrong.push_back(text.toStdString());
    }
    return wrong;
}

TEST(ObjectWindows, EveryTabStopIsNamedMnemonicsAreOneEachAndEscapeCancels) {
    for (const Window& w : kWindows) {
        std::unique_ptr<QDialog> dialog = w.make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << w.name;
        EXPECT_GE(TabStops(dialog.get()).size(), 3u) << w.name;
        EXPECT_EQ(UnnamedTabStops(dialog.get()), std::vector<std::string>{}) << w.name;
        EXPECT_EQ(FieldsNotNamedByTheirLabel(dialog.get()), std::vector<std::string>{}) << w.name;
        EXPECT_EQ(ClashingMnemonics(dialog.get()), std::vector<QChar>{}) << w.name;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000)) << w.name;
        EXPECT_NE(dialog->result(), int(QDialog::Accepted)) << w.name;
    }
}

TEST(ObjectWindows, EnterTakesOk) {
    for (const Window& w : kWindows) {
        std::unique_ptr<QDialog> dialog = w.make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << w.name;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog.get(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000)) << w.name;
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted)) << w.name;
    }
}

TEST(ObjectWindows, EffectsTabWalksTheInGroupThenTheOut) {
    std::unique_ptr<QDialog> dialog = GraphicEffects();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    std::vector<int> order;
    // The dialog's own fields sit in its two groups; the style panels hold theirs.
    for (QWidget* w : TabStops(dialog.get()))
        if (w->parentWidget()->parentWidget() == dialog.get()) order.push_back(GetControlId(w));
    EXPECT_EQ(order, (std::vector<int>{1001, 1012, 1002, 1004, 1013, 1003, 1, 2}));
    // Each group's letter takes the focus to its start time.
    for (const auto& [key, id] : {std::pair{Qt::Key_O, 1004}, std::pair{Qt::Key_I, 1001}}) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return GetControlId(QApplication::focusWidget()) == id; }, 2000)) << id;
    }
}

}  // namespace
