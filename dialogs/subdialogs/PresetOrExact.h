#pragma once
// A value in seconds chosen from named presets or typed exactly: the combo box 1002 lists
// the presets and "Exactly:"; a preset shows its value as text (1016), "Exactly:" shows
// the edit box 1001 with its spin button 1023 in tenths of a second. A typed value is
// taken 600 ms after the last change; a text that is not a number is ignored until the
// values are saved, which refuses it with the number message.

#include <string>
#include <vector>

#include <QTimer>

#include "controls/dialogs/SubDialog.h"

class CSpinButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

struct DurationPreset {
    std::wstring name;
    double seconds;
};

// "Fast" 0.5, "Medium" 1.0, "Slow" 2.0: transition times.
const std::vector<DurationPreset>& TransitionSpeedPresets();
// "Short" 0.5, "Medium" 1.0, "Long" 2.0: slide show times.
const std::vector<DurationPreset>& ShowTimePresets();
// "Short" 0.5, "Medium" 1.0, "Long" 2.0 with the units "sec.": effect durations.
const std::vector<DurationPreset>& EffectDurationPresets();

// The first preset of exactly that value, else the preset count ("Exactly:").
int PresetIndexOf(const std::vector<DurationPreset>& presets, double seconds);

class CPresetOrExact : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kComboId = 1002;
    static constexpr int kEditId = 1001;
    static constexpr int kSpinId = 1023;
    static constexpr int kValueTextId = 1016;
    static constexpr int kUnitsId = 1164;
    static constexpr int kTypingDelayMs = 600;

    double Value() const { return value_; }
    int PresetIndex() const { return presetIndex_; }
    const std::vector<DurationPreset>& Presets() const { return presets_; }
    void SetPresets(std::vector<DurationPreset> presets);
    // The value, its preset and the controls (when the panel is initialised).
    void SetValue(double seconds);

    QComboBox* Combo() const { return combo_; }
    QLineEdit* Edit() const { return edit_; }
    CSpinButton* Spin() const { return spin_; }
    QLabel* ValueText() const { return valueText_; }
    // True while the edit and spin button are shown ("Exactly:").
    bool ShowsExactly() const;

  protected:
    CPresetOrExact(int templateId, bool withUnits);

    // The spin range in tenths of a second.
    virtual int MinimumTenths() const = 0;
    virtual int MaximumTenths() const = 0;
    // Saving: a negative value may become 0.
    virtual double SavedValue(double typed) const { return typed; }
    virtual void NotifyChange() = 0;

    void SetUnitsText(const std::wstring& units);
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void changeEvent(QEvent* e) override;

  private:
    void ApplyShowRule();
    void LoadControls();
    void OnComboChosen(int index);
    void OnSpinDelta(int delta);
    void OnTypingDone();

    std::vector<DurationPreset> presets_;
    double value_ = 0;
    int presetIndex_ = 0;
    bool loading_ = false;
    int tenths_ = 0;  // the spin's position
    QComboBox* combo_;
    QLineEdit* edit_;
    CSpinButton* spin_;
    QLabel* valueText_;
    QLabel* units_ = nullptr;
    QStackedWidget* exactOrPreset_;
    QTimer typing_;
};
