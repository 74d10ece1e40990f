/*
 * Runs the effects dialog that suits the object's type; one template serves both dialog classes,
 * as each has members in and out.
 */
#include "dialogs/objects/ObjectEffectsDialog.h"

#include "dialogs/objects/DlgObjectEffects.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {
template <class Dialog>
bool RunOn(TandGObj& object, QWidget* parent) {
    Dialog dialog(parent);
    // Only the DanceEffect part, common to both dialogs' effect types, is assigned. It must be set
    // before DoModal, since the dialog's initialisation reads the styles.
    static_cast<DanceEffect&>(dialog.in) = object.GetEntryEffect();
    static_cast<DanceEffect&>(dialog.out) = object.GetExitEffect();
    if (dialog.DoModal() != IDOK) return false;
    object.GetEntryEffect() = dialog.in;
    object.GetExitEffect() = dialog.out;
    return true;
}
}  // namespace

bool RunObjectEffectsDialog(TandGObj& object, QWidget* parent) {
    if (object.GetType() == TandGObj::kTextBox) return RunOn<DlgTextEffects>(object, parent);
    return RunOn<DlgOverlayEffects>(object, parent);
}
