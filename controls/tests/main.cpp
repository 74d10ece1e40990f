#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>

// Boxes and styles need a widget application; the settings go to a folder of this run.
// Test discovery runs the program without the test environment, so default to offscreen.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string config = (std::filesystem::temp_directory_path() / "controls_tests_XXXXXX").string();
    if (!mkdtemp(config.data())) return 2;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Trevolt"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(config);
    return result;
}
