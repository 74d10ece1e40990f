#pragma once
// An up-down control: two arrow buttons beside an edit box (its buddy). Holding a button
// repeats with steps that grow with the time held (the acceleration table); Up and Down
// in the buddy step by one. The control does not move its own position: it asks its owner
// through `deltaPos`, and the owner sets the position it wants (ranges, grids and
// clamping are the owner's rules).

#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QToolButton;

class CSpinButton : public QWidget {
    Q_OBJECT
  public:
    struct Acceleration {
        int seconds;
        int step;
    };

    explicit CSpinButton(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    void SetPos(int position);
    int Pos() const { return position_; }
    void SetAccelerations(std::vector<Acceleration> table);
    // Up and Down pressed in the buddy step the control; its name names the buttons.
    void SetBuddy(QWidget* buddy);
    QWidget* Buddy() const { return buddy_; }

    // The step a press held for that long gives (1 without a table).
    int StepAfter(qint64 milliseconds) const;
    // Steps as one press of a button would: +1 up, -1 down.
    void Step(int direction);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  signals:
    void deltaPos(int delta);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Press(int direction);
    void Repeat();

    QToolButton* up_;
    QToolButton* down_;
    QPointer<QWidget> buddy_;
    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
    std::vector<Acceleration> accelerations_;
    int direction_ = 0;
    QElapsedTimer held_;
    QTimer repeat_;
};
