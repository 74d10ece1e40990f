/*
 * Lets the user pick a range, a time to fit and a method, and keeps choices that have no length
 * behind them disabled. The members hold the state: a click first copies the controls into them,
 * then a rule adjusts members and enabled states. The range rule runs before the exact time rule
 * because it can change which time choice is selected.
 */
#include "app/view/DlgTiming.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/view/MinSec.h"
#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "document/FormatTime.h"

namespace {

constexpr TipEntry kTips[] = {{1009, 311}, {1010, 312}, {1024, 315}, {1025, 316},
                              {1026, 317}, {1100, 313}, {1101, 314}, {1001, 318}};
constexpr int kIntroTip = 310;

}  // namespace

DlgTiming::DlgTiming(QWidget* parent) : CTipDialog(kTemplateId, parent) {
    setWindowTitle(QStringLiteral("Timing"));
    SetTips(kTips, int(std::size(kTips)), kIntroTip);

    // Three separate groups keep the choices independent; in a single group, picking a method
    // would clear the range.
    auto* rangeGroup = new QButtonGroup(this);
    auto* timeGroup = new QButtonGroup(this);
    auto* methodGroup = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    // The minimum width keeps the column from collapsing while a length is blank.
    auto length = [this](int id) {
        QLabel* label = AddLabel(this, id, L"");
        label->setMinimumWidth(60);
        return label;
    };
    // Each radio is named by its own text; the length beside it is a plain label.
    grid->addWidget(AddRadio(this, kEntireShowId, L"The &entire show", rangeGroup), 0, 0);
    grid->addWidget(length(kShowLengthId), 0, 1);
    grid->addWidget(AddRadio(this, kSelectedSlidesId, L"&Selected slides (first to last)", rangeGroup), 1, 0);
    grid->addWidget(length(kSelectionLengthId), 1, 1);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(AddRadio(this, kSoundTrackId, L"&Background Sound Track", timeGroup), 3, 0);
    grid->addWidget(length(kSoundTrackLengthId), 3, 1);
    grid->addWidget(AddRadio(this, kSlideSoundId, L"Slide S&ound", timeGroup), 4, 0);
    grid->addWidget(length(kSlideSoundLengthId), 4, 1);
    QRadioButton* exact = AddRadio(this, kExactTimeRadioId, L"E&xact Time:", timeGroup);
    QLineEdit* exactTime = AddEdit(this, kExactTimeId);
    SetAccessibleText(exactTime, QStringLiteral("Exact Time:"));
    grid->addWidget(exact, 5, 0);
    grid->addWidget(exactTime, 5, 1);
    grid->addWidget(AddLabel(this, -1, L"min:sec"), 5, 2);
    grid->setRowMinimumHeight(6, 8);
    auto* methods = new QHBoxLayout;
    methods->addWidget(AddRadio(this, kProportionalId, L"&Proportional", methodGroup));
    methods->addWidget(AddRadio(this, kAbsoluteId, L"&Absolute", methodGroup));
    methods->addStretch();
    grid->addLayout(methods, 7, 0, 1, 3);
    Body()->addLayout(grid);

    AddOkCancelButtons();

    for (int id : {kEntireShowId, kSelectedSlidesId})
        OnCheckChanged(qobject_cast<QAbstractButton*>(GetDlgItem(this, id)), this, [this] {
            // The members must take the new click first, since the rule reads range and timeTo
            // from them and then writes them back to the controls.
            UpdateData(true);
            ApplyRangeRule();
        });
    for (int id : {kSoundTrackId, kSlideSoundId, kExactTimeRadioId})
        OnCheckChanged(qobject_cast<QAbstractButton*>(GetDlgItem(this, id)), this, [this] {
            UpdateData(true);
            ApplyExactTimeRule();
        });
}

void DlgTiming::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, kEntireShowId, range);
    DDX_Radio(dx, kSoundTrackId, timeTo);
    DDX_MinSec(dx, kExactTimeId, targetTime);
    DDX_MinSec(dx, kShowLengthId, showLength);
    DDX_Radio(dx, kProportionalId, method);
}

// A length that does not apply is blanked as well as disabled, so no stale or zero time shows
// beside its radio.
void DlgTiming::SetLengthText(int id, double seconds, bool shown) {
    QWidget* control = GetDlgItem(this, id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(shown ? QString::fromStdWString(FormatSeconds(seconds)) : QString());
    control->setEnabled(shown);
}

// Choices the caller preset but that have no length are replaced here: no selection forces the
// whole show, and no sound track moves the time choice to the exact time. These changes reach the
// controls through the UpdateData(false) in ApplyRangeRule.
void DlgTiming::OnInitDialog() {
    CTipDialog::OnInitDialog();
    const bool selection = selectionLength != 0;
    if (!selection) range = kEntireShow;
    GetDlgItem(this, kSelectedSlidesId)->setEnabled(selection);
    SetLengthText(kSelectionLengthId, selectionLength, selection);
    const bool soundTrack = soundTrackLength != 0;
    SetLengthText(kSoundTrackLengthId, soundTrackLength, soundTrack);
    GetDlgItem(this, kSoundTrackId)->setEnabled(soundTrack);
    if (!soundTrack && timeTo == kSoundTrack) timeTo = kExactTime;
    ApplyRangeRule();
    ApplyExactTimeRule();
}

void DlgTiming::ApplyRangeRule() {
    // The exact time restarts from the length of the chosen range, on opening and on each range
    // change, replacing a typed value. With a show of 90 seconds and a selection of 30, switching
    // to the selection puts 30 in the field.
    targetTime = range == kSelectedSlides ? selectionLength : showLength;
    const bool slideSound = slideSoundLength != 0 && range == kSelectedSlides;
    GetDlgItem(this, kSlideSoundId)->setEnabled(slideSound);
    SetLengthText(kSlideSoundLengthId, slideSoundLength, slideSound);
    // Slide sound counts only for selected slides, so going back to the entire show while it is
    // chosen falls back to the exact time.
    if (!slideSound && timeTo == kSlideSound) timeTo = kExactTime;
    UpdateData(false);
    ApplyExactTimeRule();
}

void DlgTiming::ApplyExactTimeRule() {
    GetDlgItem(this, kExactTimeId)->setEnabled(timeTo == kExactTime);
}
