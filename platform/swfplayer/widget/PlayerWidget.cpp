#include "platform/swfplayer/widget/PlayerWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/shell/Shell.h"

namespace swfplayer {

namespace {

LinkOpener& CurrentOpener() {
    static LinkOpener opener = [](const std::string& url) { return shell::OpenWithDesktop(url); };
    return opener;
}

}  // namespace

LinkOpener SetLinkOpener(LinkOpener opener) {
    return std::exchange(CurrentOpener(), std::move(opener));
}

bool OpenMovieLink(const std::string& address) {
    const QUrl url(QString::fromStdString(address).trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!url.isValid() || !(web ? !url.host().isEmpty() : scheme == QLatin1String("mailto"))) return false;
    const LinkOpener& opener = CurrentOpener();
    return opener && opener(url.toString(QUrl::FullyEncoded).toStdString());
}

int VirtualKey(int key) {
    switch (key) {
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_End:
            return 35;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        default:
            if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
            if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
            return 0;
    }
}

PlayerWidget::PlayerWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&clock_, &QTimer::timeout, this, [this] { Tick(); });
    clock_.setTimerType(Qt::PreciseTimer);
    // getTimer and the interval timers follow the wall clock, as in Flash.
    player_.SetClock(&Player::SteadyClock);
    // Mouse.hide and Mouse.show: the movie's own wish, apart from the host's.
    player_.showCursor = [this](bool visible) {
        movieHidesCursor_ = !visible;
        UpdateCursor();
    };
    player_.openUrl = [this](const std::string& url, const std::string&) {
        // The desktop chooses the window: a browser tab or the mail program.
        if (!OpenMovieLink(url) && player_.GetRuntime())
            player_.GetRuntime()->Note("address not opened: " + url);
    };
}

PlayerWidget::~PlayerWidget() {
    player_.audioOut = nullptr;
    sound_.Close();
}

void PlayerWidget::OpenAudio() {
    if (sound_.IsOpen() || !sound_.Open()) return;
    // What does not fit the device's buffer is dropped: the pictures lead, never the sound.
    player_.audioOut = [this](std::span<const std::int16_t> samples) { sound_.Write(samples); };
}

void PlayerWidget::SetMovie(const std::string& path) {
    clock_.stop();
    player_.Load(path);
    OpenAudio();
    const double rate = std::max(1.f, player_.FrameRate());
    // Half a frame, and at least every timer resolution for the interval timers.
    clock_.start(std::clamp(static_cast<int>(std::floor(1000.0 / rate / 2)), 1, kTimerCheckMs));
    wall_.start();
    ticks_ = 0;
    update();
}

void PlayerWidget::SetCursorHidden(bool hidden) {
    cursorHidden_ = hidden;
    UpdateCursor();
}

void PlayerWidget::UpdateCursor() {
    if (cursorHidden_ || movieHidesCursor_)
        setCursor(Qt::BlankCursor);
    else
        setCursor(player_.Scripts() && player_.Scripts()->HandCursor() ? Qt::PointingHandCursor
                                                                       : Qt::ArrowCursor);
}

void PlayerWidget::Tick() {
    const double rate = std::max(1.f, player_.FrameRate());
    std::int64_t due = static_cast<std::int64_t>(double(wall_.elapsed()) * rate / 1000) - ticks_;
    if (due <= 0) {
        // Between frames: the intervals due; what they changed shows at once.
        if (player_.RunTimers()) update();
        return;
    }
    if (due > 2 * rate) {  // the machine was asleep or stalled: start the clock again
        wall_.restart();
        ticks_ = 0;
        due = 1;
    }
    for (std::int64_t i = 0; i < due; ++i) player_.Step();
    ticks_ += due;
    UpdateCursor();
    update();
}

void PlayerWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    player_.SetViewSize(size());
}

void PlayerWidget::paintEvent(QPaintEvent*) {
    player_.SetViewSize(size());
    QImage frame(size(), QImage::Format_RGB32);
    frame.fill(Qt::black);
    player_.Render(frame);
    QPainter(this).drawImage(0, 0, frame);
}

void PlayerWidget::mouseMoveEvent(QMouseEvent* e) {
    player_.MouseMove(e->position());
    emit mouseMoved(e->position().toPoint());
}

void PlayerWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;  // the right button is swallowed
    // Through the player, which gives the levels their share and counts the click.
    player_.MouseMove(e->position());
    player_.MouseDown();
    update();
}

void PlayerWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    player_.MouseUp();
    update();
}

bool PlayerWidget::event(QEvent* e) {
    // Tab and Shift+Tab are the movie's (its tab order); Ctrl+Tab and Ctrl+Shift+Tab leave
    // the movie for the window's next or previous control. Both are its own before any
    // shortcut of the window (a property sheet's Ctrl+Tab).
    if (e->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (key->modifiers() & Qt::ControlModifier)
                focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            else
                keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(e);
}

void PlayerWidget::keyPressEvent(QKeyEvent* e) {
    // Enter is the movie's when there is one (a new line in a multiline field, a focused
    // button pressed); without one it is the host's.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !player_.GetMovie()) {
        emit enterPressed();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    const QString text = e->text();
    player_.KeyDown(VirtualKey(e->key()), text.isEmpty() ? 0 : text.at(0).unicode());
    update();
}

void PlayerWidget::keyReleaseEvent(QKeyEvent* e) {
    if (!e->isAutoRepeat()) player_.KeyUp(VirtualKey(e->key()));
}

void PlayerWidget::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
}

}  // namespace swfplayer
