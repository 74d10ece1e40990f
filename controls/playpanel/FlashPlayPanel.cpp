/*
 * Shows a Flash movie above a bar of buttons and lets the panel leave its host window to fill a
 * screen and come back. The player widget hides the idle cursor and reports whether the pointer is
 * near the bottom edge; the panel uses that to reveal the bar over a full-screen movie. LoadMovie
 * records the size and frame count that the display mode switch and IsAtLastFrame rely on.
 * EnterFullScreen saves the host, the geometry and the place in the layout, and ExitFullScreen
 * undoes this. Keys, loss of activation and closing the window all lead to ExitFullScreen, which
 * does nothing when the panel is already windowed.
 */
#include "controls/playpanel/FlashPlayPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>

#include "Libraries/mfcgdi/MonitorList.h"
#include "controls/ControlId.h"
#include "controls/buttons/CylinderButtonBar.h"
#include "controls/playpanel/FullScreenMode.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "swf/reader/SWFReader.h"

const FlashPlayBarSpec& PreviewPlayBar() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for any panel. The other bars work the same way.
    static const FlashPlayBarSpec barSpec{
        255, 16, 0, 1018, {32845, 32846, 32847, 32848, 32849, 32850, 32851}};
    return barSpec;
}
const FlashPlayBarSpec& TransitionPlayBar() {
    static const FlashPlayBarSpec barSpec{450, 16, 0, 1018, {32847, 32848, 32849, 32850, 32939}};
    return barSpec;
}
const FlashPlayBarSpec& PlayerStandalonePlayBar() {
    static const FlashPlayBarSpec barSpec{143, 20, 0, 1000, {32773, 32772, 32771, 32774, 32775}};
    return barSpec;
}
const FlashPlayBarSpec& PlayerStoredShowPlayBar() {
    static const FlashPlayBarSpec barSpec{144, 20, 0, 1000, {37776, 32772, 32771, 37777, 32774, 32775}};
    return barSpec;
}

// ---- CFlashSubClass --------------------------------------------------------------------------

CFlashSubClass::CFlashSubClass(QWidget* parent) : swfplayer::PlayerWidget(parent) {
    ticks_.setInterval(kTickMilliseconds);
    connect(&ticks_, &QTimer::timeout, this, [this] { OnTimerTick(); });
}

// Turning hiding on starts the ticks but no countdown; that begins with the first move to a new
// position. Turning it off does not bring a hidden cursor back, so the caller also has to call
// SetCursorHiddenFlag(false).
void CFlashSubClass::EnableCursorHiding(bool enable) {
    hidingEnabled_ = enable;
    if (enable) {
        ticks_.start();
    } else {
        ticks_.stop();
        countdown_ = -1;
    }
}

void CFlashSubClass::SetCursorHiddenFlag(bool hidden) {
    if (cursorHidden_ == hidden) return;
    cursorHidden_ = hidden;
    SetCursorHidden(hidden);
}

void CFlashSubClass::OnTimerTick() {
    if (!hidingEnabled_) return;
    // The countdown is -1 when idle. Set to n, it reaches 0 after n ticks and the cursor goes on
    // the tick after that.
    if (countdown_ == 0) {
        SetCursorHiddenFlag(true);
        countdown_ = -1;
    } else if (countdown_ > 0) {
        --countdown_;
    }
}

void CFlashSubClass::OnMouseMoved(QPoint position) {
    if (!hidingEnabled_) return;
    // A move event at the same point neither shows the cursor nor restarts the countdown.
    if (position != last_) {
        SetCursorHiddenFlag(false);
        countdown_ = kHideDelay / kTickMilliseconds;
        last_ = position;
    }
    emit barReveal(position.y() > revealLine_);
}

void CFlashSubClass::mouseMoveEvent(QMouseEvent* e) {
    OnMouseMoved(e->position().toPoint());
    swfplayer::PlayerWidget::mouseMoveEvent(e);
}

void CFlashSubClass::resizeEvent(QResizeEvent* e) {
    swfplayer::PlayerWidget::resizeEvent(e);
    // The lowest part of the widget reveals the bar: at a height of 600 the line is 580, and
    // positions from 581 down count as below it.
    revealLine_ = height() - 20;
}

// ---- CSubDlgFlashPlay ------------------------------------------------------------------------

