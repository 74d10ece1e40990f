/*
 * Configures a seconds field and shortens its number.
 */
#include "app/view/SecondsSpinBox.h"

SecondsSpinBox::SecondsSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setRange(0, 100);
    setDecimals(2);
    setSingleStep(0.01);
    setAccelerated(true);
    setSuffix(QStringLiteral(" sec."));
    // Typing reports its value once, when finished.
    setKeyboardTracking(false);
}

QString SecondsSpinBox::textFromValue(double value) const {
    // Drops trailing zeros: 2.50 reads "2.5".
    return QString::number(value, 'g', 6);
}
