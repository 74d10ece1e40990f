/*
 * Shows a progress bar for slow work only: Begin starts a one-shot timer and enables Escape, the
 * timer shows the bar, and End undoes both.
 */
#include "dialogs/slide/BusyOverlay.h"

#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

BusyOverlay::BusyOverlay(QWidget* host, std::function<void()> cancel)
    : QObject(host), host_(host), cancel_(std::move(cancel)) {
    bar_ = new QProgressBar(host);
    // An empty range makes QProgressBar show a moving bar without a percentage.
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    bar_->hide();
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    connect(delay_, &QTimer::timeout, this, [this] {
        if (!busy_) return;
        bar_->setGeometry(area_.left(), area_.center().y() - 8, area_.width(), 16);
        bar_->show();
        bar_->raise();
    });
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), host);
    escape_->setContext(Qt::WidgetWithChildrenShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (!busy_) return;
        // Ends first, so that cancel finds the overlay idle and may call Begin again.
        End();
        if (cancel_) cancel_();
    });
}

void BusyOverlay::Begin(const QRect& area) {
    area_ = area;
    busy_ = true;
    escape_->setEnabled(true);
    // A second Begin restarts the delay from zero.
    delay_->start(kDelayMs);
}

void BusyOverlay::End() {
    busy_ = false;
    delay_->stop();
    bar_->hide();
    escape_->setEnabled(false);
}
