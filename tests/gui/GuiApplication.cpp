#include "tests/gui/GuiApplication.h"

namespace testgui {

std::unique_ptr<QGuiApplication> MakeApplication() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to both for its lifetime.
    static int argc = 1;
    static char name[] = "trevolt_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace testgui
