#pragma once
// A widget laid over a rectangle of a scroll area's viewport without being inside the area:
// a child of the area's parent (of the viewport while the area has none), clipped to the
// viewport, kept over its rectangle as the area moves, hidden with the area, after it in the
// Tab order, and handing the viewport the pointer input its controls leave (presses, moves,
// the wheel, context menus, drags), as a child of the viewport would. So a screen reader
// meets the widget's controls among the window's: Qt's node of an item view has the view's
// items for children, never a widget inside it.

#include <QObject>
#include <QPointer>
#include <QRect>

class QAbstractScrollArea;
class QWidget;

class ViewportOverlay : public QObject {
  public:
    // The overlay is deleted with the area (the helper is the area's child).
    ViewportOverlay(QAbstractScrollArea* area, QWidget* overlay);
    ~ViewportOverlay() override;

    // Over the rectangle (viewport pixels), in as far as it is in sight; hidden when none of
    // it is.
    void Place(const QRect& rect);
    void Hide();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* Host() const;
    void Update();
    // An event the overlay leaves, given to the viewport at the same screen point.
    bool ForwardToViewport(QEvent* event);

    QAbstractScrollArea* area_;
    QPointer<QWidget> overlay_;
    QRect rect_;
    bool shown_ = false;
};
