// The authoring program: the widget application, the program's globals, then the
// application object's start-up, run loop and shut-down.
//
//   trevolt [-nologo] [SHOW]
//   trevolt --help

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QWidget>

#include "app/ProgramGlobals.h"
#include "app/TerminationSignals.h"
#include "app/TrevoltApp.h"
#include "app/TrevoltApplication.h"
#include "controls/MainWindow.h"
#include "platform/ui/ApplicationStart.h"
#include "platform/ui/WidgetMessageBoxes.h"

int main(int argc, char** argv) {
    // Only the first argument is looked at, so --help after -nologo does not print the usage.
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(
            "usage: trevolt [-nologo] [SHOW]    open the show (.trv) or template (.trt), or a new one;\n"
            "                                   -nologo starts without the splash window\n",
            stdout);  // needs no display
        return 0;
    }
    // Declared before app, which uses it, and so destroyed after it.
    const auto application = MakeApplicationOrExit<TrevoltApplication>("trevolt", argc, argv);
    InitProgramGlobals();
    InstallWidgetMessageBoxes();
    // The window is looked up when the signal is handled, so a signal that comes before the main
    // window exists still ends the program.
    CloseOnTerminationSignals([] {
        if (QWidget* window = GetMainWindow())
            window->close();
        else
            QCoreApplication::quit();
    });

    std::vector<std::wstring> arguments;
    // Qt's list is used in place of argv because Qt has already removed the options it handles
    // itself; entry 0 is the program's name.
    const QStringList list = QCoreApplication::arguments();
    for (qsizetype i = 1; i < list.size(); ++i) arguments.push_back(list[i].toStdWString());

    CTrevoltApp app(application.get());
    if (!app.InitInstance(arguments)) {
        // Run is skipped when start-up fails, so the shut-down is called here.
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
