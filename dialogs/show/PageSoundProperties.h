#pragma once
// The "Sound" page of the show properties sheet: whether the show has a background sound
// track, its files, its MP3 compression, its preview quality, and whether it streams in
// step with the slides (then it fades out) or plays as an independent sound (then it may
// loop). The clip list and the compression reach the working copy only on the sheet's OK.

#include "controls/dialogs/TipSheet.h"

class CSpinButton;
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
    static constexpr int kMaxFadeTenths = 40;

    // Not owned; outlives the page.
    explicit CPageSoundProperties(SoundTrackProps* track);
    ~CPageSoundProperties() override;

    CSubDlgMp3Comp& Mp3() const { return *mp3_; }
    CSubDlgSoundFiles& SoundFiles() const { return *files_; }

    void OnInitDialog() override;
    void OnOK() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void EnableControls();
    void OnFadeSpin(int delta);

    SoundTrackProps* track_;
    CSubDlgMp3Comp* mp3_;
    CSubDlgSoundFiles* files_;
    CSpinButton* fadeSpin_;
    int fadeTenths_ = 0;
};
