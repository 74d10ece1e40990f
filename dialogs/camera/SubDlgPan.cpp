/*
 * Edits a caller's PanProps record in place. Attach points the panel at the record, and
 * DoDataExchange carries the count and options between it and the controls. The pan time takes a
 * separate way, through a duration panel that reports its changes by a notification. The record is
 * not copied, so it must stay alive while attached.
 */
#include "dialogs/camera/SubDlgPan.h"

#include <cmath>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/camera/CameraTips.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"

namespace {

constexpr TipEntry kPanTips[] = {{CSubDlgPan::kPansId, camera_tips::kPans},
                                 {CSubDlgPan::kContinuousId, camera_tips::kContinuous},
                                 {CSubDlgPan::kBounceId, camera_tips::kBounce},
                                 {CSubDlgPan::kThroughTransitionsId, camera_tips::kThroughTransitions}};

}  // namespace

CSubDlgPan::CSubDlgPan() : CSubDialog(kTemplateId), panTime_(new CSubDlgDuration) {
    SetTips(kPanTips, int(std::size(kPanTips)), 0);
    panTime_->setParent(this);
    // Hidden until OnInitDialog creates it on its placeholder.
    panTime_->hide();
    auto* form = new QFormLayout(this);
    auto* pans = AddEdit(this, kPansId);
    form->addRow(AddLabel(this, -1, L"&Number of pans", pans), pans);

    // Each pair of radio buttons has its own group; under one parent without groups, all four
    // would exclude one another.
    auto* kindGroup = new QButtonGroup(this);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(AddRadio(this, kContinuousId, L"&Continuous", kindGroup));
    kindRow->addWidget(AddRadio(this, kBounceId, L"&Bounce", kindGroup));
    form->addRow(kindRow);
    auto* sideGroup = new QButtonGroup(this);
    auto* sideRow = new QHBoxLayout;
    sideRow->addWidget(AddRadio(this, kLeftOrTopId, L"&Left or Top", sideGroup));
    sideRow->addWidget(AddRadio(this, kRightOrBottomId, L"&Right or Bottom", sideGroup));
    form->addRow(sideRow);
    form->addRow(AddCheck(this, kThroughTransitionsId, L"Pan through &transitions"));
    panTimeLabel_ = AddLabel(this, -1, L"Pan &time");
    form->addRow(panTimeLabel_, AddPlaceholder(this, kPanTimeId));
    for (QAbstractButton* button : kindGroup->buttons())
        OnCheckChanged(button, this, [this] {
            // Saved first, because EnableStartSide reads the record and not the radio buttons.
            UpdateData(true);
            EnableStartSide();
        });
}

bool CSubDlgPan::Attach(PanProps* pan, QWidget* host) {
    pan_ = pan;
    if (IsInitialized()) {
        UpdateData(false);
        // The pan time is not part of DoDataExchange, so it is reloaded separately.
        panTime_->SetValue(pan_->panTime / 1000.0);
        EnableStartSide();
        return true;
    }
    return Create(host, kPlaceholderId);
}

void CSubDlgPan::OnInitDialog() {
    panTime_->SetTips(CSubDlgDuration::kShowTimeTip);
    panTime_->SetPresets(ShowTimePresets());
    // The record holds milliseconds and the panel shows seconds. The value is set before the
    // connection below, so it is not taken for an edit.
    panTime_->SetValue(pan_ ? pan_->panTime / 1000.0 : 1.0);
    panTime_->Create(this, kPanTimeId);
    panTime_->SetLabel(panTimeLabel_);
    connect(panTime_, &CSubDialog::notify, this, [this](int code, const QVariant& value) {
        // The seconds are rounded to the nearest millisecond: 2.3456 becomes 2346.
        if (code == CSubDlgDuration::kChangedCode && pan_)
            pan_->panTime = static_cast<int>(std::floor(value.toDouble() * 1000 + 0.5));
    });
    CSubDialog::OnInitDialog();
    EnableStartSide();
}

void CSubDlgPan::DoDataExchange(DataExchange& dx) {
    if (!pan_) return;
    int pans = pan_->numberOfPans;
    DDX_Text(dx, kPansId, pans);
    // The count is checked as a local value, from 1 to 100, before it goes into the record.
    DDV_MinMaxInt(dx, pans, 1, 100);
    pan_->numberOfPans = pans;
    int kind = pan_->bounce ? 1 : 0;
    // The index counts from the first button of the pair: 0 is continuous, 1 is bounce, and a
    // negative one, no choice, leaves the record as it was.
    DDX_Radio(dx, kContinuousId, kind);
    if (dx.Saving() && kind >= 0) pan_->bounce = kind == 1;
    int side = pan_->startSide;
    // Here 0 means left or top and 1 means right or bottom.
    DDX_Radio(dx, kLeftOrTopId, side);
    if (dx.Saving() && side >= 0) pan_->startSide = side;
    DDX_Check(dx, kThroughTransitionsId, pan_->throughTransitions);
}

void CSubDlgPan::EnableStartSide() {
    // The start side can be chosen for a bounce alone; without a record both buttons are off.
    const bool bounce = pan_ && pan_->bounce;
    GetDlgItem(this, kLeftOrTopId)->setEnabled(bounce);
    GetDlgItem(this, kRightOrBottomId)->setEnabled(bounce);
}
