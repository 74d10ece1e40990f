#pragma once
// A pair of up and down arrow buttons for a field beside it (the units edit's). Pressing
// one reports a step of +1 (up) or -1 (down) at once and repeats while it is held, at the
// style's spin-box repeat delay and rate, each repeat worth more steps the longer the
// button is held (SpinAcceleration). It takes no focus: the field's Up and Down keys do the
// same from the keyboard.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class CSpinButton : public QWidget {
    Q_OBJECT
  public:
    explicit CSpinButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  signals:
    // Steps asked for: positive up, negative down.
    void deltaPos(int delta);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Repeat();
    void Stop();

    int direction_ = 0;  // +1 up held, -1 down held, 0 none
    QElapsedTimer held_;
    QTimer repeat_;
};
