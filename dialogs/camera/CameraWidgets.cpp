/*
 * Makes the camera editors' buttons with the control ids by which the editors find them again, and
 * lets widgets be hidden without the layout closing up.
 */
#include "dialogs/camera/CameraWidgets.h"

#include <QWidget>

#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"

PushButton24* MakePreviewButton(QWidget* parent, int id, const std::wstring& caption) {
    auto* button = new PushButton24(52, parent);
    SetControlId(button, id);
    button->setText(DialogText(caption));
    // The spoken name leaves out the caption's mnemonic mark.
    SetAccessibleText(button, StripMnemonic(DialogText(caption)));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

TBButton24* MakeToolButton(QWidget* parent, int id, int image, const std::wstring& name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    SetAccessibleText(button, QString::fromStdWString(name));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(26, 24);
    return button;
}

void KeepRoomWhenHidden(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) {
        QSizePolicy policy = widget->sizePolicy();
        // The policy is read, changed and set back so that its other settings survive.
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
}
