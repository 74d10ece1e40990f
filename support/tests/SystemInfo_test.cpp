/*
 * Compares the detected processor with /proc/cpuinfo, then checks the processor descriptions and
 * version formatting with fixed inputs. The first test reads the shared theSystemInfo object and
 * depends on the machine; the table test fills its own objects, so its results are the same
 * everywhere.
 */
#include "support/SystemInfo.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QtGlobal>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Returns the value from the first line with this key, thus for the first processor listed, or an
// empty string if there is none.
std::string CpuinfoValue(const std::string& key) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Names are padded with tabs before the colon. They are trimmed and compared whole, so
        // model does not match model name.
        std::string name = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        if (name == key) return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
    return {};
}

TEST(SystemInfo, ProcessorMatchesProcCpuinfo) {
    const SystemInfo& info = theSystemInfo;
    std::string vendor = CpuinfoValue("vendor_id");
    // The skip has to come before the numeric checks, because stoul throws on an empty string.
    if (vendor.empty()) GTEST_SKIP() << "/proc/cpuinfo names no vendor on this machine";
    EXPECT_EQ(std::string(info.GetVendor()), vendor);
    EXPECT_EQ(info.GetFamily(), std::stoul(CpuinfoValue("cpu family")));
    EXPECT_EQ(info.GetModel(), std::stoul(CpuinfoValue("model")));
    EXPECT_GT(info.clockMHz, 0u);
    EXPECT_NE(info.GetCPUDescription().find(L" @ "), std::wstring::npos);
}

TEST(SystemInfo, CpuDescriptionTable) {
    // The vendor selects the table, so signature 0x660 gives three different texts, and an
    // unlisted model falls back to the vendor's name alone. A clock of 0 leaves out the speed.
    // 1000 stays in MHz, while 1001 is shown in GHz, cut to two decimals without trailing zeros:
    // 2394 gives 2.39.
    struct {
        const char* vendor;
        DWORD signature;
        DWORD clock;
        const wchar_t* text;
    } cases[] = {
        {"GenuineIntel", 0x6F6, 2394, L"Intel Pentium Core 2 Duo @ 2.39 GHz"},
        {"GenuineIntel", 0x665, 0, L"Intel Pentium II"},
        {"GenuineIntel", 0xF29, 1001, L"Intel Pentium 4 @ 1 GHz"},
        {"AuthenticAMD", 0x540, 1000, L"AMD K6 @ 1000 MHz"},
        {"AuthenticAMD", 0x670, 0, L"AMD Duron"},
        {"AuthenticAMD", 0xA20F10, 0, L"AMD"},
        {"CyrixInstead", 0x660, 0, L"VIA WinChip C5A"},
        {"CentaurHauls", 0x660, 0, L"VIA"},
        {"SomeoneElse!", 0x660, 3600, L"Unknown @ 3.6 GHz"},
    };
    for (const auto& c : cases) {
        SystemInfo info;
        // A vendor name has twelve characters, so the field needs room for thirteen with the
        // terminator.
        std::strcpy(info.vendor, c.vendor);
        info.signature = c.signature;
        info.clockMHz = c.clock;
        EXPECT_EQ(info.GetCPUDescription(), c.text) << c.vendor << " " << c.signature;
    }
}

TEST(SystemInfo, SystemAndLibraryVersions) {
    const SystemInfo& info = theSystemInfo;
    EXPECT_EQ(info.qtVersion.dwMajorVersion, DWORD(QT_VERSION_MAJOR));
    EXPECT_EQ(info.qtVersion.dwMinorVersion, DWORD(QT_VERSION_MINOR));
    // Tests that the text starts with 1. and leaves the rest open, so a newer zlib of the same
    // major version passes.
    EXPECT_EQ(FormatDllVersion(ParseVersion(zlibVersion())).rfind(L"1.", 0), 0u);
    // Absent parts count as zero, and an empty version gives four zeros.
    EXPECT_EQ(FormatDllVersion(ParseVersion("6.4.2")), L"6.4.2.0");
    EXPECT_EQ(FormatDllVersion(ParseVersion("")), L"0.0.0.0");
    // The leading 20 is the structure's size in bytes, not part of the version, so the text begins
    // with 4.
    EXPECT_EQ(FormatDllVersion(DLLVERSIONINFO{20, 4, 0, 0, 0}), L"4.0.0.0");
    EXPECT_NE(info.GetWindowsName().find(L"Linux"), std::wstring::npos);
    // Must hold on Linux too, although the name reported above is not a Windows one.
    EXPECT_TRUE(info.IsWindowsXPOrLater());
}

}  // namespace
