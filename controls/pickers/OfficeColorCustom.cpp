/*
 * Adds a colour dialog to the picker as its first menu item. OnMenuItem lends the picker's custom
 * colours to the dialog, runs it and takes them back before it commits or restores a colour.
 */
#include "controls/pickers/OfficeColorCustom.h"

#include <QColorDialog>

#include "controls/pickers/PickerColours.h"

COfficeColorCustom::COfficeColorCustom(QWidget* parent) : COfficeColorPicker(parent) {
    customColours_.fill(RGB(255, 255, 255));
    InsertMenuItem(0, L"More Colors...", kMoreColorsCommand);
}

void COfficeColorCustom::OnMenuItem(int position) {
    if (position != 0) {
        COfficeColorPicker::OnMenuItem(position);
        return;
    }
    // The dialog's custom colours are shared by the whole program: each picker lends it its own.
    for (int i = 0; i < int(customColours_.size()); ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColours_[std::size_t(i)]));
    const COLORREF shown = GetShownColor();
    // kAutomaticColour is a marker and not a colour to edit, so the dialog then starts on black.
    QColorDialog dialog(ToQColor(shown == kAutomaticColour ? 0 : shown), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Runs after Cancel too, so custom colours changed in the dialog stay with this picker.
    for (int i = 0; i < int(customColours_.size()); ++i)
        customColours_[std::size_t(i)] = FromQColor(QColorDialog::customColor(i));
    if (chosen) {
        if (SetColor(FromQColor(dialog.selectedColor()))) ReportChange();
    } else {
        SetColor(GetColor());
    }
}
