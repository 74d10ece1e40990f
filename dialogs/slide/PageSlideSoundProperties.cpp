/*
 * Edits a slide's own sound in sound_, a copy that LoadFromSlide fills and SaveToSlide compares
 * with the target and writes back. DoDataExchange moves values between that copy and the controls
 * in both directions, so a handler that changes a field reads the controls first and then writes
 * them all again. The two fades are held a second time as whole tenths, which the spin buttons
 * step. One player serves the play button, whose text is set again after a click, when the sound
 * finishes and when the page is hidden.
 */
#include "dialogs/slide/PageSlideSoundProperties.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/BuddySlider.h"
#include "dialogs/show/SoundClipPlayer.h"
#include "dialogs/show/SoundPlayButton.h"
#include "dialogs/show/SubDlgSoundFiles.h"
#include "document/SlideRecord.h"

namespace {

using Page = CPageSlideSoundProperties;

constexpr TipEntry kSoundTips[] = {
    {Page::kIncludeId, 221},     {Page::kBackgroundId, 223}, {Page::kForegroundId, 222},
    {Page::kTimingId, 224},      {Page::kFadeInSpinId, 280}, {Page::kFadeOutSpinId, 281},
    {Page::kBeforeSlideId, 282}, {Page::kAfterSlideId, 283},
};
constexpr int kSoundDefaultTip = 220;

constexpr const wchar_t* kTimings[] = {L"Stop at the end of the slide", L"Stop at the end of the show",
                                       L"Set slide time to sound time", L"Play until the next slide sound"};

// OnFadeSpin counts the spin button's deltas in tenths of a second, so a step larger than
// kMaxFadeTenths lands on one of the limits.
const std::vector<SpinAccel> kFadeAcceleration = {{0, 1}, {1, 2}, {2, 5}, {3, 10}, {4, 20}, {5, 100}};

// Fills one grid row. The value label is the slider's buddy and has an id of its own, so that
// EnableControls can grey it together with the slider.
CBuddySlider* VolumeSlider(QWidget* parent, int id, int valueId, QGridLayout* grid, int row,
                           const wchar_t* text) {
    auto* slider = new CBuddySlider(parent, L"");
    slider->setOrientation(Qt::Horizontal);
    SetControlId(slider, id);
    slider->setRange(0, 100);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    auto* value = new QLabel(parent);
    SetControlId(value, valueId);
    slider->SetBuddy(value);
    grid->addWidget(AddLabel(parent, -1, text, slider), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
    return slider;
}

// Returns the spin button because the constructor connects its signal; the edit field and the
// check box are reached by their ids in DoDataExchange.
CSpinButton* FadeRow(QWidget* parent, int editId, int spinId, QGridLayout* grid, int row, const wchar_t* text,
                     int checkId, const wchar_t* checkText) {
    QLineEdit* edit = AddEdit(parent, editId);
    auto* spin = new CSpinButton(parent);
    SetControlId(spin, spinId);
    spin->SetBuddy(edit);
    spin->SetAcceleration(kFadeAcceleration);
    grid->addWidget(AddLabel(parent, -1, text, edit), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(spin, row, 2);
    grid->addWidget(AddCheck(parent, checkId, checkText), row, 3);
    return spin;
}

}  // namespace

// The files panel starts without a parent. OnInitDialog gives it its place, and until then
// DoDataExchange passes it over.
CPageSlideSoundProperties::CPageSlideSoundProperties(slidesheet::SlideSheetServices* sheet,
                                                     std::unique_ptr<swfplayer::SoundOutput> output)
    : CPageSlideProperties(sheet, kTemplateId, 0, L"Sound"),
      files_(new CSubDlgSoundFiles),
      player_(std::make_unique<SoundClipPlayer>(std::move(output))) {
    SetTips(kSoundTips, int(std::size(kSoundTips)), kSoundDefaultTip);
    auto* page = new QVBoxLayout(this);
    QCheckBox* include = AddCheck(this, kIncludeId, L"&Include Slide Sound");
    page->addWidget(include);
    // The sound files panel takes this place.
    page->addWidget(AddPlaceholder(this, kSoundFilesId), 1);
    QPushButton* play = AddButton(this, kPlayId, kPlaySoundText);
    auto* playRow = new QHBoxLayout;
    playRow->addWidget(play);
    playRow->addStretch(1);
    page->addLayout(playRow);

    auto* timingRow = new QFormLayout;
    QComboBox* timing = AddCombo(this, kTimingId);
    for (const wchar_t* text : kTimings) timing->addItem(QString::fromWCharArray(text));
    timingRow->addRow(AddLabel(this, -1, L"&Duration:", timing), timing);
    page->addLayout(timingRow);

    auto* fades = new QGridLayout;
    CSpinButton* fadeIn = FadeRow(this, kFadeInId, kFadeInSpinId, fades, 0, L"Fade-i&n time:", kBeforeSlideId,
                                  L"&Before slide");
    CSpinButton* fadeOut = FadeRow(this, kFadeOutId, kFadeOutSpinId, fades, 1, L"Fade-&out time:",
                                   kAfterSlideId, L"&After slide");
    page->addLayout(fades);

    auto* volumes = new QGridLayout;
    VolumeSlider(this, kForegroundId, kForegroundValueId, volumes, 0, L"&Foreground:");
    VolumeSlider(this, kBackgroundId, kBackgroundValueId, volumes, 1, L"Bac&kground:");
    page->addLayout(volumes);

    // Toggled, not clicked: a screen reader's toggle action sends no click.
    connect(include, &QCheckBox::toggled, this, [this](bool on) { EnableControls(on); });
    connect(play, &QPushButton::clicked, this, &CPageSlideSoundProperties::OnPlay);
    connect(player_.get(), &SoundClipPlayer::finished, this, &CPageSlideSoundProperties::ShowPlaying);
    // The field and its position are bound here, so that one handler serves both fades.
    connect(fadeIn, &CSpinButton::deltaPos, this,
            [this](int delta) { OnFadeSpin(&SlideSound::fadeIn, fadeInPosition_, delta); });
    connect(fadeOut, &CSpinButton::deltaPos, this,
            [this](int delta) { OnFadeSpin(&SlideSound::fadeOut, fadeOutPosition_, delta); });
}

CPageSlideSoundProperties::~CPageSlideSoundProperties() {
    // Stops while the page's members and controls still exist, so that a signal sent during the
    // stop would still find them.
    player_->Stop();
}

void CPageSlideSoundProperties::OnInitDialog() {
    files_->SetClips(sound_.clips);
    files_->CreateIn(this);
    CPageSlideProperties::OnInitDialog();
    // Needed although the check box is connected: toggled comes only when the state changes, so a
    // sound that is off and a box that is already clear would send nothing and leave the controls
    // enabled.
    EnableControls(sound_.include);
}

bool CPageSlideSoundProperties::IsPlaying() const {
    return player_->IsPlaying();
}

void CPageSlideSoundProperties::OnPlay() {
    ToggleSoundPlay(*player_, *files_);
    ShowPlaying();
}

void CPageSlideSoundProperties::ShowPlaying() {
    if (auto* play = qobject_cast<QPushButton*>(GetDlgItem(this, kPlayId)))
        play->setText(DialogText(SoundPlayButtonText(*player_)));
}

void CPageSlideSoundProperties::hideEvent(QHideEvent* e) {
    // The player stops first, since ShowPlaying takes the button text from the player's state.
    player_->Stop();
    ShowPlaying();
    CPageSlideProperties::hideEvent(e);
}

void CPageSlideSoundProperties::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kIncludeId, sound_.include);
    // An exchange may come before OnInitDialog has put the panel into the page. The clips then
    // stay in sound_ and reach the panel through SetClips.
    if (files_->parentWidget()) DDX_SoundFiles(dx, *files_, sound_.clips);
    DDX_Text(dx, kFadeInId, sound_.fadeIn);
    DDX_Text(dx, kFadeOutId, sound_.fadeOut);
    DDX_Check(dx, kBeforeSlideId, sound_.crossfadeBefore);
    DDX_Check(dx, kAfterSlideId, sound_.crossfadeAfter);
    DDX_Slider(dx, kForegroundId, sound_.foregroundVolume);
    DDX_Slider(dx, kBackgroundId, sound_.backgroundVolume);
    DDX_CBIndex(dx, kTimingId, sound_.timing);
}

