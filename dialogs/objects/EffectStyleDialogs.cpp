/*
 * Shows and edits the options of one effect style, in a panel chosen by the kind of settings the
 * style holds. The factory at the end finds those settings and hands the matching panel a
 * reference, so edits land in the style itself. Constructors build the controls and leave a
 * placeholder where a duration belongs; initialisation puts the duration panel there before the
 * base class step. Each exchange then moves values between settings and controls, with locals in
 * between where the stored form differs from the shown one.
 */
#include "dialogs/objects/EffectStyleDialogs.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objects/ObjectPanelParts.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"

namespace {

constexpr double kShortestSeconds = 0.1;
constexpr double kLongestSeconds = 3.0;

// A duration in milliseconds through the panel over 1075.
void DDX_DurationPanel(DataExchange& dx, DWORD& milliseconds) {
    double seconds = milliseconds / 1000.0;
    DDX_ComboExactly(dx, seconds);
    // Negative seconds become 0 first, as casting a double of -1 or less to DWORD is undefined.
    // Typing 1.2346 gives 1234.6 + 0.5 = 1235.1, stored as 1235.
    if (dx.Saving()) milliseconds = DWORD(std::floor(std::max(seconds, 0.0) * 1000 + 0.5));
}

// "Duration" and the placeholder of its panel, in a row.
QHBoxLayout* DurationRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(AddLabel(parent, -1, L"Duration"));
    row->addWidget(AddPlaceholder(parent, CSubDlgComboExactly::kPlaceholderId));
    row->addStretch();
    return row;
}

