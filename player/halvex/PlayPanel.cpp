/*
 * Stacks a movie widget over a centred row of tool buttons and moves the whole panel between its
 * host and a top-level window. Clicks, Enter and Escape all leave through the command signal, so
 * the host decides what they do. Layout places both children from fullScreen_ and the bar's hidden
 * state, so these are set before it runs. In full screen, mouse movement, a single-shot timer and
 * loss of activation steer the panel until ExitFullScreen restores the saved geometry.
 */
#include "player/halvex/PlayPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace halvex {

// Positions in these lists are the indexes that SetButtonPressed, EnableButton and Button take.
// Pause is at 1 and Play at 2 in both, so those two indexes suit either panel.
const std::vector<int>& StandaloneButtons() {
    static const std::vector<int> buttons = {kCmdOpen, kCmdPause, kCmdPlay, kCmdExit, kCmdFullScreen};
    return buttons;
}

const std::vector<int>& StoredShowButtons() {
    static const std::vector<int> buttons = {kCmdPrevSlide, kCmdPause, kCmdPlay,
                                             kCmdNextSlide, kCmdExit,  kCmdFullScreen};
    return buttons;
}

QString CommandText(int command) {
    switch (command) {
        case kCmdPlay:
            return QStringLiteral("Play");
        case kCmdPause:
            return QStringLiteral("Pause");
        case kCmdOpen:
            return QStringLiteral("Open file");
        case kCmdExit:
            return QStringLiteral("Exit");
        case kCmdFullScreen:
            return QStringLiteral("Toggle full screen mode");
        case kCmdPrevSlide:
            return QStringLiteral("Previous Slide");
        case kCmdNextSlide:
            return QStringLiteral("Next Slide");
        default:
            return {};
    }
}

namespace {
QStyle::StandardPixmap IconOf(int command) {
    switch (command) {
        case kCmdPlay:
            return QStyle::SP_MediaPlay;
        case kCmdPause:
            return QStyle::SP_MediaPause;
        case kCmdOpen:
            return QStyle::SP_DialogOpenButton;
        case kCmdExit:
            return QStyle::SP_DialogCloseButton;
        case kCmdFullScreen:
            return QStyle::SP_TitleBarMaxButton;
        case kCmdPrevSlide:
            return QStyle::SP_MediaSkipBackward;
        default:
            return QStyle::SP_MediaSkipForward;
    }
}

constexpr int kRevealHeight = 20;
constexpr int kCursorHideMs = 4000;
}  // namespace

PlayPanel::PlayPanel(const std::vector<int>& buttons, QWidget* host) : QWidget(host), host_(host) {
    setAutoFillBackground(true);
    movie_ = new swfplayer::PlayerWidget(this);
    bar_ = new QWidget(this);
    bar_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    row->addStretch();
    for (int id : buttons) {
        auto* b = new QToolButton(bar_);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(IconOf(id)));
        b->setToolTip(CommandText(id));
        b->setAccessibleName(CommandText(id));
        // Without focus on the buttons, a click leaves the keyboard with the movie, whose Enter
        // and Escape signals are connected below.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(kBarHeight + 4, kBarHeight - 2);
        connect(b, &QToolButton::clicked, this, [this, id] { emit command(id); });
        row->addWidget(b);
        buttons_.push_back(b);
    }
    row->addStretch();
    connect(movie_, &swfplayer::PlayerWidget::enterPressed, this, [this] { emit command(kCmdOk); });
    connect(movie_, &swfplayer::PlayerWidget::escapePressed, this, [this] { emit command(kCmdCancel); });
    connect(movie_, &swfplayer::PlayerWidget::mouseMoved, this, &PlayPanel::OnMouseMoved);
    cursorTimer_.setSingleShot(true);
    cursorTimer_.setInterval(kCursorHideMs);
    connect(&cursorTimer_, &QTimer::timeout, this, [this] {
        if (fullScreen_) movie_->SetCursorHidden(true);
    });
}

bool PlayPanel::LoadMovie(const std::string& path, QString* error) {
    try {
        movie_->SetMovie(path);
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    // Reached only after a successful load, so a failed one keeps the size and frame count of the
    // movie before.
    movieSize_ = movie_->GetPlayer().MovieSize();
    frameCount_ = movie_->GetPlayer().FrameCount();
    return true;
}

void PlayPanel::SetButtonPressed(int index, bool pressed) {
    QToolButton* b = Button(index);
    // A checkable button also toggles itself when clicked, so its look is settled only once the
    // host has set it again.
    b->setCheckable(true);
    b->setChecked(pressed);
}

void PlayPanel::EnableButton(int index, bool enabled) {
    Button(index)->setEnabled(enabled);
}

void PlayPanel::Layout() {
    const QRect r = rect();
    if (fullScreen_ && bar_->isHidden()) {
        movie_->setGeometry(r);
        return;
    }
    // QRect::bottom() is one less than top plus height, hence the 1: a panel 404 high gives 403 +
    // 1 - 24 = 380, the height left for the movie in a window.
    const int barTop = r.bottom() + 1 - kBarHeight;
    movie_->setGeometry(fullScreen_ ? r : QRect(r.left(), r.top(), r.width(), barTop - r.top()));
    bar_->setGeometry(r.left(), barTop, r.width(), kBarHeight);
    bar_->raise();
}

void PlayPanel::resizeEvent(QResizeEvent*) {
    Layout();
}

void PlayPanel::EnterFullScreen() {
    if (fullScreen_) return;
    // Saved before setParent, since the panel's geometry as a window is a different one.
    windowedGeometry_ = geometry();
    bar_->hide();
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Set before showFullScreen, so that the resize it causes lays the movie over the whole
    // screen.
    fullScreen_ = true;
    showFullScreen();
    activateWindow();
    movie_->setFocus();
    cursorTimer_.start();
    Layout();
}

void PlayPanel::ExitFullScreen() {
    if (!fullScreen_) return;
    // Cleared first, so that activation changes during the reparenting below do not queue another
    // exit.
    fullScreen_ = false;
    cursorTimer_.stop();
    movie_->SetCursorHidden(false);
    bar_->show();
    setParent(host_, Qt::Widget);
    setGeometry(windowedGeometry_);
    show();
    Layout();
    host_->activateWindow();
    movie_->setFocus();
}

void PlayPanel::OnMouseMoved(QPoint position) {
    if (!fullScreen_) return;
    movie_->SetCursorHidden(false);
    cursorTimer_.start();
    const bool reveal = position.y() >= height() - kRevealHeight;
    if (reveal != bar_->isVisible()) {
        bar_->setVisible(reveal);
        Layout();
    }
}

// The exit waits for the event loop because it reparents the panel, which is still handling this
// event. A second queued call finds fullScreen_ false and returns.
void PlayPanel::changeEvent(QEvent* e) {
    // Another program taking the focus ends full screen, as switching away does.
    if (e->type() == QEvent::ActivationChange && fullScreen_ && !isActiveWindow())
        QTimer::singleShot(0, this, [this] { ExitFullScreen(); });
    QWidget::changeEvent(e);
}

}  // namespace halvex
