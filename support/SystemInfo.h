#pragma once
// The machine description made once at start-up for the detailed error report: the
// processor (vendor, signature, feature words, clock), the operating system, the versions
// of the libraries that matter here (Qt, zlib) and the mouse-wheel setting.
//
// On x86 the processor words come from CPUID; elsewhere vendor, family and model come
// from /proc/cpuinfo and the feature words stay 0.

#include <string>

#include "platform/Win32Types.h"

// A library's version: size 20, major, minor, build, platform.
struct DLLVERSIONINFO {
    DWORD cbSize = 20;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformID = 0;
};

class SystemInfo {
  public:
    SystemInfo();
    // Fills everything; measures the clock over about 20 ms.
    void Init();

    // The system is later than XP in every respect the dialogs ask about.
    bool IsWindowsXPOrLater() const { return true; }
    // The operating system: its name and version from /etc/os-release, then the kernel's
    // name and release from uname, e.g. "Debian GNU/Linux 12 (bookworm), Linux 6.1.0".
    std::wstring GetWindowsName() const;
    // Vendor, model name for the processors the table knows, and the clock.
    std::wstring GetCPUDescription() const;

    // The family and model as /proc/cpuinfo shows them (extended fields added).
    DWORD GetFamily() const;
    DWORD GetModel() const;
    const char* GetVendor() const { return vendor; }

    // The version of Qt and zlib as loaded, in place of the shell libraries.
    DLLVERSIONINFO qtVersion;
    DLLVERSIONINFO zlibVersion;
    std::wstring osName;      // PRETTY_NAME of /etc/os-release, empty when absent
    std::wstring kernelName;  // uname: system name and release
    // Lines per wheel notch: the usual 3 until the application, once it has a GUI, reads
    // the desktop's setting with ReadDesktopSettings (support/gui/DesktopSettings.h).
    DWORD wheelScrollLines = 3;

    // Processor part (zero before Init).
    DWORD highestFunction = 0;
    bool hasCpuid = false;
    char vendor[13] = {};
    DWORD signature = 0;
    DWORD brandApic = 0;
    DWORD features = 0;
    DWORD extendedFeaturesLow = 0;
    DWORD extendedSignature = 0;
    DWORD extendedFeatures = 0;
    DWORD clockMHz = 0;
    // Family and model read from /proc/cpuinfo where there is no CPUID.
    DWORD cpuinfoFamily = 0;
    DWORD cpuinfoModel = 0;

  private:
    void InitCpu();
    void MeasureClock();
};

// The program-wide instance, filled before the application starts.
extern SystemInfo theSystemInfo;

// "major.minor.build.platform".
std::wstring FormatDllVersion(const DLLVERSIONINFO& version);
// The version text "6.4.2" or "1.2.13" as a version record (missing numbers are 0).
DLLVERSIONINFO ParseVersion(const char* text);
// True when the system asks for a restart to finish an update (/run/reboot-required).
bool IsRebootPending();
