/*
 * Edits a slide-navigation button's shape lock, thumbnail and background. The controls report
 * different categories, yet each report follows a save of the whole panel through ExchangeObject,
 * so the button is up to date when the owner hears of the change.
 */
#include "dialogs/objects/SubDlgTAGSlideNavProps.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "content/TAGShapes.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/BuddySlider.h"
#include "dialogs/objects/ObjectPanelParts.h"
#include "dialogs/objects/SubDlgTAGBackground.h"

CSubDlgTAGSlideNavProps::CSubDlgTAGSlideNavProps(const TagPropsContext& context, QWidget* parent)
    : CSubDlgTAGProps(kTemplateId, QStringLiteral("Slide Navigation"), context, parent) {
    auto* constrain = AddCheck(this, kConstrainId, L"Constrain Shape");
    auto* crop = AddCheck(this, kCropId, L"Crop Thumbnail");
    QHBoxLayout* size =
        AddBuddySlider(this, kSizeId, kSizeValueId, 50, 100, L"%", QStringLiteral("Thumbnail size"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(constrain);
    layout->addWidget(crop);
    layout->addLayout(size);
    layout->addWidget(AddBackgroundPlaceholder());
    layout->addStretch();
    OnCheckChanged(constrain, this, [this] { SendChange(kGeneralCategory); });
    OnCheckChanged(crop, this, [this] { SendChange(TandGObj::kCropThumbnailCategory); });
    connect(SliderOf(this, kSizeId), &QSlider::valueChanged, this, [this] {
        // QSlider emits valueChanged when the program sets it too. Without this test, a load that
        // moves the slider from 50 to 80 could save in mid-load and put the background panel's old
        // values into the button.
        if (!Loading()) SendChange(TandGObj::kThumbnailSizeCategory);
    });
}

void CSubDlgTAGSlideNavProps::ExchangeObject(DataExchange& dx) {
    auto* button = dynamic_cast<TAGSlideNav*>(Object());
    if (!button) return;
    DDX_Check(dx, kConstrainId, button->keepAspect);
    DDX_Check(dx, kCropId, button->cropThumbnail);
    DDX_Slider(dx, kSizeId, button->thumbnailSize);
    BackgroundPanel()->Exchange(dx, button->background);
}
