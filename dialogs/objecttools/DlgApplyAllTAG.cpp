/*
 * Builds the two radio buttons and the check box, and carries the choices between them and the
 * public fields in both directions.
 */
#include "dialogs/objecttools/DlgApplyAllTAG.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/dialogs/DialogControls.h"

CDlgApplyAllTAG::CDlgApplyAllTAG(QWidget* parent) : CTipDialog(kTemplateId, parent, false) {
    setWindowTitle(QStringLiteral("Apply to All Options"));
    auto* mode = new QButtonGroup(this);
    Body()->addWidget(AddRadio(this, kAddId, L"&Add Objects", mode));
    Body()->addWidget(AddRadio(this, kReplaceId, L"&Replace Objects", mode));
    Body()->addWidget(AddCheck(this, kSelectedOnlyId, L"Apply &Selected Objects only"));
    AddOkCancelButtons();
}

void CDlgApplyAllTAG::DoDataExchange(DataExchange& dx) {
    // The radio pair is exchanged as an index, so the bool becomes 0 or 1 first and is written
    // back only when saving.
    int mode = replaceObjects ? 1 : 0;
    DDX_Radio(dx, kAddId, mode);
    if (dx.Saving()) replaceObjects = mode == 1;
    DDX_Check(dx, kSelectedOnlyId, selectedOnly);
}
