/*
 * Lets a shape's aspect lock and background be edited together. One exchange covers both, so
 * ticking the lock also saves the background before category 0 is sent.
 */
#include "dialogs/objects/SubDlgTAGShapeProps.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "content/TAGShapes.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objects/SubDlgTAGBackground.h"

namespace {
constexpr TipEntry kTips[] = {{CSubDlgTAGShapeProps::kLockId, 397}};
}

CSubDlgTAGShapeProps::CSubDlgTAGShapeProps(const TagPropsContext& context, QWidget* parent)
    : CSubDlgTAGProps(kTemplateId, QStringLiteral("Shape"), context, parent) {
    SetTips(kTips, int(std::size(kTips)), 0);
    auto* lock = AddCheck(this, kLockId, L"Lock shape");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lock);
    layout->addWidget(AddBackgroundPlaceholder());
    layout->addStretch();
    OnCheckChanged(lock, this, [this] { SendChange(kGeneralCategory); });
}

void CSubDlgTAGShapeProps::ExchangeObject(DataExchange& dx) {
    auto* shape = dynamic_cast<TAGShape*>(Object());
    if (!shape) return;
    DDX_Check(dx, kLockId, shape->keepAspect);
    // AddBackgroundPlaceholder ran in the constructor, so the background panel exists by now; an
    // object of another kind has already returned above.
    BackgroundPanel()->Exchange(dx, shape->background);
}
