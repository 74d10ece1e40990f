#pragma once
// A pair of up and down arrow buttons for a field beside it (an up-down control). Pressing
// one reports a step of +1 (up) or -1 (down) at once and repeats while it is held, at the
// style's spin-box repeat delay and rate, each repeat worth more steps the longer the
// button is held (its acceleration, SpinAcceleration unless set). It takes no focus: Up
// and Down in its buddy field do the same from the keyboard; a spin whose buddy cannot
// take the focus takes it itself (SetFocusable). It never moves a value itself: the owner
// applies the steps by its own rules (range, grid).
//
// A screen reader meets it as a spin box (SpinButtonAccessible.h) whose Increase and
// Decrease actions step as Up and Down do; an up-down whose owner keeps a value of its own
// (no buddy field shows it) lends that value to the screen reader (SetAccessibleValue).

#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// The steps one repeat is worth after the button was held that long: 1, then 2, 5, 10, 20
// and 100 after 1 to 5 seconds.
int SpinAcceleration(int heldMs);

// One step of an acceleration table: from `seconds` held on, a press is worth `increment`.
struct SpinAccel {
    int seconds;
    int increment;
    friend bool operator==(const SpinAccel&, const SpinAccel&) = default;
};

// The value an owner keeps for an up-down, as a screen reader reads and sets it: `value`
// gives it when asked, `text` (optional) says it in words. A value set from outside
// reaches the owner as the steps to it (deltaPos), so the owner's rules still apply.
struct SpinValue {
    std::function<int()> value;
    int minimum = 0;
    int maximum = 0;
    std::function<QString(int)> text;
};

class CSpinButton : public QWidget {
    Q_OBJECT
  public:
    explicit CSpinButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Up and Down pressed in the buddy step as the buttons do.
    void SetBuddy(QWidget* buddy);
    // Reports one step as a press of a button would: +1 up, -1 down.
    void Step(int direction) { emit deltaPos(direction); }

    // The steps a press is worth by how long it is held, in ascending seconds; the first
    // also counts for the first press and the keyboard's steps. Empty: SpinAcceleration.
    void SetAcceleration(std::vector<SpinAccel> table) { accel_ = std::move(table); }
    const std::vector<SpinAccel>& Acceleration() const { return accel_; }
    // What a press held that long is worth.
    int IncrementAfter(int heldMs) const;

    // The spin takes the keyboard focus itself (Tab reaches it; Up and Down step).
    void SetFocusable(bool focusable);

    void SetAccessibleValue(SpinValue value) { value_ = std::move(value); }
    // Null when the owner lent none.
    const SpinValue* AccessibleValue() const { return value_.value ? &value_ : nullptr; }
    // The owner tells a screen reader that its value changed.
    void AccessibleValueChanged();

  signals:
    // Steps asked for: positive up, negative down.
    void deltaPos(int delta);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Repeat();
    void Stop();

    int direction_ = 0;  // +1 up held, -1 down held, 0 none
    QElapsedTimer held_;
    QTimer repeat_;
    QPointer<QWidget> buddy_;
    std::vector<SpinAccel> accel_;
    SpinValue value_;
};
