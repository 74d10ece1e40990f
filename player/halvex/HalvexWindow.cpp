#include "player/halvex/HalvexWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <charconv>

#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/Error.h"

namespace halvex {

namespace {
// Play and Pause sit at the same places in both button rows.
constexpr int kPauseButton = 1;
constexpr int kPlayButton = 2;
constexpr int kFullScreenButton = 4;
constexpr int kEndCheckMs = 125;
// The panel runs from (border - 1, border - 1) to the right edge less the border and down
// to the bottom; its movie area is all of it above the button bar.
QSize WindowSizeFor(QSize movie) {
    const int b = HalvexWindow::kBorder;
    return QSize(movie.width() + 2 * b - 2, movie.height() + b - 2 + PlayPanel::kBarHeight);
}
}  // namespace

std::string SlideLabel(const std::string& currentSlide, int direction) {
    long number = 0;
    const char* begin = currentSlide.data();
    const char* end = begin + currentSlide.size();
    while (begin != end && *begin == ' ') ++begin;
    std::from_chars(begin, end, number);  // not a number: 0, as the control reads it
    number = std::max(0L, number + direction);
    return "__slide" + std::to_string(number);
}

HalvexWindow::HalvexWindow(const ShowSettings& settings) : settings_(settings) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    panel_ = new PlayPanel(settings.selfPlaying ? StoredShowButtons() : StandaloneButtons(), this);
    connect(panel_, &PlayPanel::command, this, &HalvexWindow::RunCommand);
    const PieceKind kinds[] = {PieceKind::Title,      PieceKind::Icon,        PieceKind::TopRight,
                               PieceKind::BottomLeft, PieceKind::BottomRight, PieceKind::LeftEdge,
                               PieceKind::RightEdge};
    for (PieceKind kind : kinds) {
        auto* piece = new FramePiece(kind, this);
        connect(piece, &FramePiece::aboutRequested, this, &HalvexWindow::ShowAbout);
        pieces_[std::size_t(kind)] = piece;
    }
    QIcon icon = settings.iconPath.empty() ? QApplication::windowIcon()
                                           : QIcon(QString::fromStdString(settings.iconPath));
    if (!icon.isNull()) {
        setWindowIcon(icon);
        Piece(PieceKind::Icon).SetIcon(icon);
    }
    setMinimumSize(WindowSizeFor(QSize(kMinimumMovie, kMinimumMovie)));
    if (!settings.selfPlaying)
        for (int b : {kPauseButton, kPlayButton, kFullScreenButton}) panel_->EnableButton(b, false);
    if (!LoadMovie(settings.moviePath)) {
        SizeToMovie(QSize(kEmptyMovie, kEmptyMovie), true);
        title_ = QStringLiteral("Halvex");
        setWindowTitle(title_);
        Piece(PieceKind::Title).SetTitle(title_);
    }
    endTimer_.setInterval(kEndCheckMs);
    connect(&endTimer_, &QTimer::timeout, this, &HalvexWindow::CheckEndOfShow);
    endTimer_.start();
}

void HalvexWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    if (settings_.flags & 0x01) QTimer::singleShot(0, this, [this] { panel_->EnterFullScreen(); });
}

bool HalvexWindow::LoadMovie(const std::string& path) {
    if (path.empty()) return false;
    settings_.moviePath = path;
    swfplayer::FlashControl& control = panel_->Movie().Control();
    QString error;
    control.Stop();
    if (panel_->LoadMovie(path, &error)) {
        control.SetLoop(false);
        control.Play();
    } else {
        ShowMessageBox(QStringLiteral("The movie %1 cannot be played.\n%2")
                           .arg(QString::fromStdString(path), error)
                           .toStdWString(),
                       MB_OK | MB_ICONWARNING);
    }
    SizeToMovie(panel_->MovieSize(), !isVisible());
    SetPlaying(true);
    title_ = QFileInfo(QString::fromStdString(settings_.selfPlaying ? settings_.programPath : path))
                 .completeBaseName();
    setWindowTitle(title_);
    Piece(PieceKind::Title).SetTitle(title_);
    if (!settings_.selfPlaying)
        for (int b : {kPauseButton, kPlayButton, kFullScreenButton}) panel_->EnableButton(b, true);
    return true;
}

