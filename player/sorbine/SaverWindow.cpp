/*
 * Shows a looping movie either full screen, until the user does something, or as a child of
 * another program's window. Start loads the movie and then takes one of the two paths: full screen
 * it shows the window after a delay, and embedded it reparents itself and polls the host's size
 * with follow_. The event filter, installed only for full screen, sends user input to End, which
 * stops the movie and quits after a further delay. An embedded window ends when its host is gone.
 */
#include "player/sorbine/SaverWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace sorbine {

namespace {
constexpr int kStartDelayMs = 1000;
constexpr int kEndDelayMs = 1000;

// The size of another program's window, asked of the X server (Qt does not follow the
// geometry of a window it did not make); empty when unknown.
QSize ForeignWindowSize(std::uint64_t window) {
    // Null when the application does not run on X11; the size is then empty, which callers take
    // for a missing window.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return {};
    xcb_connection_t* connection = x11->connection();
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(window)), nullptr);
    if (!reply) return {};
    const QSize size(reply->width, reply->height);
    // The reply is allocated by xcb with malloc and belongs to the caller.
    std::free(reply);
    return size;
}
}  // namespace

SaverWindow::SaverWindow(Kind kind, const std::string& movie, const QString& title)
    : kind_(kind), moviePath_(movie) {
    setWindowTitle(title);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setStyleSheet(QStringLiteral("background: black"));
    movie_ = new swfplayer::PlayerWidget(this);
    if (kind == Kind::FullScreen) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        movie_->SetCursorHidden(true);
        setCursor(Qt::BlankCursor);
        // Installed on the application, so that input going to the movie widget is seen as well as
        // the window's own.
        qApp->installEventFilter(this);
    } else {
        movie_->setAttribute(Qt::WA_TransparentForMouseEvents);
        movie_->setFocusPolicy(Qt::NoFocus);
    }
}

SaverWindow::Started SaverWindow::Start(std::uint64_t window) {
    // Asked before the toolkit takes the number for a window of its own.
    if (kind_ == Kind::Embedded && ForeignWindowSize(window).isEmpty()) return Started::NoSuchWindow;
    try {
        // Loaded before any window is shown, so an unplayable movie leaves nothing on the screen.
        movie_->SetMovie(moviePath_);
    } catch (const std::exception&) {
        return Started::MovieUnplayable;
    }
    swfplayer::FlashControl& control = movie_->Control();
    control.SetLoop(true);
    control.Play();
    if (kind_ == Kind::FullScreen) {
        // The movie already plays while the window is hidden. With this as context, the timer's
        // call is dropped if the window is destroyed first.
        QTimer::singleShot(kStartDelayMs, this, [this] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            setGeometry(screen ? screen->geometry() : QRect(0, 0, 640, 480));
            showFullScreen();
            raise();
            activateWindow();
            movie_->setFocus();
        });
        return Started::Yes;
    }
    QWindow* host = QWindow::fromWinId(WId(window));
    if (!host) return Started::NoSuchWindow;
    setAttribute(Qt::WA_NativeWindow);
    // Forces the native window into being; windowHandle() on the next line could be null without
    // it.
    winId();
    windowHandle()->setParent(host);
    const QSize size = ForeignWindowSize(window);
    if (size.isEmpty()) return Started::NoSuchWindow;  // gone meanwhile
    setGeometry(QRect(QPoint(0, 0), size));
    show();
    raise();
    // The host's size is asked for twice a second, since Qt does not report changes to it.
    follow_.setInterval(500);
    connect(&follow_, &QTimer::timeout, this, [this, window] {
        const QSize size = ForeignWindowSize(window);
        if (size.isEmpty())
            QApplication::quit();  // the host window is gone
        else if (size != this->size())
            resize(size);
    });
    follow_.start();
    return Started::Yes;
}

void SaverWindow::resizeEvent(QResizeEvent*) {
    movie_->setGeometry(rect());
}

bool SaverWindow::UserMoved(QPoint global) {
    // The first position is where the mouse already was; only leaving it counts.
    if (!seen_) {
        seen_ = true;
        last_ = global;
        return false;
    }
    // With a first position of (300, 200), another event there does not count, but one at (301,
    // 200) does.
    return global != last_;
}

bool SaverWindow::eventFilter(QObject* watched, QEvent* e) {
    // Input before the window appears, during the start delay, must not end the saver.
    if (ending_ || !isVisible()) return QWidget::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::MouseMove:
            if (UserMoved(static_cast<QMouseEvent*>(e)->globalPosition().toPoint())) End();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            End();
            // Swallowed, so that the key or click that ends the saver does not also reach the
            // movie.
            return true;
        case QEvent::WindowDeactivate:
            // The filter sees every object's events; only this window losing activation counts.
            if (watched == this) End();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, e);
}

void SaverWindow::End() {
    // Several events can arrive during the end delay; only the first starts the timer.
    if (ending_) return;
    ending_ = true;
    movie_->Control().Stop();
    QTimer::singleShot(kEndDelayMs, this, [] { QApplication::quit(); });
}

}  // namespace sorbine
