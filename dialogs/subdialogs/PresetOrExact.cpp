/*
 * Keeps one time in seconds in step with a preset list, an edit box and a spin button. User input
 * arrives at OnComboChosen, OnSpinDelta or, after the typing delay, OnTypingDone; they save the
 * controls with UpdateData and report through NotifyChange, the spin button by way of the typing
 * timer. Saving reads the edit box even while a preset hides it, so its text must follow value_.
 * loading_ keeps the code's own text changes from counting as typing.
 */
#include "dialogs/subdialogs/PresetOrExact.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "controls/dialogs/DialogControls.h"

const std::vector<DurationPreset>& TransitionSpeedPresets() {
    static const std::vector<DurationPreset> presets{{L"Fast", 0.5}, {L"Medium", 1.0}, {L"Slow", 2.0}};
    return presets;
}

const std::vector<DurationPreset>& ShowTimePresets() {
    static const std::vector<DurationPreset> presets{{L"Short", 0.5}, {L"Medium", 1.0}, {L"Long", 2.0}};
    return presets;
}

const std::vector<DurationPreset>& EffectDurationPresets() { return ShowTimePresets(); }

int PresetIndexOf(const std::vector<DurationPreset>& presets, double seconds) {
    // The exact comparison works because 0.5, 1 and 2 have exact double values, and a spin
    // position such as 5 / 10.0 or a time such as 500 / 1000.0 gives the same ones.
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].seconds == seconds) return static_cast<int>(i);
    return static_cast<int>(presets.size());
}

namespace {
// Tenths of a second as the spin counts them: rounded, so that 2.3 s is 23 and not 22.
int Tenths(double seconds) {
    const double tenths = std::round(seconds * 10);
    // Clamped before the cast, since converting a double outside the int range is undefined; 2e9
    // also leaves room to add a spin step.
    return static_cast<int>(std::clamp(tenths, -2e9, 2e9));
}
}  // namespace

CPresetOrExact::CPresetOrExact(int templateId, bool withUnits)
    : CSubDialog(templateId),
      combo_(AddCombo(this, kComboId)),
      edit_(AddEdit(this, kEditId)),
      spin_(new CSpinButton(this)),
      valueText_(AddLabel(this, kValueTextId, L"")),
      exactOrPreset_(new QStackedWidget(this)) {
    SetControlId(spin_, kSpinId);
    valueText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setAlignment(Qt::AlignRight);
    edit_->setMaximumWidth(60);
    spin_->SetBuddy(edit_);

    auto* exact = new QWidget(exactOrPreset_);
    auto* exactRow = new QHBoxLayout(exact);
    exactRow->setContentsMargins(0, 0, 0, 0);
    exactRow->setSpacing(0);
    edit_->setParent(exact);
    spin_->setParent(exact);
    exactRow->addWidget(edit_);
    exactRow->addWidget(spin_);
    valueText_->setParent(exactOrPreset_);
    // The order sets the page numbers: 0 is the edit with its spin button, 1 the text, as
    // ShowsExactly and ApplyShowRule expect.
    exactOrPreset_->addWidget(exact);
    exactOrPreset_->addWidget(valueText_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(combo_);
    row->addWidget(exactOrPreset_);
    if (withUnits) {
        units_ = AddLabel(this, kUnitsId, L"");
        row->addWidget(units_);
    }

    typing_.setSingleShot(true);
    typing_.setInterval(kTypingDelayMs);
    connect(&typing_, &QTimer::timeout, this, &CPresetOrExact::OnTypingDone);
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        if (!loading_) typing_.start();
    });
    connect(combo_, qOverload<int>(&QComboBox::activated), this, &CPresetOrExact::OnComboChosen);
    connect(spin_, &CSpinButton::deltaPos, this, &CPresetOrExact::OnSpinDelta);
}

void CPresetOrExact::SetPresets(std::vector<DurationPreset> presets) {
    presets_ = std::move(presets);
    presetIndex_ = PresetIndexOf(presets_, value_);
}

void CPresetOrExact::SetUnitsText(const std::wstring& units) {
    if (units_) units_->setText(DialogText(units));
}

void CPresetOrExact::SetValue(double seconds) {
    value_ = seconds;
    presetIndex_ = PresetIndexOf(presets_, seconds);
    if (IsInitialized()) LoadControls();
}

bool CPresetOrExact::ShowsExactly() const { return exactOrPreset_->currentIndex() == 0; }

void CPresetOrExact::OnInitDialog() {
    combo_->clear();
    for (const DurationPreset& preset : presets_) combo_->addItem(DialogText(preset.name));
    // Comes last, so its index equals the preset count that PresetIndexOf returns for no match.
    combo_->addItem(QStringLiteral("Exactly:"));
    CSubDialog::OnInitDialog();
}

void CPresetOrExact::LoadControls() {
    loading_ = true;
    UpdateData(false);
    loading_ = false;
}

void CPresetOrExact::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, kComboId, presetIndex_);
    if (dx.Saving()) {
        double typed = value_;
        DDX_Text(dx, kEditId, typed);
        value_ = SavedValue(typed);
    } else {
        // The old flag is put back, not false, so that LoadControls stays quiet to its end and a
        // plain UpdateData(false) is covered as well.
        const bool quiet = loading_;
        loading_ = true;
        DDX_Text(dx, kEditId, value_);
        DDX_Text(dx, kValueTextId, value_);
        loading_ = quiet;
        tenths_ = Tenths(value_);
    }
    ApplyShowRule();
}

void CPresetOrExact::ApplyShowRule() {
    const bool exactly = presetIndex_ == static_cast<int>(presets_.size());
    exactOrPreset_->setCurrentIndex(exactly ? 0 : 1);
}

void CPresetOrExact::changeEvent(QEvent* e) {
    CSubDialog::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) ApplyShowRule();
}

void CPresetOrExact::OnComboChosen(int index) {
    if (!UpdateData(true)) return;
    presetIndex_ = index;
    ApplyShowRule();
    if (index >= 0 && index < static_cast<int>(presets_.size())) value_ = presets_[index].seconds;
    // Puts the preset's value into the hidden edit; otherwise the next save would read the old
    // text back into value_.
    LoadControls();
    NotifyChange();
}

void CPresetOrExact::OnSpinDelta(int delta) {
    // Counts from tenths_, not from the text: 2.3 s is 23, and one step down is 22, or 2.2 s. With
    // a maximum of 999, a step up from a typed 150 s lands on 99.9 s.
    const int tenths = std::clamp(tenths_ + delta, MinimumTenths(), MaximumTenths());
    tenths_ = tenths;
    if (!UpdateData(true)) return;
    // Set after the save, which has just overwritten value_ with the old text.
    value_ = tenths / 10.0;
    LoadControls();
    // Loading did not start the timer; started here, it reports once after a quick run of steps.
    typing_.start();
}

void CPresetOrExact::OnTypingDone() {
    typing_.stop();
    const std::wstring text = edit_->text().toStdWString();
    double typed = 0;
    if (!ParseNumber(text, typed)) return;
    const std::size_t first = text.find_first_not_of(L" \t");
    // Zero counts only if the text starts with the digit 0 after blanks, so that an empty text is
    // not taken for 0 s.
    if (typed == 0 && (first == std::wstring::npos || text[first] != L'0')) return;
    // Saving does not touch tenths_, so the spin's position is set here.
    tenths_ = Tenths(typed);
    if (!UpdateData(true)) return;
    NotifyChange();
}
