#pragma once
// Work a page runs on a worker thread: after half a second a moving bar shows over the
// area it will fill, and Escape inside the page gives up on the work.

#include <functional>

#include <QObject>
#include <QRect>

class QProgressBar;
class QShortcut;
class QTimer;
class QWidget;

class BusyOverlay : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDelayMs = 500;

    // `cancel` runs when Escape is pressed while the work is on.
    BusyOverlay(QWidget* host, std::function<void()> cancel);

    // The work started; the bar will cover the middle of the area (host pixels).
    void Begin(const QRect& area);
    void End();
    bool IsBusy() const { return busy_; }

  private:
    QWidget* host_;
    std::function<void()> cancel_;
    QProgressBar* bar_;
    QTimer* delay_;
    QShortcut* escape_;
    QRect area_;
    bool busy_ = false;
};
