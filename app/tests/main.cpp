#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/TrevoltApplication.h"
#include "support/AppPaths.h"

// A widget application whose user folders (home, settings, data, temporary files) belong
// to this run. Test discovery runs the program without the test environment, so default to
// offscreen.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string root = (std::filesystem::temp_directory_path() / "app_tests_XXXXXX").string();
    if (!mkdtemp(root.data())) return 2;
    for (const char* name : {"home", "config", "data", "tmp"})
        std::filesystem::create_directory(root + "/" + name);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    TrevoltApplication app(argc, argv);
    InitAppPaths();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(root);
    return result;
}
