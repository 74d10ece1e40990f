// The canvas's tool windows: the Unicode character map shown beside a focused text box and
// the snap grid's settings.
#include "content/canvas/TagPlacement.h"

#include <QDialog>

#include "content/TandGObj.h"
#include "dialogs/objecttools/DlgSnapGridSettings.h"

void CTagPlacement::ToggleCharacterMap() {
    characterMapWanted_ = !characterMapWanted_;
    UpdateCharacterMap();
}

void CTagPlacement::UpdateCharacterMap() {}

void CTagPlacement::OpenSnapGridSettings() {
    CDlgSnapGridSettings dialog(gridX_, gridY_, gridColour_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    SetGrid(dialog.HorizontalSpacing(), dialog.VerticalSpacing(), dialog.Colour());
}