void CPageSlideSoundProperties::LoadFromSlide() {
    sound_ = SlideSheet().LoadedSlide().sound;
    // The positions are cut to whole tenths: 2.5 s gives 25, and 2.57 s also gives 25 while the
    // field itself keeps 2.57.
    fadeInPosition_ = int(sound_.fadeIn * 10);
    fadeOutPosition_ = int(sound_.fadeOut * 10);
    UpdateData(false);
    EnableControls(sound_.include);
}

void CPageSlideSoundProperties::OnFadeSpin(double SlideSound::*fade, int& position, int delta) {
    // The position stays within 0 to 40: from 39 a delta of 5 gives 44, which becomes 40 and is
    // stored as 4.0 s.
    position = std::clamp(position + delta, 0, kMaxFadeTenths);
    // Takes in what the user has typed elsewhere on the page. Without this the write-back two
    // lines below would put the old values over it.
    UpdateData(true);
    sound_.*fade = position / 10.0;
    UpdateData(false);
}

// The include check box is left out of the list, as it must stay usable to switch the sound on
// again.
void CPageSlideSoundProperties::EnableControls(bool soundOn) {
    for (int id :
         {kFadeInId, kFadeInSpinId, kFadeOutId, kFadeOutSpinId, kBeforeSlideId, kAfterSlideId, kForegroundId,
          kForegroundValueId, kBackgroundId, kBackgroundValueId, kSoundFilesId, kTimingId, kPlayId})
        if (QWidget* control = GetDlgItem(this, id)) control->setEnabled(soundOn);
}

bool CPageSlideSoundProperties::SaveToSlide(SlideRecord& target, bool) {
    if (sound_ == target.sound) return false;
    target.sound = sound_;
    // The mode is replaced in the target alone; sound_ keeps the user's choice. A sound of 7.38 s
    // gives 73.8 tenths, cut to 73, and so a duration of 7300 ms. A length of zero leaves the
    // slide's duration as it was.
    if (sound_.timing == kSoundSetsSlideTime) {
        target.sound.timing = kSoundStopAtSlideEnd;
        // Whole tenths of a second, never rounded up past the sound's end.
        if (const double length = sound_.clips.GetLength(); length != 0)
            target.SetDuration(int(std::trunc(length * 10)) * 100);
    }
    return true;
}
