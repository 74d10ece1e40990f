/*
 * Runs the player's main window: it joins the movie panel to the frame buttons, fits itself to the
 * movie and turns commands into actions. Commands arrive by two signals, the panel's going to
 * RunCommand and the frame's to RunSystemCommand. The constructor and the Open command both load
 * through LoadMovie, which sets the size, title and button states together. settings_ keeps the
 * paths and flags, and paused_ remembers whether the show was halted, which slide stepping
 * respects. A timer polls for the end of the show.
 */
#include "player/halvex/HalvexWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWindow>
#include <QScreen>
#include <charconv>

#include "controls/ControlId.h"
#include "controls/buttons/CylinderButtonBar.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/movie/Error.h"
#include "player/halvex/AboutDialog.h"

namespace halvex {

namespace {
// Play and Pause sit at the same places in both button rows.
constexpr int kPauseButton = 1;
constexpr int kPlayButton = 2;
constexpr int kFullScreenButton = 4;
constexpr int kEndCheckMs = 125;
// Window-menu ids from here to the last one open the About box; the appended item's id, 16, is the
// first of them.
constexpr int kFirstAboutCommand = 16;
constexpr int kLastAboutCommand = 31;
// The panel runs from (border - 1, border - 1) to the right edge less the border and down
// to the bottom; with its frame off, the movie has all of it above the button bar.
QSize WindowSizeFor(QSize movie) {
    // The inverse of the panel placement in resizeEvent; the two must change together. Were the
    // border 20, a movie 640 wide would need a window of 678, and resizeEvent would give the panel
    // 678 - 40 + 2 = 640 again.
    const int b = HalvexWindow::kBorder;
    return QSize(movie.width() + 2 * b - 2, movie.height() + b - 2 + CSubDlgFlashPlay::kBarHeight);
}
}  // namespace

// Makes the label of the slide next to the current one: "5" with +1 gives "__slide6". An empty or
// unreadable number counts as 0, so +1 then gives "__slide1".
std::string SlideLabel(const std::string& currentSlide, int direction) {
    // Blanks are skipped by hand because from_chars does not accept leading space. It also leaves
    // number untouched on failure or overflow, so the 0 set here stands.
    long number = 0;
    const char* begin = currentSlide.data();
    const char* end = begin + currentSlide.size();
    while (begin != end && *begin == ' ') ++begin;
    std::from_chars(begin, end, number);  // not a number: 0, as the control reads it
    // Stepping back from 0 stays at 0, so no label gets a minus sign.
    number = std::max(0L, number + direction);
    return "__slide" + std::to_string(number);
}

// Top and bottom count only together with a side, so the middle of either gives no edges. With
// border 20 and size 400 by 300, (5, 5) gives left and top, (5, 150) left alone and (200, 295)
// nothing.
Qt::Edges SizingEdges(QPoint at, QSize size, int border) {
    Qt::Edges edges;
    if (at.x() < border - 1) edges |= Qt::LeftEdge;
    if (at.x() >= size.width() - border + 1) edges |= Qt::RightEdge;
    if (edges && at.y() >= size.height() - border) edges |= Qt::BottomEdge;
    if (edges && at.y() < border - 1) edges |= Qt::TopEdge;
    return edges;
}

HalvexWindow::HalvexWindow(const ShowSettings& settings) : settings_(settings) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Closing only hides the window; deleting it stays with its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Both menu buttons below refer to this one menu_, so the item appears in either popup.
    menu_.AppendItem(kAboutCommand, QString::fromUtf8(kAboutMenuText));

    auto* placeholder = new QWidget(this);
    SetControlId(placeholder, kPanelId);
    panel_ =
        new CSubDlgFlashPlay(settings.selfPlaying ? PlayerStoredShowPlayBar() : PlayerStandalonePlayBar());
    // WindowSizeFor counts on this: with no frame, the panel's area is just the movie and the bar.
    panel_->SetFrameVisible(false);
    panel_->Create(this, kPanelId);
    connect(panel_, &CSubDlgFlashPlay::command, this, &HalvexWindow::RunCommand);
    panel_->Control().GetPlayer().SetStopFlag(settings.stopFlag);

