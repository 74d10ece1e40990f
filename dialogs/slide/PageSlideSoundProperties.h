#pragma once
// The "Sound" page of the slide sheet: a sound of the slide's own, mixed over the show's
// track: its files, how long it plays, its volume and the track's volume meanwhile, and
// its fades (0 to 4.0 s in tenths) with their places around the transitions. "Set slide
// time to sound time" acts once: the slide takes the sound's length (whole tenths of a
// second) and the mode is stored as "Stop at the end of the slide".

#include <memory>

#include "dialogs/slide/PageSlideProperties.h"
#include "document/SlideSound.h"
#include "platform/swfplayer/widget/SoundOutput.h"

class CSpinButton;
class CSubDlgSoundFiles;
class SoundClipPlayer;

class CPageSlideSoundProperties : public CPageSlideProperties {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 263;
    enum Id {
        kIncludeId = 1006,
        kFadeInId = 1129,
        kFadeInSpinId = 1023,
        kFadeOutId = 1130,
        kFadeOutSpinId = 1025,
        kBeforeSlideId = 1041,
        kAfterSlideId = 1034,
        kForegroundId = 1069,
        kForegroundValueId = 1098,
        kBackgroundId = 1068,
        kBackgroundValueId = 1097,
        kSoundFilesId = 1116,
        kTimingId = 1002,
        kPlayId = 1217,
    };
    // Fades in tenths of a second.
    static constexpr int kMaxFadeTenths = 40;

    // Output null: the device's.
    explicit CPageSlideSoundProperties(slidesheet::SlideSheetServices* sheet,
                                       std::unique_ptr<swfplayer::SoundOutput> output = nullptr);
    ~CPageSlideSoundProperties() override;

    bool SaveToSlide(SlideRecord& target, bool current) override;
    void LoadFromSlide() override;

    const SlideSound& Sound() const { return sound_; }
    CSubDlgSoundFiles& Files() const { return *files_; }
    bool IsPlaying() const;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    // The page's sound stops when the page closes or is left.
    void hideEvent(QHideEvent* e) override;

  private:
    void OnPlay();
    void ShowPlaying();
    void OnFadeSpin(double SlideSound::*fade, int& position, int delta);
    void EnableControls(bool soundOn);

    SlideSound sound_;
    CSubDlgSoundFiles* files_;
    std::unique_ptr<SoundClipPlayer> player_;
    int fadeInPosition_ = 0;  // tenths
    int fadeOutPosition_ = 0;
};
