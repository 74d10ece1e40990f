/*
 * Exercises the length field through its real edit box and spin buttons, with simulated keys and
 * clicks, and checks the stored value, the shown text and the changed signal. Most tests take an
 * editable field from a helper, type or step, and commit typing at once instead of waiting out the
 * delay. The last part puts the field in a small dialog to check loading and saving. Tables of
 * cases cover rounding, refused input and the ends of the range.
 */
#include "controls/fields/UnitsEdit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/DataExchange.h"

namespace {

constexpr int kPix = 0, kInch = 1, kCm = 2;

// An editable field in the given unit; SetUnits counts as a change of unit even for pixels.
std::unique_ptr<CUnitsEdit> Field(int unit) {
    // A new field is already in pixels and ignores a request for them, so it goes to inches and
    // back first; that sets the spin step to 10 in place of 1.
    auto field = std::make_unique<CUnitsEdit>();
    field->resize(120, 24);
    field->SetReadOnly(false);
    if (unit == kPix) field->SetUnits(kInch);
    field->SetUnits(unit);
    return field;
}

// Clearing from code does not count as typing; the key clicks do, and each restarts the delay. An
// empty text therefore starts none.
void Type(CUnitsEdit& field, const QString& text) {
    field.Edit()->clear();
    QTest::keyClicks(field.Edit(), text);
}

TEST(UnitsEdit, HasItsChildrenByIdAndShowsOnlyTextWhenReadOnly) {
    CUnitsEdit field;
    field.resize(120, 24);
    // isVisible() is true only while the parents are shown too, so the visibility checks need
    // this.
    field.show();
    EXPECT_NE(qobject_cast<QLineEdit*>(GetDlgItem(&field, 100)), nullptr);
    ASSERT_NE(GetDlgItem(&field, 101), nullptr);
    auto* unitLabel = qobject_cast<QLabel*>(GetDlgItem(&field, 102));
    auto* text = qobject_cast<QLabel*>(GetDlgItem(&field, 103));
    ASSERT_NE(unitLabel, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(unitLabel->text(), "pix.");
    EXPECT_TRUE(field.IsReadOnly());
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(GetDlgItem(&field, 100)->isVisible());
    EXPECT_FALSE(GetDlgItem(&field, 101)->isVisible());

    field.SetUnits(kCm);
    // 72 base units are one inch, which is 254 hundredths of a centimetre.
    field.SetValue(72);
    EXPECT_EQ(unitLabel->text(), "cm.");
    EXPECT_EQ(text->text(), "2.54");
    field.SetReadOnly(false);
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(GetDlgItem(&field, 100)->isVisible());
    EXPECT_EQ(field.Edit()->text(), "2.54");
}

TEST(UnitsEdit, ItsLabelNamesTheEditBoxAndLeadsTheFocusThere) {
    QWidget dialog;
    auto* label = new QLabel(QStringLiteral("&Width:"), &dialog);
    auto* field = new CUnitsEdit(&dialog);
    field->setGeometry(60, 0, 120, 24);
    SetLabelFor(label, field);
    field->SetReadOnly(false);
    field->SetUnits(kInch);
    // Showing the dialog hands the field's name on to the edit box.
    dialog.show();
    EXPECT_EQ(field->Edit()->accessibleName(), "Width:");
    EXPECT_EQ(field->Edit()->accessibleDescription(), "in.");
    EXPECT_EQ(field->focusProxy(), field->Edit());
}

// Only the text is shortened, not the value: 23000 base units are 31944 hundredths of an inch,
// shown as 319.4, and 31944 x 0.72 = 22999.68 rounds back to 23000.
TEST(UnitsEdit, ShowsAtMostFourSignificantDigitsInInchesAndCentimetres) {
    const struct {
        int unit;
        int base;
        const char* shown;
    } cases[] = {
        {kPix, 72, "72"},     {kInch, 72, "1"},       {kCm, 72, "2.54"},       {kInch, 54, "0.75"},
        {kInch, 7200, "100"}, {kInch, 7209, "100.1"}, {kCm, 7209, "254.3"},    {kPix, 12345, "12345"},
        {kInch, -36, "-0.5"}, {kInch, -54, "-0.75"},  {kInch, 23000, "319.4"}, {kCm, 0, "0"},
    };
    for (const auto& c : cases) {
        auto field = Field(c.unit);
        field->SetValue(c.base);
        EXPECT_EQ(field->Edit()->text(), c.shown) << c.unit << " " << c.base;
        EXPECT_EQ(field->GetValue(), c.base) << "a load and save keeps the value";
    }
}

// Covers what counts as a number and what fits: 0.29 inch is 29 hundredths, or 20.88 base units,
// saved as 21. "-0" is refused because a zero must start with the digit 0, and 400 inches because
// 40000 hundredths exceed 32767.
TEST(UnitsEdit, TypedValuesAreTakenWhenTheyAreNumbersInRange) {
    const struct {
        int unit;
        const char* typed;
        bool taken;
        int display;
        int base;
    } cases[] = {
        {kInch, "1.00", true, 100, 72}, {kCm, "2.54", true, 254, 72},  {kPix, "72", true, 72, 72},
        {kPix, "0", true, 0, 0},        {kInch, "0.29", true, 29, 21}, {kPix, "  12px", true, 12, 12},
        {kPix, "abc", false, 0, 0},     {kPix, "-0", false, 0, 0},     {kInch, "400", false, 0, 0},
        {kPix, "40000", false, 0, 0},   {kPix, "", false, 0, 0},
    };
    for (const auto& c : cases) {
        auto field = Field(c.unit);
        // Starts from a value other than 0, so that taking "0" is a visible change and a refusal
        // can be told from a reset.
        field->SetValue(36);
        const int before = field->GetDisplayValue();
        QSignalSpy changed(field.get(), &CUnitsEdit::changed);
        Type(*field, c.typed);
        field->CommitTyping();
        if (c.taken) {
            EXPECT_EQ(field->GetDisplayValue(), c.display) << c.typed;
            EXPECT_EQ(field->GetValue(), c.base) << c.typed;
            EXPECT_EQ(changed.count(), 1) << c.typed;
        } else {
            EXPECT_EQ(field->GetDisplayValue(), before) << c.typed;
            EXPECT_EQ(changed.count(), 0) << c.typed;
        }
        EXPECT_EQ(field->Edit()->text(), c.typed) << "the text stays as typed";
    }
}

TEST(UnitsEdit, TakesTypingOnlyAfterItsDelay) {
    auto field = Field(kInch);
    QSignalSpy changed(field.get(), &CUnitsEdit::changed);
    Type(*field, "1.50");
    // No event loop has run since the keys, so the delay cannot have ended yet.
    EXPECT_EQ(field->GetDisplayValue(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    EXPECT_EQ(field->GetDisplayValue(), 150);
    // Setting the value shows it without counting as typing.
    field->SetValue(72);
    // Twice the delay is long enough for a timer started by SetValue to have fired and raised the
    // count.
    QTest::qWait(CUnitsEdit::kTypingDelayMs * 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST(UnitsEdit, SpinLandsOnTheGridThenSteps) {
    const struct {
        int unit;
        int start;
        int delta;  // up (+1) or down (-1)
        int expected;
    } cases[] = {
        {kInch, 123, 1, 130},  {kInch, 123, -1, 120},   {kInch, 130, 1, 140},
        {kInch, 130, -1, 120}, {kInch, -123, 1, -120},  {kInch, -123, -1, -130},
        {kPix, 7, 1, 10},      {kPix, 32765, 1, 32767}, {kPix, -32767, -1, -32767},
    };
    for (const auto& c : cases) {
        auto field = Field(c.unit);
        // The start is typed because base units cannot reach every display value: 123 hundredths
        // of an inch are 88.56, rounded to 89, which would load as 124.
        Type(*field, QString::fromStdWString(FormatLengthValue(c.start, field->Unit())));
        field->CommitTyping();
        ASSERT_EQ(field->GetDisplayValue(), c.start);
        QSignalSpy changed(field.get(), &CUnitsEdit::changed);
        QTest::keyClick(field->Edit(), c.delta > 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(field->GetDisplayValue(), c.expected) << c.start << " " << c.delta;
        EXPECT_EQ(field->Edit()->text().toStdWString(), FormatLengthValue(c.expected, field->Unit()));
        // A step that is held at the end of the range, as from -32767 down, still emits the
        // signal.
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(UnitsEdit, SpinButtonsStepByOneUntilTheUnitChanges) {
    CUnitsEdit field;
    field.resize(120, 24);
    field.SetReadOnly(false);
    field.show();
    QWidget* spin = GetDlgItem(&field, CUnitsEdit::kSpinId);
    ASSERT_NE(spin, nullptr);
    field.SetValue(5);
    // A click near the top edge hits the up arrow and one near the bottom the down arrow. The
    // button is released at once, so each click is a single step: 5, 6, 5, 4.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
    EXPECT_EQ(field.GetDisplayValue(), 6);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 3));
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 3));
    EXPECT_EQ(field.GetDisplayValue(), 4);

    // 4 pixels become 6 hundredths of an inch (5.56 rounded) and 4 pixels again (4.32 rounded),
    // but the step is now 10, so the next click up goes to the grid point 10.
    field.SetUnits(kInch);
    field.SetUnits(kPix);
    EXPECT_EQ(field.Step(), 10);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
    EXPECT_EQ(field.GetDisplayValue(), 10);
}

TEST(UnitsEdit, HeldSpinButtonsAccelerate) {
    const struct {
        int heldMs;
        int steps;
    } cases[] = {{0, 1}, {999, 1}, {1000, 2}, {2000, 5}, {3500, 10}, {4000, 20}, {5000, 100}, {60000, 100}};
    // The rows 999 and 1000 fix the first threshold from both sides; 60000 shows that growth ends
    // at 100 steps.
    for (const auto& c : cases) EXPECT_EQ(SpinAcceleration(c.heldMs), c.steps) << c.heldMs;
}

TEST(UnitsEdit, ChangingTheUnitKeepsTheLength) {
    auto field = Field(kInch);
    field->SetValue(72);
    field->SetUnits(kCm);
    EXPECT_EQ(field->GetDisplayValue(), 254);
    EXPECT_EQ(field->GetValue(), 72);
    field->SetUnits(kPix);
    EXPECT_EQ(field->GetDisplayValue(), 72);
    EXPECT_EQ(field->Edit()->text(), "72");
}

// A minimal dialog with one field in inches. The id 1050 given to the field must match the one in
// DoDataExchange, which finds the field by it.
class FieldDialog : public QWidget, public DataExchangeHost {
  public:
    FieldDialog() : field(new CUnitsEdit(this)) {
        SetControlId(field, 1050);
        field->SetReadOnly(false);
        field->SetUnits(kInch);
    }
    CUnitsEdit* field;
    int base = 0;

  protected:
    void DoDataExchange(DataExchange& dx) override { DDX_UnitsEdit(dx, 1050, base); }
    QWidget* ExchangeWidget() override { return this; }
};

TEST(UnitsEdit, DataExchangeTakesPendingTypingAndRefusesValuesOutOfRange) {
    FieldDialog dialog;
    // 144 base units are 200 hundredths of an inch, shown as "2".
    dialog.base = 144;
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.field->Edit()->text(), "2");

    // Typed just before OK: saved, not lost to the delay.
    Type(*dialog.field, "3");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.base, 216);

    // Out of range: the range message, and the record keeps its value.
    Type(*dialog.field, "1000");
    // 1000 inches are 100000 display units, beyond the maximum of 32767.
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.base, 216);
    EXPECT_EQ(dialog.field->Edit()->text(), "1000");

    // Text that is not a number changes nothing and is no failure.
    Type(*dialog.field, "wide");
    // Typing again has withdrawn the earlier refusal, and the field still holds 300 hundredths
    // from the last accepted text, so 216 is saved once more.
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.base, 216);
}

}  // namespace
