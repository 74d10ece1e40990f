// The canvas's tool windows: the Unicode character map shown beside a focused text box and
// the snap grid's settings.
#include "content/canvas/TagPlacement.h"

#include <QDialog>
#include <QScreen>

#include "content/TandGObj.h"
#include "controls/WindowPlacement.h"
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
    if (!characterMap_->isVisible()) {
        // Beside the text box, never over it; left where the user moved it when it is clear.
        const QRect box(mapToGlobal(ObjectArea(*focused_).topLeft()), ObjectArea(*focused_).size());
        const QRect frame = characterMap_->frameGeometry();
        if (!characterMapPlaced_ || frame.intersects(box)) {
            const QScreen* screen = this->screen();
            const QRect area = screen ? screen->availableGeometry() : box.united(frame);
            // Before its first showing the frame is not known: room for a title bar.
            const QSize outer =
                characterMapPlaced_ ? frame.size() : characterMap_->size() + QSize(0, kTitleRoom);
            const QPoint corner = PlaceBeside(box, outer, area);
            characterMap_->move(corner);
            characterMapPlaced_ = true;
        }
    }
    characterMap_->show();
}

void CTagPlacement::OpenSnapGridSettings() {
    CDlgSnapGridSettings dialog(gridX_, gridY_, gridColour_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    SetGrid(dialog.HorizontalSpacing(), dialog.VerticalSpacing(), dialog.Colour());
}
