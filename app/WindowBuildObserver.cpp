/*
 * Connects a running build to the user interface: wait cursors, status texts, a progress bar,
 * questions and error reports. Each observer owns at most one progress bar and counts its own wait
 * cursors, and its destructor gives back whatever is still open, so a build left by an exception
 * cleans up as well. The static busy_ is shared by all observers and holds one for each open wait
 * cursor and each open bar, which is what AnyRunning looks at.
 */
#include "app/WindowBuildObserver.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

#include <climits>

#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "app/TrevoltProgressBar.h"
#include "app/view/TrevoltView.h"
#include "controls/MainWindow.h"
#include "controls/VerboseErrorBox.h"
#include "support/MessageBoxes.h"
#include "support/StringConvert.h"

int WindowBuildObserver::busy_ = 0;

WindowBuildObserver::WindowBuildObserver() = default;

WindowBuildObserver::~WindowBuildObserver() {
    EndProgress();
    while (waitCursors_ > 0) EndWaitCursor();
}

void WindowBuildObserver::BeginWaitCursor() {
    // Override cursors need a GUI application. Without one nothing is counted, so the matching
    // EndWaitCursor finds zero and returns.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++waitCursors_;
    ++busy_;
}

void WindowBuildObserver::EndWaitCursor() {
    if (waitCursors_ == 0) return;
    QApplication::restoreOverrideCursor();
    --waitCursors_;
    --busy_;
}

void WindowBuildObserver::SetStatusText(int pane, const std::wstring& text) {
    if (CTrevoltApp* app = GetTrevoltApp()) app->SetStatusText(text, pane);
}

namespace {

// Status texts go to the window on its own thread only; a picture read elsewhere while a
// build runs says nothing.
bool OnWindowThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

void WindowBuildObserver::PushStatusText(const std::wstring& text) {
    if (!OnWindowThread()) return;
    if (CTrevoltApp* app = GetTrevoltApp()) app->PushStatusText(text);
}

void WindowBuildObserver::PopStatusText() {
    if (!OnWindowThread()) return;
    if (CTrevoltApp* app = GetTrevoltApp()) app->PopStatusText();
}

void WindowBuildObserver::BeginProgress(unsigned steps) {
    // Assigning the new bar directly would construct it before destroying the old one, and the old
    // bar's end message would then arrive after the new bar's begin.
    EndProgress();  // one bar at a time: the frame ends the old one first
    ++busy_;
    // Larger counts are capped because they would turn negative as an int, which the bar treats as
    // 0 steps.
    progress_ = std::make_unique<TrevoltProgressBar>(steps > unsigned(INT_MAX) ? INT_MAX : int(steps));
}

// Turns the bar's Cancel exception into a return value: true means the user cancelled. Without a
// bar there is nothing to cancel, so the answer is false.
bool WindowBuildObserver::StepProgress() {
    if (!progress_) return false;
    try {
        progress_->Step();
        return false;
    } catch (const TrevoltProgressBar::Cancel&) {
        return true;
    }
}

void WindowBuildObserver::EndProgress() {
    // Counts down only when a bar exists, so a repeated call, such as the destructor's after a
    // normal end, leaves busy_ correct.
    if (progress_) --busy_;
    progress_.reset();
}

bool WindowBuildObserver::AnyRunning() {
    return busy_ > 0;
}

BuildObserver::Answer WindowBuildObserver::AskYesNoCancel(const std::wstring& text) {
    return YesNoCancelBox<Answer>(text, MB_ICONQUESTION);
}

void WindowBuildObserver::ShowFailedFiles(const std::vector<file_exception>& files) {
    if (files.empty()) return;
    FailedFiles failures;
    for (const file_exception& failure : files)
        failures.emplace_back(failure.GetFileName(), Utf8ToWide(failure.what()));
    // The program's failed-files list; a build without the application (tools, tests)
    // says it in a message box.
    if (CTrevoltApp* app = GetTrevoltApp()) {
        app->GetApplicationDialogs().ShowFailedFiles(GetMainWindow(), failures);
        return;
    }
    DefaultApplicationDialogs().ShowFailedFiles(GetMainWindow(), failures);
}

void WindowBuildObserver::ShowError(const std::wstring& heading, const verbose_exception& error) {
    ShowVerboseError(heading, error);
}

void WindowBuildObserver::ShowMessage(const std::wstring& text) {
    // The text goes in as an argument, not as the format, so a percent sign in it is shown as it
    // stands.
    MessageBoxF(MB_OK | MB_ICONWARNING, L"%s", text.c_str());
}

void WindowBuildObserver::Idle() {
    // Only the repaints waiting: input and close requests wait for the next progress step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Comes after the layout requests so that the repaint uses the new geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void WindowBuildObserver::Cancelled() {
    CTrevoltApp* app = GetTrevoltApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    // Each step may yield null (no application, frame or slide view), and then nothing is updated.
    if (CTrevoltView* view = frame ? frame->GetSlideView() : nullptr) view->UpdateSlideEdit();
}
