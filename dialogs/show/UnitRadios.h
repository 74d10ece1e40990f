#pragma once
// The three length-unit radio buttons ("Pixels", "Inches", "Centimeters") of the show
// sheet's pages and the Change Movie Size dialog, in a group box of their own; `chosen`
// runs after one is checked (by a click, a screen reader's toggle or the program).

#include <functional>

class QGroupBox;
class QWidget;

QGroupBox* MakeUnitRadios(QWidget* parent, int pixelsId, int inchesId, int centimetersId,
                          std::function<void()> chosen);
