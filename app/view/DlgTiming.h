#pragma once
// "Timing": how to re-time the whole show or the selected slides: to the background sound
// track, to the first selected slide's sound or to an exact time, proportionally or
// absolutely. The caller fills the lengths (seconds; 0 for none) and reads the choice.

#include "controls/dialogs/TipDialog.h"

class DlgTiming : public CTipDialog {
    Q_OBJECT
  public:
    enum Range { kEntireShow = 0, kSelectedSlides = 1 };
    enum TimeTo { kSoundTrack = 0, kSlideSound = 1, kExactTime = 2 };
    enum Method { kProportional = 0, kAbsolute = 1 };

    static constexpr int kTemplateId = 352;
    static constexpr int kExactTimeId = 1001;
    static constexpr int kEntireShowId = 1009;
    static constexpr int kSelectedSlidesId = 1010;
    static constexpr int kSoundTrackId = 1024;
    static constexpr int kSlideSoundId = 1025;
    static constexpr int kExactTimeRadioId = 1026;
    static constexpr int kProportionalId = 1100;
    static constexpr int kAbsoluteId = 1101;
    static constexpr int kShowLengthId = 1161;
    static constexpr int kSoundTrackLengthId = 1162;
    static constexpr int kSlideSoundLengthId = 1163;
    static constexpr int kSelectionLengthId = 1164;

    explicit DlgTiming(QWidget* parent = nullptr);

    double showLength = 0;
    double selectionLength = 0;
    double soundTrackLength = 0;
    double slideSoundLength = 0;
    double targetTime = 0;
    int range = kSelectedSlides;
    int timeTo = kSoundTrack;
    int method = kProportional;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void ApplyRangeRule();
    void ApplyExactTimeRule();
    void SetLengthText(int id, double seconds, bool shown);
};
