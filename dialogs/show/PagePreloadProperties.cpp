/*
 * Builds the Preload page and moves values between its controls and the PreloadProperties record
 * it was given. DoDataExchange carries both directions: clicks save through OnClicked, and leaving
 * the page saves through OnKillActive, which treats the percentage more strictly. The options
 * panel belongs to the current style object and exchanges with it, so style and panel are replaced
 * together in OnStyleChanged. UpdateEnabling reads the record and not the controls, so it has to
 * run after a save.
 */
#include "dialogs/show/PagePreloadProperties.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/show/DlgPreloadStyle.h"

namespace {

constexpr int kDefaultTip = 239;
constexpr TipEntry kTips[] = {
    {CPagePreloadProperties::kPreloadId, 240},  {CPagePreloadProperties::kPercentageId, 241},
    {CPagePreloadProperties::kStyleId, 242},    {CPagePreloadProperties::kFixedId, 243},
    {CPagePreloadProperties::kAdaptiveId, 262}, {CPagePreloadProperties::kShowFirstSlideId, 244},
};

constexpr const wchar_t* kPercentageMessage = L"Please select a percentage between 1 and 100";

}  // namespace

CPagePreloadProperties::CPagePreloadProperties(PreloadProperties* preload)
    : CTipPage(kTemplateId, 0, L"Preload"), preload_(preload) {
    SetTips(kTips, int(std::size(kTips)), kDefaultTip);

    auto* preloadCheck = AddCheck(this, kPreloadId, L"Preload the slide show");
    auto* firstSlide = AddCheck(this, kShowFirstSlideId, L"Show First Slide");

    auto* amount = AddGroup(this, -1, L"Preload Amount");
    auto* radios = new QButtonGroup(amount);
    auto* fixed = AddRadio(amount, kFixedId, L"Fixed:", radios);
    auto* percentage = AddEdit(amount, kPercentageId);
    // The visible caption is the text of the radio button beside the field, not a label tied to
    // it, so a screen reader needs this name.
    SetAccessibleText(percentage, QStringLiteral("Fixed percentage"));
    auto* adaptive = AddRadio(amount, kAdaptiveId, L"Adaptive", radios);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(fixed);
    amountRow->addWidget(percentage);
    amountRow->addWidget(AddLabel(amount, -1, L"%"));
    amountRow->addStretch();
    auto* amountLayout = new QVBoxLayout(amount);
    amountLayout->addLayout(amountRow);
    amountLayout->addWidget(adaptive);

    auto* style = AddCombo(this, kStyleId);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(AddLabel(this, -1, L"Progress Style", style));
    styleRow->addWidget(style, 1);

    // The placeholder only marks the spot; CreateIn puts the panel of the current style there,
    // first in OnInitDialog and again on each change of style.
    auto* options = AddGroup(this, -1, L"Progress Options");
    (new QVBoxLayout(options))->addWidget(AddPlaceholder(options, kOptionsId));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preloadCheck);
    layout->addWidget(firstSlide);
    layout->addWidget(amount);
    layout->addLayout(styleRow);
    layout->addWidget(options, 1);

    // These three buttons decide what else is enabled, so a click saves at once. Show First Slide
    // affects no other control and waits for the next save.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(preloadCheck),
                               static_cast<QAbstractButton*>(fixed), static_cast<QAbstractButton*>(adaptive)})
        OnCheckChanged(b, this, [this] { OnClicked(); });
    // The activated signal comes from a choice by the user only, so setCurrentIndex in
    // OnInitDialog does not start a change of style.
    connect(style, qOverload<int>(&QComboBox::activated), this, &CPagePreloadProperties::OnStyleChanged);
}

void CPagePreloadProperties::OnInitDialog() {
    // The panel is made before the base class initialises the page, so options_ is set for any
    // exchange that runs there.
    std::unique_ptr<CDlgPreloadStyle> options = CreatePreloadOptionsDialog(preload_->GetStyle());
    if (options->CreateIn(this, kOptionsId)) options_ = options.release();
    CTipPage::OnInitDialog();
    auto* style = qobject_cast<QComboBox*>(GetDlgItem(this, kStyleId));
    style->clear();
    for (int i = 0; i < kPreloadStyleCount; ++i) style->addItem(QString::fromWCharArray(PreloadStyleName(i)));
    style->setCurrentIndex(FindPreloadStyle(preload_->GetStyle().GetName()));
    UpdateEnabling();
}

void CPagePreloadProperties::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kPreloadId, preload_->preload);
    // The radio pair is exchanged as an index counted from kFixedId: 0 is fixed, 1 is adaptive.
    // The bool is written back only when saving.
    int adaptive = preload_->adaptive ? 1 : 0;
    DDX_Radio(dx, kFixedId, adaptive);
    if (dx.Saving()) preload_->adaptive = adaptive == 1;
    // The typed amount goes into a local first. With 40 in the record and 250 typed, a click on a
    // check box leaves 40 in place; leaving the page with a fixed amount preloaded is refused, and
    // with Adaptive chosen it stores 100.
    DWORD typed = preload_->percentage;
    DDX_Text(dx, kPercentageId, typed);
    if (dx.Saving()) {
        // An amount out of range never enters the record; leaving the page refuses it when
        // a fixed amount is preloaded and quietly makes it 100 otherwise.
        if (typed >= 1 && typed <= 100) {
            preload_->percentage = typed;
        } else if (leaving_) {
            if (preload_->preload && !preload_->adaptive) dx.Fail(kPercentageMessage);
            preload_->percentage = 100;
            // Tells OnKillActive that the field still shows the rejected number and has to be
            // loaded again from the record.
            percentageReset_ = true;
        }
    }
    DDX_Check(dx, kShowFirstSlideId, preload_->showFirstSlide);
    if (options_) options_->Exchange(dx, preload_->GetStyle());
}

// Sets leaving_ just for this one save, and clears it before the result is looked at, so a refused
// save does not leave later clicks under the strict rule. The reload comes after the save because
// the field cannot be rewritten while it is being read.
bool CPagePreloadProperties::OnKillActive() {
    leaving_ = true;
    percentageReset_ = false;
    const bool saved = UpdateData(true);
    leaving_ = false;
    if (!saved) return false;
    if (percentageReset_) UpdateData(false);
    return true;
}

void CPagePreloadProperties::OnClicked() {
    if (!UpdateData(true)) return;
    UpdateEnabling();
}

void CPagePreloadProperties::OnStyleChanged(int index) {
    std::unique_ptr<PreloadStyle> chosen = NewPreloadStyle(index);
    // Choosing the current style again keeps the existing object, and with it the options already
    // set there.
    if (chosen->GetName() == preload_->GetStyle().GetName()) return;
    // The new panel takes the old one's place (and deletes it) before the old style goes.
    std::unique_ptr<CDlgPreloadStyle> options = CreatePreloadOptionsDialog(*chosen);
    if (options->CreateIn(this, kOptionsId)) options_ = options.release();
    // Moving the pointer leaves the style object where it is, so the panel created from *chosen
    // still refers to the style the record now holds.
    preload_->SetStyle(std::move(chosen));
    UpdateEnabling();
}

void CPagePreloadProperties::UpdateEnabling() {
    const bool on = preload_->preload;
    for (int id : {kFixedId, kAdaptiveId, kShowFirstSlideId, kStyleId})
        if (QWidget* w = GetDlgItem(this, id)) w->setEnabled(on);
    if (options_) options_->setEnabled(on);
    // The percentage needs both preloading and a fixed amount.
    if (QWidget* w = GetDlgItem(this, kPercentageId)) w->setEnabled(on && !preload_->adaptive);
}
