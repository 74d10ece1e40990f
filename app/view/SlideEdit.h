#pragma once
// The slide strip of the detailed list: laid over the focused slide's row, it shows the
// slide's name and edits its display time, its transition and the transition's time in
// place; "Options..." runs the transition's options, as the slide bar's button does. The
// view applies the edits; the strip only holds the controls.

#include <QFrame>

#include "app/CommandIds.h"

class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class SecondsSpinBox;

class CSlideEdit : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kStripId = 101;
    static constexpr int kSlideTimeId = 1024;
    static constexpr int kTransitionId = 1052;
    static constexpr int kTransitionTimeId = 1054;
    static constexpr int kOptionsId = cmd::kTransitionOptions;

    explicit CSlideEdit(QWidget* parent);

    // The slide's name and its movement kind's name ("Show" gives "Show for:").
    void SetTexts(const QString& name, const QString& movementKind);

    QComboBox* Transitions() const { return transitions_; }
    SecondsSpinBox* SlideTime() const { return slideTime_; }
    SecondsSpinBox* TransitionTime() const { return transitionTime_; }
    QToolButton* OptionsButton() const { return options_; }
    // "Options..." triggers the Transition Options command's action (the frame's, which it
    // keeps enabled) and is enabled with it; disabled until it is given.
    void SetOptionsAction(QAction* action);

  signals:
    void doubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QLabel* name_;
    QLabel* movement_;
    QComboBox* transitions_;
    SecondsSpinBox* slideTime_;
    SecondsSpinBox* transitionTime_;
    QToolButton* options_;
};
