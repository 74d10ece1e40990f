#pragma once
// The options panels of the effect styles, one per style, each bound to the settings of
// one style object and editing them in place: None (416, empty), Fade (439: the duration),
// Slide (418) and Roll (419: direction, speed or time, duration, fade), Zoom (440:
// duration, fade, amount). A panel takes its host's placeholder (1147 for the entry
// effect, 1148 for the exit effect in the "Effects" dialog).
//
// Durations are shown in seconds (presets "Short" 0.5, "Medium" 1.0, "Long" 2.0, exactly
// 0.1 to 3.0) and kept in milliseconds (seconds x 1000 + 0.5, rounded down).

#include <memory>

#include "content/EffectStyles.h"
#include "controls/dialogs/SubDialog.h"

class CSubDlgComboExactly;

class EffectStyleDlgOptions : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kSpeedModeId = 1024;
    static constexpr int kTimeModeId = 1025;

    using CSubDialog::CSubDialog;
    // In place of the host's placeholder; false when the host has none.
    bool CreateIn(QWidget* host, int placeholderId) { return Create(host, placeholderId); }

  protected:
    // A click on Speed or Time saves every control into the style at once, which also
    // updates which controls are enabled.
    void ConnectModeButtons();
    // The duration panel over 1075, made in OnInitDialog of the panels that have one.
    CSubDlgComboExactly* CreateDurationPanel();
};

class EffectStyleNoneDlg : public EffectStyleDlgOptions {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 416;
    EffectStyleNoneDlg() : EffectStyleDlgOptions(kTemplateId) {}
};

class EffectStyleFadeDlg : public EffectStyleDlgOptions {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 439;
    explicit EffectStyleFadeDlg(EffectStyleFade& settings);

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    EffectStyleFade& settings_;
};

// Slide and Roll share their controls.
class EffectStyleSlideRollDlg : public EffectStyleDlgOptions {
    Q_OBJECT
  public:
    static constexpr int kLeftId = 1009;  // Right 1010, Up 1011, Down 1012
    static constexpr int kSpeedId = 1002;
    static constexpr int kFadeId = 1006;

  protected:
    EffectStyleSlideRollDlg(int templateId, EffectStyleSlideRoll& settings);
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    EffectStyleSlideRoll& settings_;
};

class EffectStyleSlideDlg : public EffectStyleSlideRollDlg {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 418;
    explicit EffectStyleSlideDlg(EffectStyleSlide& settings)
        : EffectStyleSlideRollDlg(kTemplateId, settings) {}
};

class EffectStyleRollDlg : public EffectStyleSlideRollDlg {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 419;
    explicit EffectStyleRollDlg(GERoll& settings) : EffectStyleSlideRollDlg(kTemplateId, settings) {}
};

class EffectStyleZoomDlg : public EffectStyleDlgOptions {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 440;
    static constexpr int kFadeId = 1006;
    static constexpr int kAmountId = 1068;
    static constexpr int kAmountValueId = 1207;
    explicit EffectStyleZoomDlg(EffectStyleZoom& settings);

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    EffectStyleZoom& settings_;
};

// The panel of the style's kind, bound to its settings (the style must outlive it); the
// empty panel for a style without options. Not yet placed.
std::unique_ptr<EffectStyleDlgOptions> CreateEffectOptionsDialog(PMStyle& style);
