#pragma once
// Loading the settings at start-up and saving them at exit: the settings record as the
// compressed archive "ProgramState" (the default value of that key under the program's
// settings key), and the profile values "Build", "SetupLetter" and "Setup" of
// "Program Options". The program's key must be set (SetRegistryKey) first.

#include <string>

#include "app/TrevoltData.h"
#include "platform/wintypes.h"

struct ProgramOptions {
    int setupNumber = 0;        // the setup letter's distance from 'A', else "Setup"
    DWORD storedBuild = 0;      // the build that last saved the state
    bool stateRefused = false;  // written by a newer build: not read, and not replaced
};

// Reads the options and the record. A record written by a newer build than `runningBuild`
// is not read; it, and a missing, unreadable or damaged record, leave the data Reset.
ProgramOptions LoadProgramOptions(TrevoltData& data, DWORD runningBuild);

enum class SaveOutcome { kSaved, kSavedToFallbackFile, kFailed };

// Writes "Build" and the record (an RCZ blob with its checksum), then adds this run to the
// picture cache's statistics under "Statistics". When the settings store
// cannot take them the record goes, uncompressed, to the file "RegFail.dat" in
// `fallbackFolder` (created when missing, owner-only access, written whole or not at all)
// and the user is told; when that fails too the user is told so. Never throws.
SaveOutcome SaveProgramState(const TrevoltData& data, DWORD runningBuild, const std::wstring& fallbackFolder);

// The folder for the fallback file: the program's own settings folder.
std::wstring ProgramSettingsFolder(const std::wstring& company, const std::wstring& program);

inline constexpr const wchar_t* kProgramStateKey = L"ProgramState";
inline constexpr const wchar_t* kStatisticsKey = L"Statistics";
inline constexpr const wchar_t* kProgramOptionsSection = L"Program Options";
inline constexpr const char* kFallbackFileName = "RegFail.dat";
