/*
 * Moves the settings record between a TrevoltData and the settings store. Loading compares build
 * numbers first and reads the record only if it is not from a newer build; any standard exception
 * on the way ends in default data. Saving turns the record into bytes in memory, stores them
 * compressed, and on an exception writes the same bytes uncompressed to a file.
 */
#include "app/ProgramState.h"

#include <exception>

#include "app/PrivateFile.h"
#include "controls/Profile.h"
#include "moviebuilder/render/BitmapCacheStatistics.h"
#include "platform/registry/SettingsStore.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"
#include "support/RegKey.h"
#include "support/VArchive.h"
#include "support/ZLib.h"

namespace {

std::vector<BYTE> StoredBytes(const TrevoltData& data) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    data.Store(ar);
    return file.Detach();
}

std::wstring StateKey() {
    return GetProgramRegistryKey() + L"\\" + kProgramStateKey;
}

}  // namespace

ProgramOptions LoadProgramOptions(TrevoltData& data, DWORD runningBuild) {
    ProgramOptions options;
    const std::wstring letter = GetProfileString(kProgramOptionsSection, L"SetupLetter");
    // Only the first character counts: "C" gives 2. Without a letter the number in "Setup" is
    // used, or 0.
    options.setupNumber = !letter.empty() ? int(letter[0]) - int(L'A')
                                          : int(GetProfileInt(kProgramOptionsSection, L"Setup", 0));
    options.storedBuild = GetProfileInt(kProgramOptionsSection, L"Build", 0);
    // An absent "Build" reads as 0 and so refuses nothing; a stored 120 stops a running 100, while
    // equal builds go on to the load.
    if (runningBuild < options.storedBuild) {
        data.Reset();
        options.stateRefused = true;
        return options;
    }
    try {
        RegKey key;
        key.Open(HKEY_CURRENT_USER, StateKey());
        RegArchive archive(key, CArchive::load, L"");
        // A throw from here may leave the data half read, which is why the handler resets it.
        data.Load(archive.GetArchive());
    } catch (const std::exception&) {
        // Missing, unreadable or damaged: the defaults, silently.
        data.Reset();
    }
    return options;
}

// The stateRefused result of loading is not looked at here, so keeping a newer build's record is
// up to the caller.
SaveOutcome SaveProgramState(const TrevoltData& data, DWORD runningBuild,
                             const std::wstring& fallbackFolder) {
    std::vector<BYTE> raw;
    try {
        raw = StoredBytes(data);
        WriteProfileInt(kProgramOptionsSection, L"Build", int(runningBuild));
        std::vector<BYTE> blob;
        if (!ZLib::Compress(raw, blob, true)) throw CArchiveException(CArchiveException::genericException);
        RegKey key;
        key.Create(HKEY_CURRENT_USER, StateKey());
        key.SetBinary(L"", blob);
        RegKey statistics;
        statistics.CreateReadWrite(HKEY_CURRENT_USER, GetProgramRegistryKey() + L"\\" + kStatisticsKey);
        UpdateBitmapCacheStatistics(statistics);
        return SaveOutcome::kSaved;
    } catch (const std::exception&) {
        // The settings store cannot take it: keep the record in a file of its own.
    }
    try {
        // The bytes are still here when a later step failed; they are empty if storing itself
        // threw, and then it is tried once more.
        if (raw.empty()) raw = StoredBytes(data);
        WritePrivateFile(NativePath(fallbackFolder) + "/" + kFallbackFileName, raw);
        MessageBoxF(MB_ICONWARNING,
                    L"An error occurred saving the program state to the registry\n"
                    L"The program state has been saved to a temporary file.");
        return SaveOutcome::kSavedToFallbackFile;
    } catch (const std::exception&) {
        MessageBoxF(MB_ICONWARNING, L"An error occurred saving the program state to the registry");
        return SaveOutcome::kFailed;
    }
}

std::wstring ProgramSettingsFolder(const std::wstring& company, const std::wstring& program) {
    return FromNativePath(registry::SettingsFolder(company, program));
}