    sysMenu_ = new CSysMenuSculptButton(menu_, this);
    title_ = new CTitleSculptButton(menu_, this);
    connect(sysMenu_, &CSysMenuSculptButton::systemCommand, this, &HalvexWindow::RunSystemCommand);
    connect(title_, &CTitleSculptButton::systemCommand, this, &HalvexWindow::RunSystemCommand);
    SetControlId(sysMenu_, kSysMenuButtonId);
    SetControlId(title_, kTitleButtonId);
    const std::pair<int, int> corners[] = {{kTopRightId, CCylCornerButtonShape::TopRight},
                                           {kBottomLeftId, CCylCornerButtonShape::BottomLeft},
                                           {kBottomRightId, CCylCornerButtonShape::BottomRight}};
    // The window owns these pieces as their parent; later code reaches them only by id through
    // FrameButton.
    for (auto [id, corner] : corners) SetControlId(new CCylinderCornerButton(corner, this), id);
    for (int id : {kLeftEdgeId, kRightEdgeId}) SetControlId(new CVerticalCylinderButton(this), id);
    // The corners and the edges are decoration.
    const std::pair<int, Qt::CursorShape> sizing[] = {{kTopRightId, Qt::SizeBDiagCursor},
                                                      {kBottomLeftId, Qt::SizeBDiagCursor},
                                                      {kBottomRightId, Qt::SizeFDiagCursor},
                                                      {kLeftEdgeId, Qt::SizeHorCursor},
                                                      {kRightEdgeId, Qt::SizeHorCursor}};
    for (auto [id, cursor] : sizing) {
        // Qt passes mouse presses on a disabled widget to its parent, which is how presses on
        // these pieces reach the window's mousePressEvent and start a resize.
        FrameButton(id)->setEnabled(false);
        FrameButton(id)->setCursor(cursor);
        // Screen readers name the pieces by what dragging them does.
        FrameButton(id)->setAccessibleName(QStringLiteral("Size"));
    }
    sysMenu_->setAccessibleName(QStringLiteral("System menu"));

    QIcon icon = settings.iconPath.empty() ? QApplication::windowIcon()
                                           : QIcon(QString::fromStdString(settings.iconPath));
    if (!icon.isNull()) {
        setWindowIcon(icon);
        sysMenu_->SetIcon(icon, 16);
    }
    // Set before the first movie is loaded, because SizeToMovie reads the minimum size.
    setMinimumSize(WindowSizeFor(QSize(kMinimumMovie, kMinimumMovie)));
    // A standalone player starts with these off; LoadMovie turns them on once it has been given a
    // path.
    if (!settings.selfPlaying) EnableMovieButtons(false);
    // False means only that no path was given. A file that fails to load is reported inside
    // LoadMovie, which still returns true.
    if (!LoadMovie(settings.moviePath)) {
        SizeToMovie(QSize(kEmptyMovie, kEmptyMovie), true);
        SetTitle(QStringLiteral("Halvex"));
    }
    endTimer_.setInterval(kEndCheckMs);
    connect(&endTimer_, &QTimer::timeout, this, &HalvexWindow::CheckEndOfShow);
    endTimer_.start();
}

QAbstractButton* HalvexWindow::FrameButton(int id) const {
    return qobject_cast<QAbstractButton*>(GetDlgItem(this, id));
}

void HalvexWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events come again each time a hidden window reappears; the focus and the full-screen
    // start belong to the first alone.
    if (shown_) return;
    shown_ = true;
    // The movie has the keyboard: Enter, Tab and the editing keys are its own.
    panel_->Control().setFocus(Qt::OtherFocusReason);
    // Delayed until control returns to the event loop, after this show event is done. Passing this
    // as context cancels the call if the window is destroyed first.
    if (settings_.flags & 0x01) QTimer::singleShot(0, this, [this] { panel_->EnterFullScreen(false, -1); });
}

void HalvexWindow::closeEvent(QCloseEvent* e) {
    panel_->ExitFullScreen();
    QWidget::closeEvent(e);
}

// A button the bar does not have comes back null and is passed over.
void HalvexWindow::EnableMovieButtons(bool enabled) {
    for (int b : {kPauseButton, kPlayButton, kFullScreenButton})
        if (QAbstractButton* button = panel_->Bar().Button(b)) button->setEnabled(enabled);
}

// The window is frameless, so the caption has to be set on the title button as well as on the
// window itself.
void HalvexWindow::SetTitle(const QString& title) {
    titleText_ = title;
    setWindowTitle(title);
    title_->setText(title);
}

// Loads a movie and brings the whole window into line with it. An empty path changes nothing;
// after a failed load the message is shown and the sizing and title steps still run.
bool HalvexWindow::LoadMovie(const std::string& path) {
    if (path.empty()) return false;
    settings_.moviePath = path;
    swfplayer::FlashControl& control = panel_->Control().Control();
    // The old movie is halted before its replacement loads.
    control.Stop();
    std::string reason;
    if (panel_->LoadMovie(path, &reason)) {
        control.SetLoop(false);
        control.Play();
    } else {
        ShowMessageBox(QStringLiteral("The movie %1 cannot be played.\n%2")
                           .arg(QString::fromStdString(path), QString::fromStdString(reason))
                           .toStdWString(),
                       MB_OK | MB_ICONWARNING);
    }
    const QSize movie(panel_->MovieWidth(), panel_->MovieHeight());
    // A size with either side at 0 or below falls back to the kEmptyMovie square. Before the
    // window is first shown, the last argument is true and centres it on the screen.
    SizeToMovie(movie.isEmpty() ? QSize(kEmptyMovie, kEmptyMovie) : movie, !isVisible());
    SetPlaying(true);
    // Only the last suffix is dropped, so "show.v2.swf" becomes "show.v2". A self-playing show
    // takes its title from the program's file instead.
    SetTitle(QFileInfo(QString::fromStdString(settings_.selfPlaying ? settings_.programPath : path))
                 .completeBaseName());
    if (!settings_.selfPlaying) EnableMovieButtons(true);
    return true;
}

