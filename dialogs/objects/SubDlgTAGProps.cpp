#include "dialogs/objects/SubDlgTAGProps.h"

#include "content/TandGObj.h"

CSubDlgTAGProps::CSubDlgTAGProps(int templateId, QString caption, const TagPropsContext& context,
                                 QWidget* parent)
    : CSubDialog(templateId, parent), caption_(std::move(caption)), context_(context) {}

void CSubDlgTAGProps::SetObject(TandGObj* object) {
    object_ = object;
    if (IsInitialized()) UpdateData(false);
}

void CSubDlgTAGProps::SendChange(int category) {
    if (!object_ || !UpdateData(true)) return;
    Notify(kChangedCode, category);
}

void CSubDlgTAGProps::DoDataExchange(DataExchange& dx) {
    if (!object_) return;
    const bool quiet = loading_;
    loading_ = !dx.Saving() || quiet;
    try {
        ExchangeObject(dx);
    } catch (...) {
        loading_ = quiet;
        throw;
    }
    loading_ = quiet;
    if (!dx.Saving()) UpdateEnabling();
}
