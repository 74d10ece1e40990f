/*
 * Writes numbers, text and bytes through the profile functions and reads them back, including from
 * the settings file itself. SetRegistryKey must come first, as it names the key and folder the
 * values go under. XDG_CONFIG_HOME must be set, because the file path is built from it.
 */
#include "controls/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(Profile, ValuesLiveUnderTheProgramKey) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    EXPECT_EQ(GetProgramRegistryKey(), L"Software\\Quorvane\\Trevolt");
    EXPECT_EQ(GetProfileInt(L"Program Options", L"Missing", 17), 17u);
    EXPECT_EQ(GetProfileString(L"Program Options", L"Missing", L"none"), L"none");

    EXPECT_TRUE(WriteProfileInt(L"Program Options", L"Build", 5428));
    EXPECT_TRUE(WriteProfileString(L"Program Options", L"SetupLetter", L"C\u00e9"));
    // Section and value names are found regardless of case.
    EXPECT_EQ(GetProfileInt(L"program options", L"build", 0), 5428u);
    EXPECT_EQ(GetProfileString(L"Program Options", L"SetupLetter"), L"C\u00e9");

    const std::filesystem::path file =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvane" / "Trevolt" / "settings.ini";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // 5428 is 0x1534, written as eight hex digits.
    EXPECT_NE(text.str().find("\"Build\"=dword:00001534"), std::string::npos) << text.str();

    std::vector<BYTE> bytes{1, 2, 3};
    EXPECT_FALSE(GetProfileBinary(L"Controls", L"Missing", bytes));
    // A failed read leaves the caller's bytes alone; the successful one below replaces them
    // instead of appending.
    EXPECT_EQ(bytes.size(), 3u);
    ASSERT_TRUE(WriteProfileBinary(L"Controls", L"FontCustomColors", std::vector<BYTE>(64, 0xAB)));
    ASSERT_TRUE(GetProfileBinary(L"Controls", L"FontCustomColors", bytes));
    EXPECT_EQ(bytes, std::vector<BYTE>(64, 0xAB));
}

}  // namespace