void HalvexWindow::SizeToMovie(QSize movie, bool keepPosition) {
    const QSize wanted = WindowSizeFor(movie);
    const QRect old = geometry();
    QRect next(QPoint(), wanted.expandedTo(minimumSize()));
    if (keepPosition || !isVisible()) {
        const QRect screen =
            (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        next.moveCenter(screen.center());
    } else {
        next.moveTopLeft(QPoint(old.left() + (old.width() - next.width()) / 2,
                                old.top() + (old.height() - next.height()) / 2));
    }
    setGeometry(next);
}

void HalvexWindow::resizeEvent(QResizeEvent*) {
    const int cx = width(), cy = height(), b = kBorder;
    if (!panel_->IsFullScreen()) panel_->setGeometry(b - 1, b - 1, cx - 2 * b + 2, cy - b + 2);
    Piece(PieceKind::LeftEdge).setGeometry(-1, b - 1, b, cy - 2 * b + 2);
    Piece(PieceKind::RightEdge).setGeometry(cx - b + 1, b - 1, b, cy - 2 * b + 2);
    Piece(PieceKind::Title).setGeometry(b - 1, -1, cx - 2 * b + 2, b);
    Piece(PieceKind::Icon).setGeometry(-1, -1, b, b);
    Piece(PieceKind::TopRight).setGeometry(cx - b + 1, -1, b, b);
    Piece(PieceKind::BottomLeft).setGeometry(-1, cy - b, b, b);
    Piece(PieceKind::BottomRight).setGeometry(cx - b + 1, cy - b, b, b);
    panel_->lower();
}

void HalvexWindow::SetPlaying(bool playing) {
    paused_ = !playing;
    panel_->SetButtonPressed(kPlayButton, playing);
    panel_->SetButtonPressed(kPauseButton, !playing);
}

void HalvexWindow::RunCommand(int id) {
    swfplayer::FlashControl& control = panel_->Movie().Control();
    switch (id) {
        case kCmdPlay:
            control.Play();
            SetPlaying(true);
            break;
        case kCmdPause:
            control.Stop();
            SetPlaying(false);
            break;
        case kCmdOpen: {
            const QString path =
                QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(),
                                             QStringLiteral("Flash movies (*.swf);;All files (*)"));
            if (!path.isEmpty()) LoadMovie(path.toStdString());
            break;
        }
        case kCmdOk:
        case kCmdCancel:
        case kCmdExit:
            panel_->ExitFullScreen();
            close();
            break;
        case kCmdFullScreen:
            if (panel_->IsFullScreen())
                panel_->ExitFullScreen();
            else
                panel_->EnterFullScreen();
            break;
        case kCmdPrevSlide:
            StepSlide(-1);
            break;
        case kCmdNextSlide:
            StepSlide(+1);
            break;
        default:
            break;
    }
}

void HalvexWindow::StepSlide(int direction) {
    swfplayer::FlashControl& control = panel_->Movie().Control();
    try {
        control.TGotoLabel("/", SlideLabel(control.GetVariable("__iSlide"), direction));
    } catch (const swfplayer::MovieError&) {
        return;  // no such slide (or no slide variable): the step ends here
    }
    if (!paused_) {
        control.Play();
        SetPlaying(true);
    }
}

void HalvexWindow::CheckEndOfShow() {
    if (!(settings_.flags & 0x02)) return;
    const int frames = panel_->MovieFrameCount();
    if (frames > 0 && panel_->Movie().Control().GetFrameNum() + 1 == frames) {
        endTimer_.stop();
        panel_->ExitFullScreen();
        close();
    }
}

void HalvexWindow::ShowAbout() {
    QMessageBox::about(this, QStringLiteral("About Halvex"),
                       QStringLiteral("<b>Halvex</b><br>Version 1.0<br>The Quorvane slide-show player."));
}

}  // namespace halvex
