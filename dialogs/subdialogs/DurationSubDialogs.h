#pragma once
// The preset-or-exact panels in use: effect durations (CSubDlgComboExactly), slide and
// transition times (CSubDlgDuration), and the show time of a slide without camera move
// (CSubDlgStill). Each takes its host's placeholder 1075 (1111 for the still options).

#include "dialogs/subdialogs/PresetOrExact.h"

#include "platform/Win32Types.h"

class CSubDlgComboExactly : public CPresetOrExact {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 360;
    static constexpr int kPlaceholderId = 1075;
    // Code of the change notification (no value).
    static constexpr int kChangedCode = 0;

    CSubDlgComboExactly();

    void SetRange(double minimum, double maximum);
    // Effect-duration presets with the units "sec.", over the host's placeholder.
    bool CreateDuration(QWidget* host);

  protected:
    int MinimumTenths() const override;
    int MaximumTenths() const override;
    void NotifyChange() override { Notify(kChangedCode); }

  private:
    double minimum_ = 1.0;
    double maximum_ = 99.9;
};

// The panel of a host at the placeholder: loading sets its value, saving takes the value
// it keeps up to date.
void DDX_ComboExactly(DataExchange& dx, double& seconds);

class CSubDlgDuration : public CPresetOrExact {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 235;
    static constexpr int kPlaceholderId = 1075;
    // Code of the change notification; the value is the new time in seconds (double).
    static constexpr int kChangedCode = 400;
    // Show-time tips: the combo box 175, the edit 176; transition tips 138 and 139.
    static constexpr int kShowTimeTip = 176;
    static constexpr int kTransitionTip = 139;

    // Transition-speed presets until told otherwise.
    CSubDlgDuration();

    bool CreateShowTime(double seconds, QWidget* host);
    bool CreateTransition(double seconds, QWidget* host);
    // The combo box gets the string before the edit's.
    void SetTips(int editStringId);

    // Saves the controls first.
    double GetValue();

  protected:
    int MinimumTenths() const override { return 1; }
    int MaximumTenths() const override { return 999; }
    double SavedValue(double typed) const override { return typed < 0 ? 0 : typed; }
    void NotifyChange() override { Notify(kChangedCode, Value()); }

  private:
    std::vector<TipEntry> tips_;
};

// The duration panel with that control id in the dialog: saving updates it from its
// controls first; loading sets the value, its preset and the controls.
void DDX_Duration(DataExchange& dx, int id, double& seconds);
// The same in milliseconds: saving rounds value x 1000 + 0.5 down.
void DDX_DurationMs(DataExchange& dx, int id, UINT& milliseconds);

class CSubDlgStill : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 285;
    static constexpr int kPlaceholderId = 1111;

    CSubDlgStill();

    // Edits the display time (milliseconds) it points to: creates the panel over the
    // host's placeholder the first time, reloads the controls afterwards.
    bool Attach(UINT* displayTimeMs, QWidget* host);
    CSubDlgDuration& Duration() { return *duration_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    UINT* displayTime_ = nullptr;
    CSubDlgDuration* duration_;
    QLabel* label_;
};
