/*
 * Builds the group box of unit radios: one loop makes the buttons, lays them in a row and gives
 * them one shared button group and one shared callback.
 */
#include "dialogs/show/UnitRadios.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"

QGroupBox* MakeUnitRadios(QWidget* parent, int pixelsId, int inchesId, int centimetersId,
                          std::function<void()> chosen) {
    QGroupBox* box = AddGroup(parent, -1, L"Units");
    // A child of the box, so Qt deletes it together with the box.
    auto* group = new QButtonGroup(box);
    auto* row = new QHBoxLayout(box);
    for (auto [id, text] :
         {std::pair{pixelsId, L"&Pixels"}, {inchesId, L"&Inches"}, {centimetersId, L"&Centimeters"}}) {
        QRadioButton* radio = AddRadio(box, id, text, group);
        row->addWidget(radio);
        OnCheckChanged(radio, box, chosen);
    }
    return box;
}
