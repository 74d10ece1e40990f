#pragma once
// The "Effects" dialog (template 415): how an object enters ("In") and leaves ("Out") its
// slide: for each, a start time in seconds, the moment it counts from, the style and the
// style's options panel (over 1147 for "In", 1148 for "Out"). Choosing another style gives
// the effect that style with its default options and swaps the panel; the start time and
// mode stay as typed and are taken on OK. Graphic objects get DlgOverlayEffects (None,
// Fade, Slide, Roll, Zoom), text boxes DlgTextEffects (no Roll). The caller sets the two
// effects before running the dialog and reads them after OK.

#include <QPointer>

#include "content/TAGTextBox.h"
#include "content/TandGObj.h"
#include "controls/dialogs/TipDialog.h"
#include "dialogs/objects/EffectStyleDialogs.h"

class QComboBox;

class CDlgObjectEffects : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 415;
    static constexpr int kInStartId = 1001;
    static constexpr int kInModeId = 1012;
    static constexpr int kInStyleId = 1002;
    static constexpr int kInOptionsId = 1147;
    static constexpr int kOutStartId = 1004;
    static constexpr int kOutModeId = 1013;
    static constexpr int kOutStyleId = 1003;
    static constexpr int kOutOptionsId = 1148;

    enum Which { kIn = 0, kOut = 1 };

    virtual DanceEffect& Effect(Which which) = 0;
    // The options panel shown for the effect (null before the dialog is initialised).
    EffectStyleDlgOptions* OptionsPanel(Which which) const { return options_[which]; }
    QComboBox* StyleList(Which which) const { return styleLists_[which]; }

  protected:
    CDlgObjectEffects(const EffectStyleList& styles, QWidget* parent);

    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void ShowOptions(Which which);
    void OnStyleChosen(Which which, int index);

    const EffectStyleList& styles_;
    QComboBox* styleLists_[2];
    QPointer<EffectStyleDlgOptions> options_[2];
};

class DlgOverlayEffects : public CDlgObjectEffects {
    Q_OBJECT
  public:
    explicit DlgOverlayEffects(QWidget* parent = nullptr);
    DanceEffect& Effect(Which which) override { return which == kIn ? in : out; }

    TAGGraphic::Effect in;
    TAGGraphic::Effect out;
};

class DlgTextEffects : public CDlgObjectEffects {
    Q_OBJECT
  public:
    explicit DlgTextEffects(QWidget* parent = nullptr);
    DanceEffect& Effect(Which which) override { return which == kIn ? in : out; }

    TAGTextBox::Effect in;
    TAGTextBox::Effect out;
};
