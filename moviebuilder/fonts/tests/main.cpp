#include <gtest/gtest.h>

#include <QGuiApplication>

// Outlines come from QtGui's raw fonts, which need an application object.
// Test discovery runs the program without the test environment, so default to offscreen.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
