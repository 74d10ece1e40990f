// The authoring program: the widget application, the program's globals, then the
// application object's start-up, run loop and shut-down.
//
//   trevolt [-nologo] [SHOW]
//   trevolt --install-association    makes Trevolt the user's program for .trv shows
//   trevolt --help

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "app/ProgramGlobals.h"
#include "app/TerminationSignals.h"
#include "app/TrevoltApp.h"
#include "app/TrevoltApplication.h"
#include "app/dialogs/ProgramDialogs.h"
#include "app/dialogs/SplashWnd.h"
#include "program/EditorDialogs.h"
#include "program/ObjectPainters.h"
#include "controls/MainWindow.h"
#include "platform/LargeAllocations.h"
#include "platform/Utf8.h"
#include "platform/shell/FileAssociation.h"
#include "platform/shell/Shell.h"
#include "platform/swfplayer/video/CodecMessages.h"
#include "platform/ui/ApplicationStart.h"
#include "platform/ui/KeyboardContextMenu.h"
#include "platform/ui/ToolkitWarnings.h"
#include "platform/ui/WidgetMessageBoxes.h"

namespace {

// Trevolt as the user's program for slide shows; the type is the program's own.
const shell::FileAssociation kShowAssociation{"quorvane-trevolt.desktop", "Trevolt", "Makes slide shows",
                                              "application/x-trevolt-show", "*.trv", "Brisklume Document"};

int InstallAssociation() {
    std::string entry, error;
    if (!shell::InstallFileAssociation(kShowAssociation, shell::ProgramFilePath(), entry, error)) {
        std::fprintf(stderr, "trevolt: %s\n", error.c_str());
        return 1;
    }
    std::printf("Trevolt now opens .trv slide shows (%s).\n", entry.c_str());
    return 0;
}

// A quit asked while start-up runs events of its own, before the run loop, would be lost:
// it is asked again until the run loop takes it.
void QuitOnceRunning() {
    auto* again = new QTimer(qApp);
    QObject::connect(again, &QTimer::timeout, qApp, &QCoreApplication::quit);
    again->start(100);
    QCoreApplication::quit();
}

// The session asks the program to end: the questions on the screen are answered Cancel (or
// No), then the main window closes as its close button would.
void CloseForTheSession() {
    for (QWidget* modal = QApplication::activeModalWidget(); modal; modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal) break;
    }
    QWidget* window = GetMainWindow();
    // Asked while the program is still starting (start-up can run events before its main
    // window exists or shows): asked again once the window is there, as quitting now would
    // be lost. Without a main window the program never runs its event loop.
    if (!window || !window->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        QTimer::singleShot(100, qApp, CloseForTheSession);
        return;
    }
    window->close();
    // Closed: the program ends, also when a splash window is still up (a window left open
    // would keep it running without its main window).
    if (!window->isVisible()) {
        CSplashWnd::HideSplashScreen();
        QuitOnceRunning();
    }
}

}  // namespace

int main(int argc, char** argv) {
    MapLargeAllocations();  // shows are built and published in the process
    // Neither needs a display.
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(
            "usage: trevolt [-nologo] [SHOW]          open the show (.trv) or template (.trt), or a new one;\n"
            "                                         -nologo starts without the splash window\n"
            "       trevolt --install-association    make Trevolt the user's program for .trv shows\n",
            stdout);
        return 0;
    }
    if (argc > 1 && !std::strcmp(argv[1], "--install-association")) return InstallAssociation();
    // The toolkit's and the codecs' own notes stay off the terminal; the program's own lines
    // (and the toolkit's critical ones) still go there.
    KeepToolkitWarningsOff();
    swfplayer::video::KeepCodecMessagesOff();
    const auto application = MakeApplicationOrExit<TrevoltApplication>("trevolt", argc, argv);
    InitProgramGlobals();
    InstallWidgetMessageBoxes();
    InstallKeyboardContextMenu();
    PlugInEditorRunners();
    InstallObjectPainters();
    CloseOnTerminationSignals(CloseForTheSession);

    // The arguments Qt left (it takes its own out of argv), decoded as names so that a file
    // name keeps its bytes, which Qt's list of them would lose.
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(utf8::DecodeName(argv[i]));

    CTrevoltApp app(application.get());
    app.SetApplicationDialogs(std::make_unique<EditorDialogs>());
    if (!app.InitInstance(arguments)) {
        app.ExitInstance();
        return 1;
    }
    return app.Run();
}
