/*
 * Keeps the controls of a properties panel and the object it edits in step. Loads and saves both
 * pass through DoDataExchange, which hands them to the subclass's ExchangeObject; a change saves
 * the controls first and then notifies the owner with its category.
 */
#include "dialogs/objects/SubDlgTAGProps.h"

#include "content/TAGFileGraphic.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objects/FitRectToAspect.h"
#include "dialogs/objects/SubDlgTAGBackground.h"

CSubDlgTAGProps::CSubDlgTAGProps(int templateId, QString caption, const TagPropsContext& context,
                                 QWidget* parent)
    : CSubDialog(templateId, parent), caption_(std::move(caption)), context_(context) {}

void CSubDlgTAGProps::SetObject(TandGObj* object) {
    object_ = object;
    if (IsInitialized()) UpdateData(false);
}

QWidget* CSubDlgTAGProps::AddBackgroundPlaceholder() {
    background_ = new CSubDlgTAGBackground;
    background_->setParent(this);
    background_->hide();
    connect(background_, &CSubDialog::notify, this,
            [this](int, const QVariant& category) { SendChange(category.toInt()); });
    return AddPlaceholder(this, CSubDlgTAGBackground::kPlaceholderId);
}

void CSubDlgTAGProps::OnInitDialog() {
    if (background_) background_->Create(this, CSubDlgTAGBackground::kPlaceholderId);
    CSubDialog::OnInitDialog();
}

void FitToOwnAspect(TAGFileGraphic& object, SIZE slide) {
    if (!object.keepAspect) return;
    const double ratio = AspectInSlideUnits(object.width, object.height, slide);
    if (ratio > 0) object.rect = FitRectToAspect(object.rect, ratio);
}

void CSubDlgTAGProps::OnFileGraphicKeepShape() {
    auto* object = dynamic_cast<TAGFileGraphic*>(object_);
    if (!object || !UpdateData(true)) return;
    // The save above has to come first, because FitToOwnAspect tests the keepAspect it stores.
    FitToOwnAspect(*object, context_.frameSize);
    SendChange(kGeneralCategory);
}

void CSubDlgTAGProps::SendChange(int category) {
    if (!object_ || !UpdateData(true)) return;
    Notify(kChangedCode, category);
}

void CSubDlgTAGProps::DoDataExchange(DataExchange& dx) {
    if (!object_) return;
    const bool quiet = loading_;
    // A save nested in a load keeps the flag set, so Loading() stays true until the outermost load
    // is over.
    loading_ = !dx.Saving() || quiet;
    try {
        ExchangeObject(dx);
    } catch (...) {
        // Without this reset a failed load would leave Loading() true, and a subclass that tests
        // it would stay mute.
        loading_ = quiet;
        throw;
    }
    loading_ = quiet;
    if (!dx.Saving()) UpdateEnabling();
}
