/*
 * Drives the shape chooser as a user would: it opens on a font and character, then is changed,
 * accepted or dismissed by mouse, keyboard or accessibility action. Input and result share the
 * dialog's public fields, so the tests fill them before showing it and read them afterwards.
 * Controls are looked up by id, and a signal spy counts how often the dialog finishes.
 */
#include "dialogs/objecttools/DlgChooseShape.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include "app/widgets/ShapeList.h"
#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "dialogs/objecttools/ShapeFonts.h"
#include "resources/tests/SymbolFontSuite.h"

namespace {

const std::wstring kSymbolFont = L"Quorvane Symbols";

class ChooseShape : public SymbolFontSuite {
  protected:
    // The fields have to be set before the dialog is shown, since the tests expect the opened
    // controls to reflect them. A failed assertion in here ends only this helper, not the test
    // that called it.
    void Open(CDlgChooseShape& dialog, const std::wstring& font, std::uint16_t character) {
        dialog.fontName = font;
        dialog.character = character;
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
    }
    static QComboBox* Combo(QWidget* dialog, int id) {
        return qobject_cast<QComboBox*>(GetDlgItem(dialog, id));
    }
    static CShapeList* Grid(QWidget* dialog) {
        return qobject_cast<CShapeList*>(GetDlgItem(dialog, CDlgChooseShape::kGridId));
    }
};

TEST_F(ChooseShape, ASymbolFontOpensOnSymbolFontsAtTheGivenPoint) {
    CDlgChooseShape dialog(nullptr, 120, 90);
    Open(dialog, kSymbolFont, u'2');
    EXPECT_EQ(dialog.pos(), QPoint(120, 90));
    EXPECT_EQ(Combo(&dialog, CDlgChooseShape::kCategoryId)->currentText(), QStringLiteral("Symbol Fonts"));
    EXPECT_EQ(Combo(&dialog, CDlgChooseShape::kFontId)->currentText(), QString::fromStdWString(kSymbolFont));
    const auto& fonts = dialog.FontNames();
    // Exactly one, so a face listed twice would fail as well as one left out.
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), kSymbolFont), 1);
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), std::wstring(L"Liberation Sans")), 0);
    EXPECT_EQ(Grid(&dialog)->SelectedCharacter(), u'2');
    EXPECT_EQ(UnnamedTabStops(&dialog), std::vector<std::string>{});
    dialog.reject();
}

TEST_F(ChooseShape, ATextFontOpensOnAllFontsWithThatFontSelected) {
    CDlgChooseShape dialog(nullptr, 0, 0);
    // No category is given: the dialog must work out from the font that the symbol list would not
    // contain it.
    Open(dialog, L"Liberation Serif", u'Q');
    EXPECT_EQ(dialog.category, kAllFonts);
    EXPECT_EQ(Combo(&dialog, CDlgChooseShape::kCategoryId)->currentText(), QStringLiteral("All Fonts"));
    EXPECT_EQ(Combo(&dialog, CDlgChooseShape::kFontId)->currentText(), QStringLiteral("Liberation Serif"));
    const auto& fonts = dialog.FontNames();
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), kSymbolFont), 1);
    EXPECT_TRUE(Grid(&dialog)->currentIndex().isValid());

    // Text Fonts leaves the symbol font out; the choice stays the text font's.
    QComboBox* category = Combo(&dialog, CDlgChooseShape::kCategoryId);
    category->setCurrentIndex(kTextFonts);
    // Qt emits this signal only for a user's choice, not for setCurrentIndex, so the test sends it
    // itself. The category value doubles as the index in the list.
    emit category->activated(kTextFonts);
    EXPECT_EQ(std::count(dialog.FontNames().begin(), dialog.FontNames().end(), kSymbolFont), 0);
    EXPECT_EQ(Combo(&dialog, CDlgChooseShape::kFontId)->currentText(), QStringLiteral("Liberation Serif"));
    dialog.reject();
}

// The face asked for must remain the choice even where another font draws it: the list shows
// "Arial", the grid has glyphs, and accepting returns "Arial" unchanged.
TEST_F(ChooseShape, AWindowsFaceKnownOnlyByItsStandInStaysTheChoice) {
    CDlgChooseShape dialog(nullptr, 0, 0);
    Open(dialog, L"Arial", u'A');
    EXPECT_EQ(Combo(&dialog, CDlgChooseShape::kFontId)->currentText(), QStringLiteral("Arial"));
    EXPECT_FALSE(Grid(&dialog)->Glyphs().empty());
    dialog.accept();
    EXPECT_EQ(dialog.fontName, L"Arial");
}

TEST_F(ChooseShape, AClickOnAGlyphAcceptsIt) {
    CDlgChooseShape dialog(nullptr, 0, 0);
    // The spy is attached before the dialog opens, so an early finish would be counted too.
    QSignalSpy finished(&dialog, &QDialog::finished);
    Open(dialog, kSymbolFont, u'2');
    CShapeList* grid = Grid(&dialog);
    // The click goes to the viewport because that is the widget that receives a scroll area's
    // mouse input, and the cell's rectangle is taken in its coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(u'4').center());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.result(), IDOK);
    // This flag tells a picked shape from a dismissed dialog; the outside click further down
    // leaves it false.
    EXPECT_TRUE(dialog.picked);
    EXPECT_EQ(dialog.character, u'4');
    EXPECT_EQ(dialog.fontName, kSymbolFont);
}

// A screen reader finds the pop-up by its name and the cells by their shapes; selecting a
// cell makes it the choice, and Return takes it.
TEST_F(ChooseShape, AScreenReadersSelectionIsTheChoiceReturnTakes) {
    CDlgChooseShape dialog(nullptr, 50, 50);
    QSignalSpy finished(&dialog, &QDialog::finished);
    Open(dialog, kSymbolFont, u'2');
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Name),
              QStringLiteral("Choose Shape"));
    CShapeList* grid = Grid(&dialog);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Shapes"));
    QAccessibleInterface* four = nullptr;
    // The cell is found by its spoken name rather than its code, so the test also covers the
    // naming. The loop stops at the first match, and the pointer stays null without one.
    for (int i = 0; i < list->childCount() && !four; ++i)
        if (list->child(i)->text(QAccessible::Name) == QStringLiteral("Rounded Rectangle Medium Corners"))
            four = list->child(i);
    ASSERT_NE(four, nullptr);
    ASSERT_NE(four->actionInterface(), nullptr);
    // Toggling selects the cell and updates the dialog's character at once, but must not finish
    // the dialog, unlike a mouse click on a cell.
    four->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(four->state().selected);
    EXPECT_EQ(grid->SelectedCharacter(), u'4');
    EXPECT_EQ(dialog.character, u'4');
    EXPECT_EQ(finished.count(), 0);
    // Return goes to the grid, which holds the selection, and ends the dialog with the character
    // already chosen.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.character, u'4');
}

TEST_F(ChooseShape, AClickOutsideRejectsOnce) {
    CDlgChooseShape dialog(nullptr, 50, 50);
    QSignalSpy finished(&dialog, &QDialog::finished);
    Open(dialog, kSymbolFont, u'2');
    // The point is relative to the dialog's top left corner, so the negative values put it outside
    // at screen position 30, 30.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(finished.count(), 1);
    // The dialog is already closed here. A second rejection must not emit the signal again, hence
    // the unchanged count below.
    dialog.reject();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_FALSE(dialog.picked);
    // The character given at the start survives a rejection.
    EXPECT_EQ(dialog.character, u'2');
}

}  // namespace
