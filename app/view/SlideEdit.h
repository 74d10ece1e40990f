#pragma once
// The slide strip of the detailed list: laid over the focused slide's row, it shows the
// slide's name and edits its display time, its transition and the transition's time in
// place. The view applies the edits; the strip only holds the controls.

#include <QFrame>

class QComboBox;
class QLabel;
class SecondsSpinBox;

class CSlideEdit : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kStripId = 101;
    static constexpr int kSlideTimeId = 1024;
    static constexpr int kTransitionId = 1052;
    static constexpr int kTransitionTimeId = 1054;

    explicit CSlideEdit(QWidget* parent);

    // The slide's name and its movement kind's name ("Show" gives "Show for:").
    void SetTexts(const QString& name, const QString& movementKind);

    QComboBox* Transitions() const { return transitions_; }
    SecondsSpinBox* SlideTime() const { return slideTime_; }
    SecondsSpinBox* TransitionTime() const { return transitionTime_; }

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
};