CSubDlgFlashPlay::CSubDlgFlashPlay(const FlashPlayBarSpec& barSpec, QWidget* parent)
    : QWidget(parent), barSpec_(barSpec) {
    frame_ = new QFrame(this);
    frame_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame_->setLineWidth(2);
    SetControlId(frame_, kFrameId);
    flash_ = new CFlashSubClass(this);
    SetControlId(flash_, barSpec_.flashControlId);
    bar_ = new CCylinderButtonBar2(barSpec_.bitmapId, barSpec_.imageWidth, barSpec_.commands, true, this);
    SetControlId(bar_, kBarId);
    connect(bar_, &CCylinderButtonBar2::command, this, &CSubDlgFlashPlay::command);
    connect(flash_, &CFlashSubClass::barReveal, this, [this](bool below) { OnBarReveal(below); });
    connect(flash_, &swfplayer::PlayerWidget::enterPressed, this, [this] { OnKeyCommand(IDOK); });
    connect(flash_, &swfplayer::PlayerWidget::escapePressed, this, [this] { OnKeyCommand(IDCANCEL); });
    // Full screen ends when another application becomes active.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) ExitFullScreen();
    });
    // Needs the frame, the player and the bar, so it comes after all three are created.
    LayOut();
}

CSubDlgFlashPlay::~CSubDlgFlashPlay() = default;

// Takes over the geometry, layout place and control id of a placeholder in the host. Without such
// a placeholder it returns false and leaves the panel as it was.
bool CSubDlgFlashPlay::Create(QWidget* host, int placeholderId) {
    QWidget* placeholder = GetDlgItem(host, placeholderId);
    if (!placeholder) return false;
    setParent(host);
    setGeometry(placeholder->geometry());
    // replaceWidget hands back the old layout item, which the caller has to delete; it is null if
    // the placeholder was not in the layout. The placeholder widget itself is deleted further
    // down.
    if (host->layout()) delete host->layout()->replaceWidget(placeholder, this);
    stackUnder(placeholder);
    SetControlId(this, placeholderId);
    placeholder->hide();
    placeholder->deleteLater();
    host_ = host;
    show();
    return true;
}

bool CSubDlgFlashPlay::LoadMovie(const std::string& path, std::string* reason) {
    int width = 0, height = 0, frames = 0;
    try {
        swf::SWFReader reader;
        reader.Open(FromNativePath(path));
        const swf::FRect& frame = reader.FrameSize();
        // SWF sizes are in twips, 20 to a pixel: a frame 11000 twips wide is 550 pixels.
        width = (frame.xmax - frame.xmin) / 20;
        height = (frame.ymax - frame.ymin) / 20;
        frames = reader.FrameCount();
        flash_->SetMovie(path);
    } catch (const std::exception& e) {
        // A movie that cannot be read is not played; the host decides what to tell.
        if (reason) *reason = e.what();
        return false;
    } catch (...) {
        if (reason) reason->clear();
        // An exception without a text leaves the reason empty.
        return false;
    }
    // Stored only once the player has accepted the movie, so a failed load keeps the earlier
    // numbers.
    movieWidth_ = width;
    movieHeight_ = height;
    movieFrames_ = frames;
    return true;
}

bool CSubDlgFlashPlay::IsAtLastFrame() {
    if (movieFrames_ <= 0) return false;
    try {
        // Frame numbers start at 0, so a movie of 10 frames ends at 9.
        return flash_->Control().GetFrameNum() >= movieFrames_ - 1;
    } catch (...) {
        return false;  // no movie in the player
    }
}

void CSubDlgFlashPlay::SetFrameVisible(bool visible) {
    frameVisible_ = visible;
    LayOut();
}

void CSubDlgFlashPlay::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayOut();
}

void CSubDlgFlashPlay::LayOut() {
    const int w = width(), h = height();
    const int barTop = h - kBarHeight;
    // With the bar hidden the movie takes the whole window. barHidden_ stays true while the bar is
    // revealed, so the bar lies over the movie and the movie is not resized.
    if (fullScreen_ && barHidden_) {
        frame_->hide();
        flash_->setGeometry(0, 0, w, h);
    } else if (frameVisible_) {
        frame_->setGeometry(0, 0, w, std::max(barTop - 1, 0));
        frame_->show();
        frame_->lower();
        // Three pixels on each side leave the sunken frame visible. The lower bound of 0 covers a
        // panel smaller than its bar.
        flash_->setGeometry(3, 3, std::max(w - 6, 0), std::max(barTop - 1 - 6, 0));
    } else {
        frame_->hide();
        flash_->setGeometry(0, 0, w, std::max(barTop, 0));
    }
    bar_->setGeometry(0, barTop - 1, w, kBarHeight + 1);
    bar_->raise();
}

