/*
 * Builds the concrete preset-or-exact panels and links them to their host dialogs' records through
 * the DDX functions. Loading sets a panel's value; saving reads it back, and DDX_Duration first
 * has the panel save its own controls. CSubDlgStill nests a CSubDlgDuration and writes a reported
 * change straight into the millisecond variable it was given. Presets have to be set before
 * Create, since the combo list is filled from them at initialisation.
 */
#include "dialogs/subdialogs/DurationSubDialogs.h"

#include <cmath>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/dialogs/DialogControls.h"

namespace {
int TenthsOf(double seconds) { return static_cast<int>(std::lround(seconds * 10)); }

template <class Panel>
Panel* PanelAt(DataExchange& dx, int id) {
    // Null when the id has no control or one of another class; the callers then leave the value as
    // it was.
    return dynamic_cast<Panel*>(dx.Control(id));
}
}  // namespace

CSubDlgComboExactly::CSubDlgComboExactly() : CPresetOrExact(kTemplateId, true) {}

// The range limits only the spin button, from its next step on; a value already set or typed is
// not clamped.
void CSubDlgComboExactly::SetRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

int CSubDlgComboExactly::MinimumTenths() const { return TenthsOf(minimum_); }
int CSubDlgComboExactly::MaximumTenths() const { return TenthsOf(maximum_); }

bool CSubDlgComboExactly::CreateDuration(QWidget* host) {
    SetPresets(EffectDurationPresets());
    SetUnitsText(L"sec.");
    return Create(host, kPlaceholderId);
}

void DDX_ComboExactly(DataExchange& dx, double& seconds) {
    auto* panel = PanelAt<CSubDlgComboExactly>(dx, CSubDlgComboExactly::kPlaceholderId);
    if (!panel) return;
    if (dx.Saving()) seconds = panel->Value();
    else panel->SetValue(seconds);
}

CSubDlgDuration::CSubDlgDuration() : CPresetOrExact(kTemplateId, false) { SetPresets(TransitionSpeedPresets()); }

bool CSubDlgDuration::CreateShowTime(double seconds, QWidget* host) {
    SetPresets(ShowTimePresets());
    SetValue(seconds);
    return Create(host, kPlaceholderId);
}

bool CSubDlgDuration::CreateTransition(double seconds, QWidget* host) {
    SetPresets(TransitionSpeedPresets());
    SetValue(seconds);
    return Create(host, kPlaceholderId);
}

void CSubDlgDuration::SetTips(int editStringId) {
    tips_ = {{kComboId, editStringId - 1}, {kEditId, editStringId}};
    CSubDialog::SetTips(tips_.data(), static_cast<int>(tips_.size()), 0);
}

double CSubDlgDuration::GetValue() {
    if (IsInitialized()) UpdateData(true);
    return Value();
}

void DDX_Duration(DataExchange& dx, int id, double& seconds) {
    auto* panel = PanelAt<CSubDlgDuration>(dx, id);
    if (!panel) return;
    if (dx.Saving()) {
        // A refused text in the panel has to stop the host's exchange too, or the host would go on
        // saving with the panel's last good value.
        if (panel->IsInitialized() && !panel->UpdateData(true)) throw DataExchange::Failure{};
        seconds = panel->Value();
    } else {
        panel->SetValue(seconds);
    }
}

void DDX_DurationMs(DataExchange& dx, int id, UINT& milliseconds) {
    double seconds = milliseconds / 1000.0;
    DDX_Duration(dx, id, seconds);
    // 1.2345 s gives 1234.5 + 0.5, so 1235 ms. The max keeps a negative time from being converted
    // to an unsigned type, which is undefined.
    if (dx.Saving()) milliseconds = static_cast<UINT>(std::floor(std::max(seconds, 0.0) * 1000 + 0.5));
}

CSubDlgStill::CSubDlgStill() : CSubDialog(kTemplateId), duration_(new CSubDlgDuration) {
    duration_->setParent(this);
    duration_->hide();
    auto* group = AddGroup(this, -1, L"Still Options");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    auto* row = new QHBoxLayout(group);
    label_ = AddLabel(group, -1, L"Show time");
    row->addWidget(label_);
    row->addWidget(AddPlaceholder(group, CSubDlgDuration::kPlaceholderId));
    row->addStretch();
}

// The pointer is kept and written through on later changes, so the variable must live as long as
// the panel or until the next Attach. Once the panel is initialised, the host argument is not
// used.
bool CSubDlgStill::Attach(UINT* displayTimeMs, QWidget* host) {
    displayTime_ = displayTimeMs;
    if (IsInitialized()) {
        UpdateData(false);
        return true;
    }
    return Create(host, kPlaceholderId);
}

void CSubDlgStill::OnInitDialog() {
    duration_->SetTips(CSubDlgDuration::kShowTimeTip);
    // Created before the base call, so that an exchange started there finds the nested panel by
    // its id.
    duration_->CreateShowTime(displayTime_ ? *displayTime_ / 1000.0 : 0, this);
    duration_->SetLabel(label_);
    connect(duration_, &CSubDialog::notify, this, [this](int code, const QVariant& value) {
        if (code == CSubDlgDuration::kChangedCode && displayTime_)
            *displayTime_ = static_cast<UINT>(std::floor(value.toDouble() * 1000 + 0.5));
    });
    CSubDialog::OnInitDialog();
}

void CSubDlgStill::DoDataExchange(DataExchange& dx) {
    if (displayTime_) DDX_DurationMs(dx, CSubDlgDuration::kPlaceholderId, *displayTime_);
}
