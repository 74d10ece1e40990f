// The run loop's reports: an exception that escapes a command is reported once and ends the
// loop with -1, the settings of the run kept; an archive error is reported and the program
// goes on.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/TrevoltApp.h"
#include "app/TrevoltApplication.h"
#include "platform/archive/CArchive.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace fs = std::filesystem;

namespace {

// Event numbers from Qt's user range, so they cannot be mistaken for Qt's own events.
constexpr auto kThrow = QEvent::Type(QEvent::User + 1);
constexpr auto kQuit = QEvent::Type(QEvent::User + 2);

// Stands for a command: throws what it is given while it handles an event.
class Command : public QObject {
  public:
    std::function<void()> body;
    bool event(QEvent* e) override {
        // The exception leaves through the event delivery, as it would from a real command
        // handler, and so reaches the run loop's reporting.
        if (e->type() == kThrow) body();
        if (e->type() == kQuit) QCoreApplication::quit();
        return QObject::event(e);
    }
};

// Reads the start choice back from the settings file through the Python script. It gives -1 when
// the script cannot be started or the value is absent, which matches none of the choices the test
// saves.
int StartChoiceSaved() {
    const fs::path settings =
        fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvane" / "Trevolt" / "settings.ini";
    const std::string command = std::string(TREVOLT_DEBIAN_PYTHON) + " " + TEST_SOURCE_DIR +
                                "/tests/decode_program_state.py '" + settings.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return -1;
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["startChoice"].toInt(-1);
}

TEST(RunLoop, AnEscapingExceptionIsReportedOnceAndTheSettingsAreKept) {
    std::vector<std::wstring> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    // The cast gives null if the test program was started with another kind of application object,
    // and the test then stops here.
    auto* application = dynamic_cast<TrevoltApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    CTrevoltApp app(application);
    ASSERT_TRUE(app.InitInstance({}));
    // Drops whatever the start-up may have shown, so that later counts cover the run alone.
    shown.clear();

    // One case for each kind of exception: the program's own fatal error, a standard exception and
    // a bare character string. Each has its own wording in the report.
    const struct {
        std::function<void()> body;
        std::wstring report;
    } cases[] = {
        {[] { throw CTrevoltApp::FatalError(CTrevoltApp::FatalError::kCorruptProgram); },
         std::wstring(kFatalErrorText) + L"\nThe error is: The program file is corrupt.\n"},
        {[] { throw std::runtime_error("out of paper"); }, L"An unexpected error occurred\nout of paper"},
        {[] { throw "no more slides"; }, L"An unexpected error occurred\nno more slides"},
    };
    DWORD choice = 1;
    for (const auto& c : cases) {
        // The cases save 2, 3 and 4 in turn, so a value left in the file by an earlier case cannot
        // pass for this one.
        app.startChoice = ++choice;
        Command command;
        command.body = c.body;
        // Posted before the loop starts, so it is delivered as soon as Run handles events.
        QCoreApplication::postEvent(&command, new QEvent(kThrow));
        shown.clear();
        EXPECT_EQ(app.Run(), -1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.report);
        EXPECT_TRUE(app.IsFatal());
        EXPECT_EQ(StartChoiceSaved(), int(choice));
    }

    // Reported where it happened; the loop goes on until it is ended.
    Command command;
    command.body = [] { throw CArchiveException(CArchiveException::endOfFile, "a damaged file"); };
    QCoreApplication::postEvent(&command, new QEvent(kThrow));
    // Events of equal priority arrive in the order posted, so the quit is handled only if the loop
    // outlives the exception. That gives the 0 below instead of -1.
    QCoreApplication::postEvent(&command, new QEvent(kQuit));
    shown.clear();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(shown.size(), 1u);
    SetMessageBoxHandler(previous);
}

}  // namespace