void CSubDlgFlashPlay::EnterFullScreen(bool switchMode, int monitor) {
    if (fullScreen_) return;
    QRect target;
    if (switchMode) {
        auto mode = std::make_unique<FullScreenMode>(movieWidth_, movieHeight_);
        // A failed switch returns before anything in the panel has changed, so it simply stays
        // windowed.
        if (!mode->IsSwitched()) {
            ShowMessageBox(mode->GetMessage(), MB_OK);
            return;
        }
        const auto [modeWidth, modeHeight] = mode->GetModeSize();
        const QScreen* primary = QGuiApplication::primaryScreen();
        target = QRect(primary ? primary->geometry().topLeft() : QPoint(0, 0), QSize(modeWidth, modeHeight));
        mode_ = std::move(mode);
    } else {
        const MonitorList& monitors = Monitors();
        if (monitor >= 0 && monitor < int(monitors.size())) {
            const RECT work = monitors[std::size_t(monitor)].rcWork;
            // The right and bottom of a RECT lie just outside it, while QRect's corner points are
            // inside; hence the minus one. A work area from 0 to 1920 is 1920 wide.
            target = QRect(QPoint(work.left, work.top), QPoint(work.right - 1, work.bottom - 1));
        } else {
            const QScreen* nearest = screen() ? screen() : QGuiApplication::primaryScreen();
            target = nearest ? nearest->availableGeometry() : QRect(0, 0, width(), height());
        }
    }
    bar_->hide();
    barHidden_ = true;
    flash_->EnableCursorHiding(true);

    // The parent and geometry are saved now because setParent(nullptr) below loses both.
    host_ = parentWidget() ? parentWidget() : host_;
    windowedRect_ = geometry();
    if (host_ && host_->layout() && host_->layout()->indexOf(this) >= 0) {
        // An empty widget with the same size policy and minimum size keeps the place in the
        // layout, so the neighbours do not close the gap and the panel can return to it.
        standIn_ = new QWidget(host_);
        standIn_->setSizePolicy(sizePolicy());
        standIn_->setMinimumSize(minimumSize());
        delete host_->layout()->replaceWidget(this, standIn_);
    }
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Set before the geometry, because the resize runs LayOut, which reads this flag.
    fullScreen_ = true;
    setGeometry(target);
    // Changing the parent hides a widget, so it has to be shown again here and in ExitFullScreen.
    show();
    raise();
    activateWindow();
    LayOut();
    flash_->setFocus();
}

void CSubDlgFlashPlay::ExitFullScreen() {
    if (!fullScreen_) return;
    // Cleared first: the steps below can change the activation and lead back here through
    // changeEvent, and the check above then ends the second call.
    fullScreen_ = false;
    flash_->EnableCursorHiding(false);
    flash_->SetCursorHiddenFlag(false);
    barHidden_ = false;
    bar_->show();
    mode_.reset();
    setParent(host_, Qt::Widget);
    if (standIn_) {
        if (host_ && host_->layout()) delete host_->layout()->replaceWidget(standIn_, this);
        delete standIn_;
        standIn_ = nullptr;
    }
    setGeometry(windowedRect_);
    show();
    LayOut();
    update();
}

void CSubDlgFlashPlay::SetButtonPressed(int index, bool pressed) {
    // setDown changes only the look of the button and sends no command. An index without a button
    // is ignored.
    if (QAbstractButton* button = bar_->Button(index)) button->setDown(pressed);
}

void CSubDlgFlashPlay::OnBarReveal(bool below) {
    if (!fullScreen_ || !barHidden_) return;
    bar_->setVisible(below);
    if (below) bar_->raise();
}

void CSubDlgFlashPlay::OnKeyCommand(int id) {
    // Full screen ends before the command goes out, so the host handles it with the panel back in
    // its window.
    ExitFullScreen();
    emit command(id);
}

void CSubDlgFlashPlay::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Covers another window of the same application becoming active, which does not change the
    // application state watched in the constructor.
    if (e->type() == QEvent::ActivationChange && fullScreen_ && !isActiveWindow()) ExitFullScreen();
}

void CSubDlgFlashPlay::closeEvent(QCloseEvent* e) {
    // Closing the full-screen window only ends full screen.
    if (fullScreen_) {
        e->ignore();
        ExitFullScreen();
        return;
    }
    QWidget::closeEvent(e);
}
