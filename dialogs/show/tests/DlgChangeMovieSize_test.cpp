/*
 * Drives the size dialog without running it modally: a test fills `change`, calls
 * EnsureInitialized to load the controls from it, and then reads the controls or works them. The
 * size has to be set before that call, because the preset shown is looked up from it. The length
 * unit lives in the sheet memory, outside the dialog, so the test that changes it also resets it.
 */
#include "dialogs/show/DlgChangeMovieSize.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "controls/fields/UnitsEdit.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/show/tests/Mnemonics.h"
#include "dialogs/show/ShowSheetMemory.h"

namespace {

struct Opened {
    int width, height;
    // Position in the preset list, where 0 is "Custom".
    int preset;
    const char* entry;
    bool readOnly;
};

TEST(DlgChangeMovieSize, OpensOnThePresetOfTheSizeOrCustom) {
    // A size that matches no preset, such as 700 x 500, falls to entry 0, and only that entry
    // leaves the edits open.
    const Opened cases[] = {
        {640, 480, 11, "VGA (640 x 480)", true},
        {700, 500, 0, "Custom", false},
        {720, 720, 1, "Large Square (10 x 10)", true},
        {1280, 720, 13, "High Definition (1280 x 720)", true},
    };
    for (const Opened& c : cases) {
        CDlgChangeMovieSize dialog;
        dialog.change.width = c.width;
        dialog.change.height = c.height;
        dialog.EnsureInitialized();
        EXPECT_EQ(dialog.PresetIndex(), c.preset) << c.entry;
        EXPECT_EQ(dialog.PresetCombo()->currentText(), QString(c.entry));
        EXPECT_EQ(dialog.WidthEdit()->IsReadOnly(), c.readOnly) << c.entry;
        EXPECT_EQ(dialog.HeightEdit()->IsReadOnly(), c.readOnly) << c.entry;
        EXPECT_EQ(dialog.WidthEdit()->GetValue(), c.width);
        // The Show page's defaults: everything but the frame is scaled.
        EXPECT_FALSE(dialog.change.scaleFrame);
        EXPECT_TRUE(dialog.change.scaleMargins && dialog.change.scalePositions && dialog.change.scaleSizes &&
                    dialog.change.scaleFonts);
    }
}

TEST(DlgChangeMovieSize, PresetsFillTheSizeAndCustomUnlocksIt) {
    CDlgChangeMovieSize dialog;
    dialog.change.width = 700;
    dialog.change.height = 500;
    dialog.EnsureInitialized();
    QComboBox* combo = dialog.PresetCombo();
    combo->setCurrentIndex(10);  // SVGA
    // Qt sends `activated` for a user's choice but not for setCurrentIndex, so the test sends it
    // itself.
    emit combo->activated(10);
    EXPECT_TRUE(dialog.WidthEdit()->IsReadOnly());
    EXPECT_EQ(dialog.change.width, 800);
    EXPECT_EQ(dialog.HeightEdit()->GetValue(), 600);
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_FALSE(dialog.WidthEdit()->IsReadOnly());
    EXPECT_EQ(dialog.WidthEdit()->GetValue(), 800);  // Custom keeps the size shown
}

TEST(DlgChangeMovieSize, UnitsAreTheSheetsSharedChoice) {
    // Set before the dialog is made, as if another page had chosen inches.
    showsheet::SheetMemory().lengthUnit = 1;
    CDlgChangeMovieSize dialog;
    dialog.change.width = 720;
    dialog.change.height = 720;
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.WidthEdit()->GetUnits(), 1);
    // At 72 pixels to the inch, 720 / 72 = 10.
    EXPECT_EQ(dialog.WidthEdit()->GetDisplayValue(), 1000);  // 10 inches in hundredths
    auto* centimetres = static_cast<QRadioButton*>(GetDlgItem(&dialog, CDlgChangeMovieSize::kCentimetersId));
    centimetres->click();
    EXPECT_EQ(showsheet::SheetMemory().lengthUnit, 2);
    EXPECT_EQ(dialog.HeightEdit()->GetUnits(), 2);
    showsheet::SheetMemory() = {};
}

TEST(DlgChangeMovieSize, EveryTabStopHasAName) {
    CDlgChangeMovieSize dialog;
    // A custom size, so the tab walk meets the width and height edits unlocked.
    dialog.change.width = 700;
    dialog.change.height = 500;
    dialog.EnsureInitialized();
    EXPECT_GE(TabStops(&dialog).size(), 11u);
    EXPECT_EQ(UnnamedTabStops(&dialog), std::vector<std::string>{});
    EXPECT_EQ(ClashingMnemonics(&dialog), std::vector<QChar>{});
}

}  // namespace
