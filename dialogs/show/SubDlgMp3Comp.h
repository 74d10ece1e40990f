#pragma once
// The MP3 compression choice: one of five presets or "Custom" with its sample rate, data
// rate and stereo mode. A preset disables the detail controls; "Custom" enables them with
// the values last shown. Placed over the host's control 1099.

#include "controls/dialogs/SubDialog.h"

struct Mp3CompressionSettings;

struct Mp3Preset {
    const wchar_t* name;
    int sampleRate;  // index: 0 11 kHz, 1 22 kHz, 2 44 kHz
    int dataRate;    // index: 0 8 kbps ... 7 160 kbps
    bool mono;
};

// The combo's entries after "Custom" (index 0), in order.
extern const Mp3Preset kMp3Presets[5];
// The preset (1 to 5) of exactly these values, else 0 (Custom).
int Mp3PresetIndex(int sampleRate, int dataRate, bool mono);

class CSubDlgMp3Comp : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 264;
    static constexpr int kPlaceholderId = 1099;
    static constexpr int kPresetId = 1002;
    static constexpr int kStereoId = 1009;
    static constexpr int kMonoId = 1010;
    static constexpr int kDataRateId = 1012;
    static constexpr int kSampleRateId = 1042;

    CSubDlgMp3Comp();

    // Over the host's control 1099; false when the host has none.
    bool CreateIn(QWidget* host) { return Create(host, kPlaceholderId); }

    // Before CreateIn, and read back after the host's OK.
    int sampleRate = 0;
    int dataRate = 2;
    int mono = 0;  // 0 stereo, 1 mono
    int PresetIndex() const { return preset_; }

    void SetSettings(const Mp3CompressionSettings& settings);
    void GetSettings(Mp3CompressionSettings& settings) const;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void changeEvent(QEvent* e) override;

  private:
    void OnPresetChosen();
    void EnableDetails();

    int preset_ = -1;
};
