/*
 * Collects facts about the processor, the operating system and two libraries into one global
 * object, and turns them into text for display. A static initialiser calls Init, which reads the
 * processor words first because MeasureClock tests a feature bit among them. The getters
 * afterwards only decode or format what was stored, without asking the system again. A source that
 * cannot be read leaves its fields empty or zero instead of raising an error.
 */
#include "support/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>
#include <zlib.h>

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define TREVOLT_HAS_CPUID 1
#endif

#include "support/StringConvert.h"
#include "support/TextUtils.h"

SystemInfo theSystemInfo;

namespace {
// Has to stay below theSystemInfo: objects in one source file are constructed in order of
// definition, and Init writes into that object. Static initialisers in other source files have no
// such guarantee and may see the fields still unfilled.
struct SystemInfoInitialiser {
    SystemInfoInitialiser() { theSystemInfo.Init(); }
} systemInfoInitialiser;

#ifndef TREVOLT_HAS_CPUID
// The value of "key : value" lines of /proc/cpuinfo, first processor.
std::string CpuinfoField(const char* key) {
    // Returns the first match, hence the first processor's value. Lines without a colon, such as
    // the blank ones between processors, are skipped, and a missing key gives an empty string.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        // The whole trimmed name is compared, so that "model" does not match the "model name"
        // line.
        if (name == key) {
            std::size_t start = line.find_first_not_of(" \t", colon + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}
#endif

// A file that cannot be opened yields no lines, so the loop simply goes on to the second path. The
// result is empty when neither file has the entry.
std::string OsReleasePrettyName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test. The 12 below is the length of that prefix.
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}
}  // namespace

SystemInfo::SystemInfo() = default;

void SystemInfo::Init() {
    InitCpu();
    MeasureClock();
    struct utsname names;
    if (uname(&names) == 0) kernelName = Utf8ToWide(std::string(names.sysname) + " " + names.release);
    osName = Utf8ToWide(OsReleasePrettyName());
    qtVersion = ParseVersion(qVersion());
    zlibVersion = ParseVersion(::zlibVersion());
}

void SystemInfo::InitCpu() {
#ifdef TREVOLT_HAS_CPUID
    // Every x86-64 processor has CPUID; there is no flags-register test to make.
    hasCpuid = true;
    unsigned a, b, c, d;
    __cpuid(0, a, b, c, d);
    highestFunction = a;
    // CPUID returns the twelve vendor letters in the register order EBX, EDX, ECX, so d is copied
    // before c. Changing the order would break every vendor comparison in GetCPUDescription.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    vendor[12] = 0;
    if (highestFunction >= 1) {
        __cpuid(1, a, b, c, d);
        signature = a;
        brandApic = b;
        extendedFeaturesLow = c;
        features = d;
    }
    // This leaf reports the highest extended leaf, which must be known before 0x80000001 is read.
    // If that leaf is absent, the extended fields keep their zeros.
    __cpuid(0x80000000u, a, b, c, d);
    if (a >= 0x80000001u) {
        __cpuid(0x80000001u, a, b, c, d);
        extendedSignature = a;
        extendedFeatures = d;
    }
#else
    std::string id = CpuinfoField("vendor_id");
    if (id.empty()) id = CpuinfoField("CPU implementer");
    // vendor has 13 bytes and starts zeroed, so copying at most 12 keeps the terminator even when
    // the text is longer.
    std::strncpy(vendor, id.c_str(), 12);
    // Base 0 accepts both decimal and 0x-prefixed text, and a missing field reads as 0.
    cpuinfoFamily = DWORD(std::strtoul(CpuinfoField("cpu family").c_str(), nullptr, 0));
    cpuinfoModel = DWORD(std::strtoul(CpuinfoField("model").c_str(), nullptr, 0));
#endif
}

void SystemInfo::MeasureClock() {
    clockMHz = 0;
#ifdef TREVOLT_HAS_CPUID
    if (!(features & 0x10)) return;  // no time-stamp counter
    // Both counters run while this thread sleeps, so a short sleep measures as well as a
    // busy loop without holding a core; 20 ms keep the error far below the 3 digits shown.
    using Clock = std::chrono::steady_clock;
    unsigned a, b, c, d;
    auto t0 = Clock::now();
    // CPUID serialises execution: earlier instructions finish before the counter is read. Its
    // results are discarded. Both samples take the steady clock first and then do the same work,
    // so that cost largely cancels out.
    __cpuid(0, a, b, c, d);
    unsigned long long s0 = __rdtsc();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto t1 = Clock::now();
    __cpuid(0, a, b, c, d);
    unsigned long long s1 = __rdtsc();
    double microseconds = std::chrono::duration<double, std::micro>(t1 - t0).count();
    // Ticks per microsecond equal MHz: 60,000,000 ticks in 20,000 microseconds give 3000. The cast
    // drops the fraction.
    if (microseconds > 0) clockMHz = DWORD(double(s1 - s0) / microseconds);
#else
    double mhz = std::strtod(CpuinfoField("cpu MHz").c_str(), nullptr);
    clockMHz = mhz > 0 ? DWORD(mhz) : 0;
#endif
}

// The extended family is added only when the base field is 15. Signature 0x00A20F12 has base 15
// and extended 10, which gives family 25.
DWORD SystemInfo::GetFamily() const {
    if (!hasCpuid) return cpuinfoFamily;
    DWORD family = (signature >> 8) & 15;
    return family == 15 ? family + ((signature >> 20) & 0xFF) : family;
}

// For families 6 and 15 the extended field supplies the upper four bits of the model. Signature
// 0x000906EA has family 6, model 14 and extended model 9, giving 0x9E, or 158.
DWORD SystemInfo::GetModel() const {
    if (!hasCpuid) return cpuinfoModel;
    DWORD family = (signature >> 8) & 15;
    DWORD model = (signature >> 4) & 15;
    return family == 6 || family == 15 ? model | (((signature >> 16) & 15) << 4) : model;
}

std::wstring SystemInfo::GetWindowsName() const {
    std::wstring name = osName;
    if (!kernelName.empty()) name += (name.empty() ? L"" : L", ") + kernelName;
    return name;
}

std::wstring SystemInfo::GetCPUDescription() const {
    struct {
        const char* id;
        const char* name;
    } static const vendors[] = {{"GenuineIntel", "Intel"},  {"AuthenticAMD", "AMD"},
                                {"CyrixInstead", "VIA"},    {"CentaurHauls", "VIA"},
                                {"NexGenDriven", "NexGen"}, {"GenuineTMx86", "Transmeta"},
                                {"RISERISERISE", "Rise"},   {"UMC UMC UMC ", "UMC"}};
    std::string text = "Unknown";
    for (const auto& v : vendors)
        if (std::strcmp(vendor, v.id) == 0) text = v.name;

    // Without CPUID the signature stays 0, so no family test below matches and the text holds just
    // the vendor and, if known, the clock.
    unsigned f = (signature >> 8) & 15, m = (signature >> 4) & 15;
    if (std::strcmp(vendor, "GenuineIntel") == 0) {
        if (f == 4) text += " 486";
        if (f == 5) text += " Pentium";
        if (f == 6) {
            text += " Pentium";
            text += m <= 2 ? " Pro" : m <= 6 ? " II" : m <= 11 ? " III" : m <= 14 ? " M" : " Core 2 Duo";
        }
        if (f == 15) text += " Pentium 4";
    } else if (std::strcmp(vendor, "AuthenticAMD") == 0) {
        if (f == 4) text += " 486";
        if (f == 5) text += m <= 3 ? " K5" : " K6";
        if (f == 6) text += m == 3 || m == 7 ? " Duron" : " Athlon";
    } else if (std::strcmp(vendor, "CyrixInstead") == 0) {
        if (f == 4) text += " MediaGX";
        if (f == 5) text += m == 2 ? " 6x86" : " MediaGX MMX Enhanced";
        if (f == 6) text += m == 0 || m == 5 ? " M2" : m == 6 ? " WinChip C5A" : m == 7 ? " WinChip C5B" : "";
    }
    if (clockMHz != 0) {
        text += " @ ";
        char number[32];
        // Exactly 1000 still prints as "1000 MHz". Above that, three significant digits are kept,
        // so 3593 becomes "3.59 GHz".
        if (clockMHz <= 1000)
            std::snprintf(number, sizeof number, "%u MHz", unsigned(clockMHz));
        else
            std::snprintf(number, sizeof number, "%.3g GHz", clockMHz / 1000.0);
        text += number;
    }
    return ToWide(text);
}

std::wstring FormatDllVersion(const DLLVERSIONINFO& version) {
    std::wstring text;
    AppendDecimal(text, int(version.dwMajorVersion)) += L".";
    AppendDecimal(text, int(version.dwMinorVersion)) += L".";
    AppendDecimal(text, int(version.dwBuildNumber)) += L".";
    return AppendDecimal(text, int(version.dwPlatformID));
}

// Reading stops at the first part without digits or without a dot after it, leaving the rest 0:
// "6.4" gives 6, 4, 0. A fourth number is ignored, and a null text counts as empty.
DLLVERSIONINFO ParseVersion(const char* text) {
    DLLVERSIONINFO version;
    DWORD* parts[] = {&version.dwMajorVersion, &version.dwMinorVersion, &version.dwBuildNumber};
    const char* p = text ? text : "";
    for (DWORD* part : parts) {
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 10);
        if (end == p) break;
        *part = DWORD(v);
        if (*end != '.') break;
        p = end + 1;
    }
    return version;
}

bool IsRebootPending() {
    return access("/run/reboot-required", F_OK) == 0;
}
