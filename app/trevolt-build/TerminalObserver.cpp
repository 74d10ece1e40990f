/*
 * Shows a build's progress and messages on stderr and collects its slide labels and failed files
 * for the report. The build calls BeginProgress, then StepProgress for each step, then
 * EndProgress; Draw works from the counters these keep. A signal only sets a flag, which
 * StepProgress hands back to the build and main reads at the end.
 */
#include "app/trevolt-build/TerminalObserver.h"

#include <QString>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// A handler may safely write only a type like this one, and it has no object to reach, hence the
// file-wide flag. Nothing clears it once set.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

QtMessageHandler toolkitHandler = nullptr;

void DropToolkitNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool noise = (context.category && std::strncmp(context.category, "qt.gui.imageio", 14) == 0) ||
                       text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
    // A fatal message passes even from a quieted category, since the program ends on it and the
    // reason has to be seen.
    if (noise && type != QtFatalMsg) return;
    if (toolkitHandler)
        toolkitHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

void QuietToolkitNoise() {
    // To be called once: a second call would get DropToolkitNoise back as the former handler, and
    // it would then call itself without end.
    toolkitHandler = qInstallMessageHandler(DropToolkitNoise);
}

TerminalObserver::TerminalObserver() : terminal_(isatty(STDERR_FILENO) != 0) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

TerminalObserver::~TerminalObserver() = default;

bool TerminalObserver::Interrupted() {
    return interrupted != 0;
}

void TerminalObserver::SetStatusText(int pane, const std::wstring& text) {
    if (!terminal_ && pane == 0 && text.rfind(L"Creating Slide Show", 0) == 0)
        return;  // one line per slide only on a terminal's bar
    if (pane == 2 && text.rfind(L" Slide ", 0) == 0) return;  // the slide's line above names it
    // Goes back to the line's start and erases the bar, so the text does not run into it; the bar
    // is drawn again below.
    if (terminal_) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
    if (terminal_) Draw(true);
}

void TerminalObserver::BeginProgress(unsigned steps) {
    steps_ = steps;
    done_ = 0;
    // No percentage equals -1, so the next Draw cannot be skipped as unchanged.
    lastShown_ = -1;
    Draw(true);
}

bool TerminalObserver::StepProgress() {
    ++done_;
    Draw(false);
    return interrupted != 0;
}

void TerminalObserver::EndProgress() {
    if (terminal_) std::fputs("\r\033[K", stderr);
    // With no steps Draw returns at once, so a later status text brings no bar back.
    steps_ = 0;
}

void TerminalObserver::Draw(bool force) {
    if (steps_ == 0) return;
    // The product is made in 64 bits, as 100 times a large step count would overflow an unsigned.
    // Steps beyond the announced number stay at 100.
    const int percent = int(std::min<unsigned long long>(100, 100ull * done_ / steps_));
    if (!force && percent == lastShown_) return;
    lastShown_ = percent;
    if (terminal_) {
        const int width = 40;
        const int filled = percent * width / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%% frame %u/%u", std::string(std::size_t(filled), '#').c_str(),
                     std::string(std::size_t(width - filled), ' ').c_str(), percent, done_, steps_);
    } else if (percent % 10 == 0) {
        // Only exact tens are printed: three steps give 0, 33, 66 and 100, and so just two lines.
        std::fprintf(stderr, "progress %d%%\n", percent);
    }
    std::fflush(stderr);
}

BuildObserver::Answer TerminalObserver::AskYesNoCancel(const std::wstring& text) {
    std::fprintf(stderr, "%s\nAnswered: Yes\n", WideToUtf8(text).c_str());
    return Answer::kYes;
}

void TerminalObserver::ShowFailedFiles(const std::vector<file_exception>& files) {
    for (const auto& f : files) failed.push_back({DisplayPath(f.GetFileName()), Utf8ToWide(f.what())});
}

void TerminalObserver::ShowError(const std::wstring& heading, const verbose_exception& error) {
    // The heading is compared as a whole, so this text has to match the build's. The flag keeps
    // main from adding its own "nothing written".
    if (heading == L"Error creating the show") failedBuild = true;
    if (terminal_) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(heading).c_str(), error.what());
}

void TerminalObserver::ShowMessage(const std::wstring& text) {
    std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
}

void TerminalObserver::OnSlideLabel(int index, int frame) {
    labels.push_back({index, frame});
}
