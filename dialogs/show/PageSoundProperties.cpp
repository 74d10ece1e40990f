/*
 * Edits the sound track settings, with two embedded panels for the clip list and the MP3
 * compression and a player for trying a clip. Plain controls are exchanged with the track
 * directly, while the panels work on their own data from OnInitDialog until OnOK copies it back.
 * The fade is held twice, as whole tenths in fadeTenths_ for the spin button and as seconds in the
 * track, and OnFadeSpin keeps the two in step. The Play button takes its text from the state of
 * the player.
 */
#include "dialogs/show/PageSoundProperties.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/SpinButton.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/show/SoundClipPlayer.h"
#include "dialogs/show/SoundPlayButton.h"
#include "dialogs/show/SubDlgMp3Comp.h"
#include "dialogs/show/SubDlgSoundFiles.h"
#include "document/ShowProperties.h"
#include "platform/swfplayer/widget/SoundOutput.h"

namespace {

constexpr TipEntry kSoundTips[] = {{CPageSoundProperties::kIncludeId, 168},
                                   {CPageSoundProperties::kPreviewQualityId, 199},
                                   {CPageSoundProperties::kSynchronizeId, 348},
                                   {CPageSoundProperties::kLoopId, 349},
                                   {CPageSoundProperties::kFadeSpinId, 351}};
constexpr int kSoundDefaultTip = 169;

// The position in this list is the number stored in previewQuality, so the order has to stay as it
// is.
constexpr const wchar_t* kPreviewQualities[] = {L"Mute (fastest)", L"Draft quality (fast)",
                                                L"Full quality (slow)"};

}  // namespace

CPageSoundProperties::CPageSoundProperties(SoundTrackProps* track,
                                           std::unique_ptr<swfplayer::SoundOutput> output)
    : CTipPage(kTemplateId, 0, L"Sound"),
      track_(track),
      mp3_(new CSubDlgMp3Comp),
      files_(new CSubDlgSoundFiles),
      fadeSpin_(new CSpinButton(this)),
      player_(std::make_unique<SoundClipPlayer>(std::move(output))) {
    SetTips(kSoundTips, int(std::size(kSoundTips)), kSoundDefaultTip);
    QCheckBox* include = AddCheck(this, kIncludeId, L"&Include Sound Track");
    QComboBox* quality = AddCombo(this, kPreviewQualityId);
    for (const wchar_t* text : kPreviewQualities) quality->addItem(QString::fromWCharArray(text));
    QCheckBox* synchronize = AddCheck(this, kSynchronizeId, L"&Synchronize with Video");
    QCheckBox* loop = AddCheck(this, kLoopId, L"&Loop");
    QLabel* fadeText = AddLabel(this, kFadeTextId, L"");
    SetControlId(fadeSpin_, kFadeSpinId);
    fadeSpin_->SetFocusable(true);
    fadeSpin_->SetAcceleration({{0, 1}, {1, 2}, {2, 5}, {3, 10}, {4, 20}, {5, 100}});
    // Its buddy is a text: a screen reader is lent the fade itself, in tenths of a second.
    fadeSpin_->SetAccessibleValue(
        {[this] { return fadeTenths_; }, 0, kMaxFadeTenths,
         [](int tenths) { return QStringLiteral("%1 seconds").arg(tenths / 10.0, 0, 'f', 1); }});
    QLabel* fadeLabel = AddLabel(this, kFadeLabelId, L"Fade &out:", fadeSpin_);

    auto* fade = new QHBoxLayout;
    fade->addWidget(fadeLabel);
    fade->addWidget(fadeText);
    fade->addWidget(fadeSpin_);
    fade->addWidget(AddLabel(this, kSecondsId, L"sec."));
    fade->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(include);
    // Reserves the place of the clip list; the panel itself is put there by CreateIn in
    // OnInitDialog. The MP3 panel works the same way.
    layout->addWidget(AddPlaceholder(this, CSubDlgSoundFiles::kPlaceholderId), 1);
    QPushButton* play = AddButton(this, kPlayId, kPlaySoundText);
    layout->addWidget(play, 0, Qt::AlignLeft);
    layout->addWidget(synchronize);
    layout->addWidget(loop);
    layout->addLayout(fade);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(AddLabel(this, -1, L"&Preview quality:", quality));
    qualityRow->addWidget(quality, 1);
    layout->addLayout(qualityRow);
    layout->addWidget(AddPlaceholder(this, CSubDlgMp3Comp::kPlaceholderId));

    // These two boxes decide which other controls are enabled, so they save at once. Loop and the
    // preview quality affect nothing else on the page and wait for the next save.
    for (QCheckBox* box : {include, synchronize})
        OnCheckChanged(box, this, [this] {
            if (!UpdateData(true)) return;
            EnableControls();
        });
    connect(fadeSpin_, &CSpinButton::deltaPos, this, &CPageSoundProperties::OnFadeSpin);
    connect(play, &QPushButton::clicked, this, &CPageSoundProperties::OnPlay);
    // A clip that ends by itself has to change the button text too, without a click.
    connect(player_.get(), &SoundClipPlayer::finished, this, &CPageSoundProperties::ShowPlaying);
}