// With keepPosition set, or while hidden, the window is centred in the screen's available area.
// Otherwise it grows or shrinks about its present centre: left 100 and width 400 going to width
// 600 gives left 0.
void HalvexWindow::SizeToMovie(QSize movie, bool keepPosition) {
    const QSize wanted = WindowSizeFor(movie);
    const QRect old = geometry();
    // Each side is raised to the minimum separately, so a wide, flat movie keeps its width.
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
    // In full screen the panel's place is not the window's to set, so it is left alone.
    if (!panel_->IsFullScreen()) panel_->setGeometry(b - 1, b - 1, cx - 2 * b + 2, cy - b + 2);
    const std::pair<int, QRect> places[] = {
        {kLeftEdgeId, QRect(-1, b - 1, b, cy - 2 * b + 2)},
        {kRightEdgeId, QRect(cx - b + 1, b - 1, b, cy - 2 * b + 2)},
        {kTitleButtonId, QRect(b - 1, -1, cx - 2 * b + 2, b)},
        {kSysMenuButtonId, QRect(-1, -1, b, b)},
        {kTopRightId, QRect(cx - b + 1, -1, b, b)},
        {kBottomLeftId, QRect(-1, cy - b, b, b)},
        {kBottomRightId, QRect(cx - b + 1, cy - b, b, b)},
    };
    // The lookup is not checked for null, so every id in the table must belong to an existing
    // button before the first resize.
    for (const auto& [id, place] : places) FrameButton(id)->setGeometry(place);
    panel_->lower();
}

// startSystemResize returns false where the platform cannot do it; the press then goes to the base
// class like any other.
void HalvexWindow::mousePressEvent(QMouseEvent* e) {
    const Qt::Edges edges = SizingEdges(e->position().toPoint(), size(), kBorder);
    if (e->button() == Qt::LeftButton && edges && !isMaximized() && !panel_->IsFullScreen() &&
        windowHandle() && windowHandle()->startSystemResize(edges))
        return;
    QWidget::mousePressEvent(e);
}

// Keeps paused_ and the two buttons in step, with exactly one of them pressed.
void HalvexWindow::SetPlaying(bool playing) {
    paused_ = !playing;
    panel_->SetButtonPressed(kPlayButton, playing);
    panel_->SetButtonPressed(kPauseButton, !playing);
}

void HalvexWindow::RunCommand(int id) {
    swfplayer::FlashControl& control = panel_->Control().Control();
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
            // Cancelling the dialog gives an empty path, and the current movie carries on.
            if (!path.isEmpty()) LoadMovie(path.toStdString());
            break;
        }
        case kCmdOk:
        case kCmdCancel:
        case kCmdExit:
            close();
            break;
        case kCmdFullScreen:
            if (panel_->IsFullScreen())
                panel_->ExitFullScreen();
            else
                panel_->EnterFullScreen(false, -1);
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

// Handles the window's own menu items first, since DefaultSystemCommand ignores ids it does not
// know.
void HalvexWindow::RunSystemCommand(int id) {
    if (id >= kFirstAboutCommand && id <= kLastAboutCommand) {
        CAboutDlg about(this);
        about.exec();
        return;
    }
    DefaultSystemCommand(this, id);
}

void HalvexWindow::StepSlide(int direction) {
    swfplayer::FlashControl& control = panel_->Control().Control();
    try {
        // The slide number is read from the movie at each step, so no count kept here can drift
        // from what is showing.
        control.TGotoLabel("/", SlideLabel(control.GetVariable("__iSlide"), direction));
    } catch (const swfplayer::MovieError&) {
        return;  // no such slide (or no slide variable): the step ends here
    }
    // A paused show stays paused on the slide it jumped to.
    if (!paused_) {
        control.Play();
        SetPlaying(true);
    }
}

void HalvexWindow::CheckEndOfShow() {
    // The timer runs in every mode; without this flag its ticks do nothing.
    if (!(settings_.flags & 0x02)) return;
    const int frames = panel_->MovieFrameCount();
    // A looping show jumps back from its last frame in the tick that enters it, so the
    // check asks whether the movie got there since it started, not only where it is now.
    const swfplayer::Runtime* runtime = panel_->Control().GetPlayer().GetRuntime();
    // Frame numbers start at 0, so a movie of 10 frames is at its end on frame 9. The test for
    // frames above 0 keeps an empty movie from counting as finished.
    if (frames > 0 && (panel_->Control().Control().GetFrameNum() + 1 == frames ||
                       (runtime && runtime->RootReachedLastFrame()))) {
        // Stopped first, because closing only hides the window and later ticks would ask it to
        // close again.
        endTimer_.stop();
        close();
    }
}

}  // namespace halvex