QVBoxLayout* PanelLayout(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

// The buttons are looked up by id, so both must exist before this is called.
void EffectStyleDlgOptions::ConnectModeButtons() {
    for (int id : {kSpeedModeId, kTimeModeId})
        OnCheckChanged(qobject_cast<QAbstractButton*>(GetDlgItem(this, id)), this,
                       [this] { UpdateData(true); });
}

CSubDlgComboExactly* EffectStyleDlgOptions::CreateDurationPanel() {
    auto* duration = new CSubDlgComboExactly;
    // As a child of this panel, the duration panel is deleted with it by Qt; callers get the
    // pointer only to use it.
    duration->setParent(this);
    duration->SetRange(kShortestSeconds, kLongestSeconds);
    duration->CreateDuration(this);
    return duration;
}

EffectStyleFadeDlg::EffectStyleFadeDlg(EffectStyleFade& settings)
    : EffectStyleDlgOptions(kTemplateId), settings_(settings) {
    PanelLayout(this)->addLayout(DurationRow(this));
}

void EffectStyleFadeDlg::OnInitDialog() {
    // Comes before the base class step, so that a load started there finds the duration panel in
    // place.
    CreateDurationPanel();
    EffectStyleDlgOptions::OnInitDialog();
}

void EffectStyleFadeDlg::DoDataExchange(DataExchange& dx) {
    DDX_DurationPanel(dx, settings_.duration);
}

EffectStyleSlideRollDlg::EffectStyleSlideRollDlg(int templateId, EffectStyleSlideRoll& settings)
    : EffectStyleDlgOptions(templateId), settings_(settings) {
    auto* direction = AddGroup(this, -1, L"Direction");
    auto* directions = new QButtonGroup(this);
    auto* directionRow = new QHBoxLayout(direction);
    const wchar_t* names[] = {L"Left", L"Right", L"Up", L"Down"};
    // The four ids run on from kLeftId, and the order is the stored direction: 0 Left, 1 Right, 2
    // Up, 3 Down.
    for (int i = 0; i < 4; ++i)
        directionRow->addWidget(AddRadio(direction, kLeftId + i, names[i], directions));

    auto* modes = new QButtonGroup(this);
    auto* speedMode = AddRadio(this, kSpeedModeId, L"Speed", modes);
    auto* timeMode = AddRadio(this, kTimeModeId, L"Time", modes);
    QComboBox* speed = AddCombo(this, kSpeedId);
    // The list position is the stored speed: Slow 0, Medium 1, Fast 2.
    for (const char* text : {"Slow", "Medium", "Fast"}) speed->addItem(QString::fromLatin1(text));
    SetAccessibleText(speed, QStringLiteral("Speed"));
    auto* fade = AddCheck(this, kFadeId, L"Fade");

    auto* grid = new QGridLayout;
    grid->addWidget(speedMode, 0, 0);
    grid->addWidget(speed, 0, 1);
    grid->addWidget(timeMode, 1, 0);
    grid->addWidget(AddPlaceholder(this, CSubDlgComboExactly::kPlaceholderId), 1, 1);
    grid->setColumnStretch(2, 1);
    QVBoxLayout* layout = PanelLayout(this);
    layout->addWidget(direction);
    layout->addLayout(grid);
    layout->addWidget(fade);
    ConnectModeButtons();
}

void EffectStyleSlideRollDlg::OnInitDialog() {
    CSubDlgComboExactly* duration = CreateDurationPanel();
    SetAccessibleText(duration->Combo(), QStringLiteral("Time"));
    EffectStyleDlgOptions::OnInitDialog();
}

void EffectStyleSlideRollDlg::DoDataExchange(DataExchange& dx) {
    int direction = int(settings_.direction);
    DDX_Radio(dx, kLeftId, direction);
    // Speed and Time are buttons 0 and 1 of their group, so useTime maps straight to the index.
    int mode = settings_.useTime ? 1 : 0;
    DDX_Radio(dx, kSpeedModeId, mode);
    int speed = int(settings_.speed);
    DDX_CBIndex(dx, kSpeedId, speed);
    // Speed and duration are both exchanged whatever the mode, so switching modes keeps the other
    // value.
    DDX_DurationPanel(dx, settings_.duration);
    DDX_Check(dx, kFadeId, settings_.fade);
    if (dx.Saving()) {
        // A direction or speed no button stands for (a damaged file) stays as it was.
        if (direction >= 0) settings_.direction = DWORD(direction);
        if (mode >= 0) settings_.useTime = mode == 1;
        if (speed >= 0) settings_.speed = DWORD(speed);
    }
    // Runs after loading and saving alike, when useTime holds the current mode: the speed list is
    // enabled in speed mode, the duration in time mode.
    GetDlgItem(this, kSpeedId)->setEnabled(!settings_.useTime);
    GetDlgItem(this, CSubDlgComboExactly::kPlaceholderId)->setEnabled(settings_.useTime);
}

EffectStyleZoomDlg::EffectStyleZoomDlg(EffectStyleZoom& settings)
    : EffectStyleDlgOptions(kTemplateId), settings_(settings) {
    auto* fade = AddCheck(this, kFadeId, L"Fade");
    QHBoxLayout* amount =
        AddBuddySlider(this, kAmountId, kAmountValueId, 0, 100, L"%", QStringLiteral("Amount"));
    // The helper returns only the row, so the slider is fetched by id to become the label's buddy.
    amount->insertWidget(0, AddLabel(this, -1, L"Amount", GetDlgItem(this, kAmountId)));
    QVBoxLayout* layout = PanelLayout(this);
    layout->addLayout(DurationRow(this));
    layout->addWidget(fade);
    layout->addLayout(amount);
}

void EffectStyleZoomDlg::OnInitDialog() {
    CreateDurationPanel();
    EffectStyleDlgOptions::OnInitDialog();
}

void EffectStyleZoomDlg::DoDataExchange(DataExchange& dx) {
    DDX_DurationPanel(dx, settings_.duration);
    DDX_Check(dx, kFadeId, settings_.fade);
    // Limited while still a DWORD, because a huge amount could turn negative as an int. A stored
    // 250 shows as 100, and saving it untouched writes 100 back.
    int amount = int(std::min<DWORD>(settings_.amount, 100));
    DDX_Slider(dx, kAmountId, amount);
    if (dx.Saving()) settings_.amount = DWORD(amount);
}

// The first kind whose settings are found decides. A style that matches none gets the empty panel,
// so callers need no null check.
std::unique_ptr<EffectStyleDlgOptions> CreateEffectOptionsDialog(PMStyle& style) {
    if (auto* fade = StyleSettings<EffectStyleFade>(style))
        return std::make_unique<EffectStyleFadeDlg>(*fade);
    if (auto* slide = StyleSettings<EffectStyleSlide>(style))
        return std::make_unique<EffectStyleSlideDlg>(*slide);
    if (auto* roll = StyleSettings<GERoll>(style)) return std::make_unique<EffectStyleRollDlg>(*roll);
    if (auto* zoom = StyleSettings<EffectStyleZoom>(style))
        return std::make_unique<EffectStyleZoomDlg>(*zoom);
    return std::make_unique<EffectStyleNoneDlg>();
}