CPageSoundProperties::~CPageSoundProperties() {
    // Stops the sound while the button still exists, because a finished signal leads to
    // ShowPlaying, which uses it.
    player_->Stop();
}

void CPageSoundProperties::OnInitDialog() {
    // Each panel is given its data before it is created in the page.
    mp3_->SetSettings(track_->compression);
    mp3_->CreateIn(this);
    files_->SetClips(track_->clips);
    files_->CreateIn(this);
    // Rounds instead of cutting off, so a product that lands just below a whole number does not
    // lose a tenth: 2.5 seconds gives 25.
    fadeTenths_ = int(std::lround(track_->fadeOut * 10));
    fadeSpin_->AccessibleValueChanged();
    CTipPage::OnInitDialog();
    EnableControls();
}

void CPageSoundProperties::OnOK() {
    // The panel first reads its own controls; GetSettings would otherwise return values from
    // before the last edits.
    mp3_->UpdateData(true);
    mp3_->GetSettings(track_->compression);
    track_->clips = files_->GetClips();
}

void CPageSoundProperties::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kIncludeId, track_->include);
    DDX_CBIndex(dx, kPreviewQualityId, track_->previewQuality);
    DDX_Check(dx, kSynchronizeId, track_->synchronizeWithVideo);
    DDX_Check(dx, kLoopId, track_->loop);
    // The fade is shown in a label but exchanged both ways, so every save reads the shown number
    // back into the track. OnFadeSpin depends on this.
    DDX_Text(dx, kFadeTextId, track_->fadeOut);
}

void CPageSoundProperties::EnableControls() {
    const bool include = track_->include;
    const bool sync = track_->synchronizeWithVideo;
    files_->setEnabled(include);
    GetDlgItem(this, kPlayId)->setEnabled(include);
    GetDlgItem(this, kSynchronizeId)->setEnabled(include);
    // Loop and fade exclude each other: a synchronized track can fade out, an independent one can
    // loop. Without a sound track both are disabled.
    GetDlgItem(this, kLoopId)->setEnabled(include && !sync);
    for (int id : {kFadeSpinId, kFadeTextId, kSecondsId, kFadeLabelId})
        GetDlgItem(this, id)->setEnabled(include && sync);
}

void CPageSoundProperties::OnFadeSpin(int delta) {
    // Large steps stop at the ends: 12 tenths plus 100 gives 40, which is 4.0 seconds.
    fadeTenths_ = std::clamp(fadeTenths_ + delta, 0, kMaxFadeTenths);
    if (!UpdateData(true)) return;
    // Has to follow the save, which puts the old label text back into the track. From 1.2 with a
    // delta of 5, fadeTenths_ becomes 17, the save stores 1.2 again, this line makes it 1.7 and
    // the reload shows it.
    track_->fadeOut = fadeTenths_ / 10.0;
    UpdateData(false);
    fadeSpin_->AccessibleValueChanged();
}

void CPageSoundProperties::OnPlay() {
    ToggleSoundPlay(*player_, *files_);
    ShowPlaying();
}

void CPageSoundProperties::ShowPlaying() {
    // Asks the player each time instead of keeping a flag, so the same call serves after a click,
    // at the end of a clip and when the page is hidden.
    static_cast<QPushButton*>(GetDlgItem(this, kPlayId))->setText(DialogText(SoundPlayButtonText(*player_)));
}

void CPageSoundProperties::hideEvent(QHideEvent* e) {
    // Closing the sheet (or leaving the page) ends the sound.
    player_->Stop();
    // Sets the text back directly, so it does not depend on a signal from the player.
    ShowPlaying();
    CTipPage::hideEvent(e);
}
