#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "app/StatusMessages.h"
#include "controls/WindowMessages.h"

namespace {
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 640;
}  // namespace

CMainFrame::CMainFrame(TrevoltData& settings, const std::wstring& title)
    : settings_(settings), statusBar_(new CProgressStatusBar(this)) {
    setObjectName(QStringLiteral("mainFrame"));
    setStatusBar(statusBar_);
    setCentralWidget(new QWidget(this));
    resize(kDefaultWidth, kDefaultHeight);
    RestorePlacement(settings_.mainWindowPlacement);
    setWindowTitle(QString::fromStdWString(title));
}

WINDOWPLACEMENT CMainFrame::GetWindowPlacement() const {
    WINDOWPLACEMENT placement;
    placement.length = kWindowPlacementSize;
    placement.showCmd = isMaximized() ? SW_SHOWMAXIMIZED : isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    return placement;
}

void CMainFrame::RestorePlacement(const WINDOWPLACEMENT& stored) {
    if (stored.length == 0) return;
    const RECT& r = stored.rcNormalPosition;
    const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (rect.width() <= 0 || rect.height() <= 0) return;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect)) {
            // Reopened restored at the normal rectangle, whatever state it was closed in.
            setGeometry(rect);
            return;
        }
    }
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() != WindowMessageEvent::EventType()) return QMainWindow::event(event);
    auto* message = static_cast<WindowMessageEvent*>(event);
    if (message->message == StatusTextMessage()) {
        statusBar_->SetPaneText(int(message->wParam), message->text);
        message->result = 1;
        return true;
    }
    if (message->message == ProgressMessage()) {
        switch (message->wParam) {
            case kProgressBegin:
                statusBar_->BeginProgress(int(message->lParam));
                message->result = 1;
                break;
            case kProgressStep:
                message->result = statusBar_->StepProgress() ? 1 : 0;
                break;
            case kProgressEnd:
                statusBar_->EndProgress();
                message->result = 1;
                break;
            default:
                break;
        }
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    settings_.mainWindowPlacement = GetWindowPlacement();
    QMainWindow::closeEvent(event);
}
