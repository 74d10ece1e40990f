/*
 * Builds a movie on a worker thread and then plays it in a panel over the host. Start stores the
 * area, makes a new cancel flag and launches the builder; Built follows on the owner's thread and
 * loads the file; Close raises the flag, drops the panel and emits closed. Between Start and Close
 * active_ is true, and Built uses it to tell whether the result is still wanted.
 */
#include "dialogs/camera/CameraPreview.h"

#include <filesystem>

#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "content/SlideTransition.h"
#include "controls/ControlId.h"
#include "controls/playpanel/FlashPlayPanel.h"
#include "document/ShowProperties.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/AppPaths.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// A build that ends within this half second shows no bar, because Built stops the timer first.
constexpr int kBusyDelayMs = 500;

}  // namespace

std::wstring BuildCameraPreviewMovie(SlideRecord& slide, const std::wstring& path, int width, int height,
                                     const std::atomic_bool* cancel) {
    try {
        // This alters the record passed in, so Start hands over a copy made for the build.
        slide.SetTransition(CreateTransitionByName(L"None"));
        slide.GetTransition().SetDuration(0);
        ShowProperties show;
        show.movie.width = width;
        show.movie.height = height;
        std::vector<std::unique_ptr<SlideRecord>> slides;
        slides.push_back(std::make_unique<SlideRecord>(slide));
        PreviewCancelObserver observer(cancel);
        CreateShow builder(ShowSource{&show, &slides}, kPublishPreview, &observer);
        builder.Movie().AddController(false);
        builder.SetCurrentSlide(0);
        builder.AddSlide();
        builder.Movie().Save(path);
        return {};
    } catch (const verbose_exception& e) {
        // The error travels as text because an empty return stands for success.
        return Utf8ToWide(e.what());
    } catch (const std::exception& e) {
        return Utf8ToWide(e.what());
    }
}

std::wstring CCameraPreview::ErrorText(const std::wstring& reason) {
    return L"An error occurred creating the preview:\n" + reason;
}

CCameraPreview::CCameraPreview(QWidget* host) : QObject(host), host_(host) {
    PathName path;
    // Without a temporary file path_ stays empty, and the destructor then has nothing to remove.
    if (InitTempFilePath(path)) path_ = path.GetPath();
    connect(&watcher_, &QFutureWatcherBase::finished, this, &CCameraPreview::Built);
}

CCameraPreview::~CCameraPreview() {
    // Raised before the wait so that a running build can stop at its next progress step; the file
    // is removed once the worker has ended.
    if (cancel_) cancel_->store(true);
    watcher_.waitForFinished();
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(NativePath(path_), ignored);
    }
}

void CCameraPreview::Start(const SlideRecord& slide, int width, int height, const QRect& area) {
    // A std::function must be copyable; the shared pointer lets its copies use one record, which
    // the builder may change.
    auto copy = std::make_shared<SlideRecord>(slide);
    Start(
        [copy, width, height](const std::wstring& path, const std::atomic_bool* cancel) {
            return BuildCameraPreviewMovie(*copy, path, width, height, cancel);
        },
        area);
}

void CCameraPreview::Start(MovieBuilder build, const QRect& area) {
    // After Close this still holds until the cancelled build has returned, so a start in that time
    // is ignored.
    if (IsBuilding()) return;
    area_ = area;
    active_ = true;
    paused_ = false;
    emit started();
    // Each build has its own flag, and the worker shares its ownership, so the flag lives as long
    // as the build.
    cancel_ = std::make_shared<std::atomic_bool>(false);
    if (!busy_) {
        busy_ = new QProgressBar(host_);
        // An empty range makes the bar show activity without a percentage.
        busy_->setRange(0, 0);
        busy_->setTextVisible(false);
        busy_->hide();
        busyDelay_ = new QTimer(this);
        busyDelay_->setSingleShot(true);
        connect(busyDelay_, &QTimer::timeout, this, [this] {
            if (!IsBuilding()) return;
            // The bar is 16 pixels high and centred: an area from y 0 to 399 has its centre at
            // 199, so the bar starts at 191.
            busy_->setGeometry(area_.left(), area_.center().y() - 8, area_.width(), 16);
            busy_->show();
            busy_->raise();
        });
        escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), host_);
        escape_->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape_, &QShortcut::activated, this, [this] {
            if (IsBuilding()) Close();
        });
    }
    escape_->setEnabled(true);
    busyDelay_->start(kBusyDelayMs);
    const std::wstring path = path_;
    // Path and flag are captured by value, so the worker reads no members of this object.
    watcher_.setFuture(QtConcurrent::run([build = std::move(build), path, cancel = cancel_]() {
        return build(path, cancel.get());
    }));
}

void CCameraPreview::Built() {
    busyDelay_->stop();
    busy_->hide();
    escape_->setEnabled(false);
    if (!active_ || cancel_->load()) return;
    const std::wstring error = watcher_.result();
    // After a failure the panel still opens, and the host stays in preview until Close.
    if (!error.empty()) ShowMessageBox(ErrorText(error), MB_OK | MB_ICONERROR);
    if (!panel_) {
        auto* placeholder = new QWidget(host_);
        SetControlId(placeholder, kPlaceholderId);
        placeholder->setGeometry(area_);
        panel_ = new CSubDlgFlashPlay(TransitionPlayBar());
        panel_->Create(host_, kPlaceholderId);
        connect(panel_, &CSubDlgFlashPlay::command, this, &CCameraPreview::OnCommand);
    }
    panel_->setGeometry(area_);
    panel_->show();
    panel_->raise();
    // Before the first preview is built the file is empty; the panel then shows nothing.
    panel_->LoadMovie(NativePath(path_));
    // Button 2 is down while playing and button 1 while paused, as in OnCommand.
    panel_->SetButtonPressed(2, true);
    panel_->SetButtonPressed(1, false);
    emit shown();
}

void CCameraPreview::OnCommand(int command) {
    if (!panel_) return;
    auto& control = panel_->Control().Control();
    auto pause = [&] {
        control.Stop();
        panel_->SetButtonPressed(1, true);
        panel_->SetButtonPressed(2, false);
        paused_ = true;
    };
    switch (command) {
        case kPlay:
            control.Play();
            panel_->SetButtonPressed(2, true);
            panel_->SetButtonPressed(1, false);
            paused_ = false;
            break;
        case kPause:
            pause();
            break;
        case kBack:
            // Pausing first keeps the movie from running on past the frame stepped to.
            pause();
            control.Back();
            break;
        case kForward:
            pause();
            control.Forward();
            break;
        case kClose:
            Close();
            break;
        default:
            break;
    }
}

void CCameraPreview::Close() {
    // Makes a repeated Close do nothing, so closed is emitted once for a started preview.
    if (!active_) return;
    active_ = false;
    if (cancel_) cancel_->store(true);
    if (busyDelay_) busyDelay_->stop();
    if (busy_) busy_->hide();
    if (panel_) {
        panel_->hide();
        // Close can be running inside the panel's own command signal, so the panel must not be
        // deleted at once.
        panel_->deleteLater();
        panel_ = nullptr;
    }
    emit closed();
}

void CCameraPreview::SetArea(const QRect& area) {
    // Stored even without a panel, since Built and the busy bar read it later.
    area_ = area;
    if (panel_) panel_->setGeometry(area);
}
