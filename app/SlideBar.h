#pragma once
// The slide bar (dialog 187): the focused slide's transition and its timing, above the
// slide list. "Transition:" with the transition list (1052); the transition time's text
// (1046) and up-down (1054); "Options..." for the transition's options (the Transition
// Options command, whose action the frame keeps enabled with the command); the slide
// time's text (1047) and up-down (1024); the rotate buttons "L" (1016) and "R" (1017).
// The up-downs count hundredths of a second from 0 to 10,000 and speed up the longer they
// are held. The slide list fills and handles the bar; it is disabled while no slide has
// the focus, as it is when made.

#include <vector>

#include <QWidget>

#include "app/CommandIds.h"
#include "controls/SpinButton.h"

class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class TBButton24;

class CSlideBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 187;
    static constexpr int kTransitionList = 1052;
    static constexpr int kTransitionSpin = 1054;
    static constexpr int kSlideSpin = 1024;
    static constexpr int kTransitionText = 1046;
    static constexpr int kSlideText = 1047;
    static constexpr int kRotateLeft = cmd::kRotateLeft;
    static constexpr int kRotateRight = cmd::kRotateRight;
    static constexpr int kOptionsButton = cmd::kTransitionOptions;
    static constexpr int kSpinMaximum = 10000;

    // (0 s: 10), (1 s: 20), (2 s: 50), (3 s: 100), (4 s: 200), (5 s: 1000).
    static const std::vector<SpinAccel>& SpinAcceleration();

    explicit CSlideBar(QWidget* parent = nullptr);

    QComboBox* TransitionList() const { return transitions_; }
    CSpinButton* Spin(int id) const;
    QLabel* Text(int id) const;
    TBButton24* RotateButton(int id) const;
    QToolButton* OptionsButton() const { return optionsButton_; }
    // Carries the command's id as its data; triggered by the button.
    QAction* OptionsAction() const { return optionsAction_; }

    // The up-down's position, always within 0 to kSpinMaximum.
    int Position(int spinId) const;
    // Out-of-range values are clamped.
    void SetPosition(int spinId, int value);

  signals:
    // An up-down moved to a new position (a step that would leave the range moves nothing).
    void positionChanged(int spinId, int value);
    // "L" or "R" was pressed.
    void rotate(int buttonId);
    // Another transition was chosen in the list.
    void transitionChosen(int index);

  private:
    void Step(int spinId, int delta);

    QComboBox* transitions_;
    QAction* optionsAction_;
    QToolButton* optionsButton_;
    CSpinButton* spins_[2];
    QLabel* texts_[2];
    TBButton24* rotate_[2];
    int positions_[2] = {0, 0};
};
