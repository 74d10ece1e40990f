/*
 * Ties a preset list to three detail settings held as list indexes in public fields. Choosing a
 * preset copies its table row into the fields and from there to the controls, while changing a
 * detail saves the controls into the fields. SetSettings fills only the fields, so it has to come
 * before the panel is initialised, when the matching preset is worked out and the controls are
 * loaded.
 */
#include "dialogs/show/SubDlgMp3Comp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "document/SlideSound.h"

// Rows follow the combo's order, with row i at combo index i + 1. The numbers are indexes into the
// rate lists: {0, 2, false} is 11 kHz, 32 kbps, stereo.
const Mp3Preset kMp3Presets[5] = {
    {L"Largest files, maximum quality", 1, 4, false},    {L"Large files, high quality", 1, 3, false},
    {L"Medium size files, medium quality", 0, 2, false}, {L"Small files, low quality", 0, 1, true},
    {L"Smallest files, poor quality", 0, 0, true},
};

// All three values must match: (0, 2, false) gives 3, while (0, 2, true) matches no row and gives
// 0.
int Mp3PresetIndex(int sampleRate, int dataRate, bool mono) {
    for (int i = 0; i < 5; ++i)
        if (kMp3Presets[i].sampleRate == sampleRate && kMp3Presets[i].dataRate == dataRate &&
            kMp3Presets[i].mono == mono)
            return i + 1;
    return 0;
}

namespace {

constexpr TipEntry kMp3Tips[] = {{CSubDlgMp3Comp::kPresetId, 171},
                                 {CSubDlgMp3Comp::kDataRateId, 172},
                                 {CSubDlgMp3Comp::kStereoId, 170},
                                 {CSubDlgMp3Comp::kMonoId, 170},
                                 {CSubDlgMp3Comp::kSampleRateId, 173}};

// The position of a text is the value stored in sampleRate, so reordering the list would change
// the meaning of settings and presets; the same goes for the data rates.
constexpr const wchar_t* kSampleRates[] = {L"11 kHz", L"22 kHz", L"44 kHz"};
constexpr const wchar_t* kDataRates[] = {L"8 kbps",  L"16 kbps", L"32 kbps",  L"48 kbps",
                                         L"64 kbps", L"96 kbps", L"128 kbps", L"160 kbps"};
constexpr int kDetailIds[] = {CSubDlgMp3Comp::kStereoId, CSubDlgMp3Comp::kMonoId, CSubDlgMp3Comp::kDataRateId,
                              CSubDlgMp3Comp::kSampleRateId};

}  // namespace

CSubDlgMp3Comp::CSubDlgMp3Comp() : CSubDialog(kTemplateId) {
    SetTips(kMp3Tips, int(std::size(kMp3Tips)), 0);
    QComboBox* presets = AddCombo(this, kPresetId);
    // Added first so that the combo's index equals the result of Mp3PresetIndex.
    presets->addItem(QStringLiteral("Custom"));
    for (const Mp3Preset& preset : kMp3Presets) presets->addItem(QString::fromWCharArray(preset.name));
    QComboBox* sampleRates = AddCombo(this, kSampleRateId);
    for (const wchar_t* text : kSampleRates) sampleRates->addItem(QString::fromWCharArray(text));
    QComboBox* dataRates = AddCombo(this, kDataRateId);
    for (const wchar_t* text : kDataRates) dataRates->addItem(QString::fromWCharArray(text));
    auto* channels = new QButtonGroup(this);
    QRadioButton* stereo = AddRadio(this, kStereoId, L"S&tereo", channels);
    QRadioButton* monoButton = AddRadio(this, kMonoId, L"Mo&no", channels);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(AddLabel(this, -1, L"&Compression:", presets), 0, 0);
    grid->addWidget(presets, 0, 1, 1, 2);
    grid->addWidget(AddLabel(this, -1, L"Sa&mple rate:", sampleRates), 1, 0);
    grid->addWidget(sampleRates, 1, 1, 1, 2);
    grid->addWidget(AddLabel(this, -1, L"&Data rate:", dataRates), 2, 0);
    grid->addWidget(dataRates, 2, 1, 1, 2);
    grid->addWidget(stereo, 3, 1);
    grid->addWidget(monoButton, 3, 2);

    // Qt sends activated only for a choice by the user, so loading the controls from code does not
    // come back into OnPresetChosen.
    connect(presets, qOverload<int>(&QComboBox::activated), this, &CSubDlgMp3Comp::OnPresetChosen);
    for (QComboBox* combo : {sampleRates, dataRates})
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { UpdateData(true); });
    for (QRadioButton* radio : {stereo, monoButton})
        OnCheckChanged(radio, this, [this] { UpdateData(true); });
}

void CSubDlgMp3Comp::SetSettings(const Mp3CompressionSettings& settings) {
    sampleRate = settings.sampleRate;
    dataRate = settings.dataRate;
    mono = settings.mono ? 1 : 0;
}

void CSubDlgMp3Comp::GetSettings(Mp3CompressionSettings& settings) const {
    settings.sampleRate = sampleRate;
    settings.dataRate = dataRate;
    settings.mono = mono != 0;
}

void CSubDlgMp3Comp::OnInitDialog() {
    // Worked out before the base class initialises the panel, so that the preset is ready when the
    // controls are loaded; until then it is -1.
    preset_ = Mp3PresetIndex(sampleRate, dataRate, mono != 0);
    CSubDialog::OnInitDialog();
    EnableDetails();
}

void CSubDlgMp3Comp::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, kPresetId, preset_);
    DDX_Radio(dx, kStereoId, mono);
    DDX_CBIndex(dx, kDataRateId, dataRate);
    DDX_CBIndex(dx, kSampleRateId, sampleRate);
}

void CSubDlgMp3Comp::OnPresetChosen() {
    // Saves the details along with the preset, so choosing "Custom" keeps the values then shown.
    if (!UpdateData(true)) return;
    if (preset_ >= 1 && preset_ <= 5) {
        // Index 0 is "Custom", hence the - 1: preset_ 2 takes row 1, which sets 22 kHz, 48 kbps
        // and stereo.
        const Mp3Preset& preset = kMp3Presets[preset_ - 1];
        sampleRate = preset.sampleRate;
        dataRate = preset.dataRate;
        mono = preset.mono ? 1 : 0;
        UpdateData(false);
    }
    EnableDetails();
}

void CSubDlgMp3Comp::EnableDetails() {
    // The whole panel's state comes first; the details follow "Custom" within it.
    const bool custom = isEnabled() && preset_ == 0;
    for (int id : kDetailIds) GetDlgItem(this, id)->setEnabled(custom);
}

void CSubDlgMp3Comp::changeEvent(QEvent* e) {
    CSubDialog::changeEvent(e);
    // Before initialisation preset_ is not yet derived from the fields, so the event is ignored;
    // OnInitDialog sets the details itself.
    if (e->type() == QEvent::EnabledChange && IsInitialized()) EnableDetails();
}
