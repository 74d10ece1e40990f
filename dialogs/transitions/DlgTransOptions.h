#pragma once
// "Transition Options": the options page of one transition's kind in place of the frame
// placeholder 1037, with OK. The page edits the transition it is given as the user clicks
// and types, so hosts pass a working copy and compare it on OK. A kind without options
// makes no page and the dialog ends at once as if cancelled.

#include <optional>

#include <QPoint>

#include "controls/dialogs/TipDialog.h"

class CDlgTransition;
class SlideTransition;

class CDlgTransOptions : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 188;
    static constexpr int kFrameId = 1037;
    // Pixels a title bar takes besides its text (icon, buttons, margins), so that the whole
    // title shows.
    static constexpr int kTitleBarButtonsRoom = 140;

    // The transition is not owned; with a position the dialog's top-left corner goes to that
    // screen point.
    explicit CDlgTransOptions(SlideTransition& transition, std::optional<QPoint> position = {},
                              QWidget* parent = nullptr);
    ~CDlgTransOptions() override;

    // IDOK, or IDCANCEL (at once, shown never, for a kind without options).
    int Run();
    // The page over the frame once initialised; null for a kind without options.
    CDlgTransition* Page() const { return page_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;

  private:
    SlideTransition& transition_;
    std::optional<QPoint> position_;
    CDlgTransition* page_ = nullptr;
};

// The dialog over a working copy of a transition, as the program's windows open it: true on
// OK (the copy then holds the options chosen).
bool RunTransitionOptionsDialog(QWidget* owner, SlideTransition& working, std::optional<QPoint> position);
