// The authoring program: the widget application, the program's globals, then the
// application object's start-up, run loop and shut-down.

#include <string>
#include <vector>

#include <QWidget>

#include "app/ProgramGlobals.h"
#include "app/TerminationSignals.h"
#include "app/TrevoltApp.h"
#include "app/TrevoltApplication.h"
#include "controls/MainWindow.h"
#include "platform/ui/WidgetMessageBoxes.h"

int main(int argc, char** argv) {
    TrevoltApplication application(argc, argv);
    InitProgramGlobals();
    InstallWidgetMessageBoxes();
    CloseOnTerminationSignals([] {
        if (QWidget* window = GetMainWindow())
            window->close();
        else
            QCoreApplication::quit();
    });

    std::vector<std::wstring> arguments;
    const QStringList list = QCoreApplication::arguments();
    for (qsizetype i = 1; i < list.size(); ++i) arguments.push_back(list[i].toStdWString());

    CTrevoltApp app(&application);
    if (!app.InitInstance(arguments)) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
