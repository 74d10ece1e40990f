#pragma once
// The "Sound" page of the show properties sheet: whether the show has a background sound
// track, its files, its MP3 compression, its preview quality, and whether it streams in
// step with the slides (then it fades out) or plays as an independent sound (then it may
// loop). The clip list and the compression reach the working copy only on the sheet's OK.
// "Play" plays the selected file (or the first) on the programs' sound output; it stops
// when the page closes.

#include <memory>

#include "controls/dialogs/TipSheet.h"
#include "platform/swfplayer/widget/SoundOutput.h"

class CSpinButton;
class SoundClipPlayer;
class CSubDlgMp3Comp;
class CSubDlgSoundFiles;
struct SoundTrackProps;

class CPageSoundProperties : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 197;
    static constexpr int kIncludeId = 1062;
    static constexpr int kPreviewQualityId = 1042;
    static constexpr int kSynchronizeId = 1006;
    static constexpr int kLoopId = 1041;
    static constexpr int kFadeSpinId = 1023;
    static constexpr int kFadeTextId = 1130;
    static constexpr int kSecondsId = 1149;
    static constexpr int kFadeLabelId = 1150;
    static constexpr int kPlayId = 1217;
    static constexpr int kMaxFadeTenths = 40;

    // The track is not owned and outlives the page. Output null: the device's.
    explicit CPageSoundProperties(SoundTrackProps* track,
                                  std::unique_ptr<swfplayer::SoundOutput> output = nullptr);
    ~CPageSoundProperties() override;

    CSubDlgMp3Comp& Mp3() const { return *mp3_; }
    CSubDlgSoundFiles& SoundFiles() const { return *files_; }
    SoundClipPlayer& Player() const { return *player_; }

    void OnInitDialog() override;
    void OnOK() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;
    void hideEvent(QHideEvent* e) override;

  private:
    void EnableControls();
    void OnPlay();
    void ShowPlaying();
    void OnFadeSpin(int delta);

    SoundTrackProps* track_;
    CSubDlgMp3Comp* mp3_;
    CSubDlgSoundFiles* files_;
    CSpinButton* fadeSpin_;
    std::unique_ptr<SoundClipPlayer> player_;
    int fadeTenths_ = 0;
};
