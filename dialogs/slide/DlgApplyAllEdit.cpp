/*
 * Builds four check boxes and ties each by its id to a bool that the caller can preset and read
 * back.
 */
#include "dialogs/slide/DlgApplyAllEdit.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "controls/dialogs/DialogControls.h"

CDlgApplyAllEdit::CDlgApplyAllEdit(QWidget* parent) : CTipDialog(kTemplateId, parent, false) {
    setWindowTitle(QStringLiteral("Apply to All Options"));
    QWidget* body = this;
    Body()->addWidget(AddCheck(body, kMarginsId, L"Apply &Margins"));
    Body()->addWidget(AddCheck(body, kAdjustmentsId, L"Apply &Brightness/Contrast/Saturation"));
    Body()->addWidget(AddCheck(body, kRotationId, L"Apply &Rotation"));
    Body()->addWidget(AddCheck(body, kIndexId, L"Apply &Include In Index"));
    AddOkCancelButtons();
}

// One routine serves both directions, so a new option needs its box in the constructor and a line
// here under the same id.
void CDlgApplyAllEdit::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kMarginsId, applyMargins);
    DDX_Check(dx, kAdjustmentsId, applyAdjustments);
    DDX_Check(dx, kRotationId, applyRotation);
    DDX_Check(dx, kIndexId, applyIncludeInIndex);
}
