/*
 * Shows the start-up picture with the build number until a timer runs out or a key or button is
 * pressed. ShowSplashScreen creates the window, whose constructor records it in theSplash, starts
 * the timer and installs an application-wide event filter. Timer and filter both end in
 * HideSplashScreen, which closes the window and schedules the prompts. EnableSplashScreen(true)
 * must come first, since the flag starts off.
 */
#include "app/dialogs/SplashWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "app/BuildNumber.h"
#include "controls/buttons/ImageList.h"
#include "imaging/jpeg/JpegBmp.h"

namespace {

bool splashEnabled = false;
QPointer<CSplashWnd> theSplash;

// A null image means the resource could not be loaded; ShowSplashScreen then shows nothing and
// returns false.
QImage LoadSplashPicture() {
    JpegBitmap jpeg;
    if (!jpeg.LoadResource(L"JPEG", CSplashWnd::kPicture)) return {};
    WinBitmap picture;
    jpeg.ToWinBitmap(picture);
    if (picture.BitsPerPixel() != 24) picture.ConvertDepthInPlace(24);
    return ToQImage(picture);
}

bool ClosesSplash(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) {
    splashEnabled = enable;
}

CSplashWnd* CSplashWnd::Current() {
    return theSplash;
}

bool CSplashWnd::ShowSplashScreen(QWidget* frame, std::function<void()> startupPrompts) {
    if (!splashEnabled || theSplash) return false;
    const QImage picture = LoadSplashPicture();
    if (picture.isNull()) return false;
    auto* splash = new CSplashWnd(picture, GetProgramBuild(), frame);
    splash->prompts_ = std::move(startupPrompts);
    splash->show();
    // show() leaves painting to the event loop, which may not run for a while during start-up;
    // repaint() draws at once.
    splash->repaint();
    return true;
}

void CSplashWnd::HideSplashScreen() {
    if (!theSplash) return;
    CSplashWnd* splash = theSplash;
    // Cleared before close(), so that events arriving during the close find no current splash and
    // eventFilter lets them through.
    theSplash = nullptr;
    qApp->removeEventFilter(splash);
    // Prompts and parent are taken before close(), which gives the window up for deletion
    // (WA_DeleteOnClose).
    std::function<void()> prompts = std::move(splash->prompts_);
    QWidget* frame = splash->parentWidget();
    splash->close();
    if (frame) frame->update();
    // The prompts open dialogs of their own: they start once the input that closed the
    // splash has been handled.
    if (prompts) QTimer::singleShot(0, qApp, std::move(prompts));
}

CSplashWnd::CSplashWnd(const QImage& picture, unsigned build, QWidget* frame)
    : QWidget(frame, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(picture), build_(build) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setFixedSize(picture_.size());
    setAccessibleName(QGuiApplication::applicationDisplayName());
    const QRect over = frame ? frame->frameGeometry() : screen()->availableGeometry();
    // Lines up the two centres: a 1000 x 800 frame at (0, 0) has its centre at (499, 399), a 400 x
    // 300 picture at (199, 149), so the splash goes to (300, 250).
    move(over.center() - rect().center());
    theSplash = this;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &CSplashWnd::HideSplashScreen);
    timer->start(kShowMilliseconds);
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd() {
    // Deletion along with the frame does not pass through HideSplashScreen; the prompts are then
    // not run.
    if (theSplash == this) theSplash = nullptr;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    painter.setPen(Qt::black);
    painter.drawText(kBuildTextRect, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Build %1").arg(build_));
}

// Any key or button press in the program closes the splash and goes no further.
bool CSplashWnd::eventFilter(QObject* watched, QEvent* e) {
    if (theSplash != this) return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();  // the key goes on as a key press (which closes the splash), not a shortcut
        return true;
    }
    if (ClosesSplash(e->type())) {
        HideSplashScreen();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
