#pragma once
// The caret of the object canvas's text editor: a line between two arbitrary points, so it
// can lean with a rotated text box (a system caret is always upright). It is drawn as a
// white line over a half-transparent black one set off to the side, so it shows on light
// and dark pictures alike, and blinks at the desktop's cursor flash time. It is a child
// overlay of its owner that lets every mouse event through, so it follows the owner
// wherever the owner goes.

#include <QPointF>
#include <QTimer>
#include <QWidget>

class CLayeredCaret : public QWidget {
    Q_OBJECT

  public:
    // Made hidden over the owner.
    explicit CLayeredCaret(QWidget* owner);

    // The line from first to second (the owner's pixels); the caret is redrawn there and,
    // when shown, starts a new blink cycle in its visible phase.
    void SetLine(QPoint first, QPoint second);
    // Showing a shown caret or hiding a hidden one does nothing.
    void Show();
    void Hide();
    // The caret is wanted on screen (it may be in its dark blink phase).
    bool IsShown() const { return shown_; }
    // The blink phase: true while the line is drawn.
    bool IsLit() const { return shown_ && isVisible(); }
    QPoint FirstPoint() const { return first_; }
    QPoint SecondPoint() const { return second_; }

    // How far the shadow line is set off from the line between the two points (pixels).
    static QPointF ShadowOffset(QPoint first, QPoint second);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Blink();
    void RestartBlink();

    static constexpr int kInflate = 4;
    bool shown_ = false;
    QPoint first_{100, 100};
    QPoint second_{100, 130};
    QTimer blink_;
};
