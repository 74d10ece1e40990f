// main() of test programs whose every test needs a QGuiApplication.
#include "tests/gui/GuiApplication.h"

int main(int argc, char** argv) {
    const auto app = testgui::MakeApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
