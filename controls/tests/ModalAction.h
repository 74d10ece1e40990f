#pragma once
// Acts on the next modal box a test opens: polls for the application's active modal
// widget and runs the action once on it. Stops polling when destroyed.

#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>

class ModalAction {
  public:
    explicit ModalAction(std::function<void(QWidget*)> action) : timer_(std::make_unique<QTimer>()) {
        timer_->setInterval(5);
        QObject::connect(timer_.get(), &QTimer::timeout, [this, action] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == seen_) return;
            seen_ = modal;
            ++count_;
            action(modal);
        });
        timer_->start();
    }
    ModalAction(const ModalAction&) = delete;
    ModalAction& operator=(const ModalAction&) = delete;

    // How many boxes the action saw.
    int Count() const { return count_; }

  private:
    std::unique_ptr<QTimer> timer_;
    QWidget* seen_ = nullptr;
    int count_ = 0;
};
