// The canvas's tool windows: the Unicode character map shown beside a focused text box and
// the snap grid's settings.
#include "dialogs/canvas/TagPlacement.h"

#include <QDialog>

#include "content/TandGObj.h"
#include "dialogs/objecttools/DlgSnapGridSettings.h"
#include "dialogs/objecttools/DlgUnicode.h"

void CTagPlacement::ToggleCharacterMap() {
    characterMapWanted_ = !characterMapWanted_;
    UpdateCharacterMap();
}

bool CTagPlacement::IsCharacterMapShown() const {
    return characterMap_ && characterMap_->isVisible();
}

void CTagPlacement::UpdateCharacterMap() {
    const bool show = characterMapWanted_ && focused_ && focused_->GetType() == TandGObj::kTextBox;
    if (!show) {
        if (characterMap_) characterMap_->hide();
        return;
    }
    if (!characterMap_) {
        // Made on first use: its name table is only read when someone wants it.
        characterMap_ = new DlgUnicode(this);
        connect(characterMap_, &DlgUnicode::characterPicked, this, &CTagPlacement::InsertCharacter);
        connect(characterMap_, &DlgUnicode::closed, this, [this] { characterMapWanted_ = false; });
    }
    characterMap_->show();
}

void CTagPlacement::OpenSnapGridSettings() {
    CDlgSnapGridSettings dialog(gridX_, gridY_, gridColour_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    SetGrid(dialog.HorizontalSpacing(), dialog.VerticalSpacing(), dialog.Colour());
}
