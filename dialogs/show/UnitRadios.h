#pragma once
// The three length-unit radio buttons ("Pixels", "Inches", "Centimeters") of the show
// sheet's pages and the Change Movie Size dialog, in a group box of their own; `clicked`
// runs after the user picks one.

#include <functional>

class QGroupBox;
class QWidget;

QGroupBox* MakeUnitRadios(QWidget* parent, int pixelsId, int inchesId, int centimetersId,
                          std::function<void()> clicked);
