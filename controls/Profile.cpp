/*
 * Reads and writes single settings through RegKey, under a key path built from one shared program
 * key and the caller's section. SetRegistryKey must run first, because the getters and writers
 * test that key for emptiness before they touch the store. Past that test each call works on a
 * RegKey of its own and turns a standard exception into its default or false.
 */
#include "controls/Profile.h"

#include <exception>

#include "support/RegKey.h"

namespace {
std::wstring& ProgramKey() {
    static std::wstring key;
    return key;
}

// With company "Co" and application "App", section "Ask" gives "Software\Co\App\Ask".
std::wstring SectionKey(const std::wstring& section) {
    return ProgramKey() + L"\\" + section;
}
}  // namespace

void SetRegistryKey(const std::wstring& company, const std::wstring& application) {
    ProgramKey() = L"Software\\" + company + L"\\" + application;
}

std::wstring GetProgramRegistryKey() {
    return ProgramKey();
}

UINT GetProfileInt(const std::wstring& section, const std::wstring& entry, int defaultValue) {
    // A negative default wraps in the unsigned result: -1 comes back as 4294967295, and a caller
    // storing it in an int gets -1 again. WriteProfileInt stores negative numbers by the same
    // conversion.
    if (ProgramKey().empty()) return UINT(defaultValue);
    try {
        RegKey key;
        key.Open(HKEY_CURRENT_USER, SectionKey(section));
        DWORD value = 0;
        if (key.QueryDWORD(entry, value)) return value;
    } catch (const std::exception&) {
        // A missing key reads as the default, like any other failure.
    }
    return UINT(defaultValue);
}

bool WriteProfileInt(const std::wstring& section, const std::wstring& entry, int value) {
    if (ProgramKey().empty()) return false;
    try {
        RegKey key;
        key.Create(HKEY_CURRENT_USER, SectionKey(section));
        key.SetDWORD(entry, DWORD(value));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::wstring GetProfileString(const std::wstring& section, const std::wstring& entry,
                              const std::wstring& defaultValue) {
    if (ProgramKey().empty()) return defaultValue;
    try {
        RegKey key;
        key.Open(HKEY_CURRENT_USER, SectionKey(section));
        std::wstring value;
        // The default is used only when QueryString reports false or something throws, so whatever
        // it reads successfully is returned as it is.
        if (key.QueryString(entry, value)) return value;
    } catch (const std::exception&) {
    }
    return defaultValue;
}

bool WriteProfileString(const std::wstring& section, const std::wstring& entry, const std::wstring& value) {
    if (ProgramKey().empty()) return false;
    try {
        RegKey key;
        key.Create(HKEY_CURRENT_USER, SectionKey(section));
        key.SetString(entry, value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GetProfileBinary(const std::wstring& section, const std::wstring& entry, std::vector<BYTE>& value) {
    if (ProgramKey().empty()) return false;
    try {
        RegKey key;
        key.Open(HKEY_CURRENT_USER, SectionKey(section));
        // Read into a local first, so that the caller's vector stays unchanged even if the query
        // fails or throws halfway.
        std::vector<BYTE> read;
        if (!key.QueryBinary(entry, read)) return false;
        value = std::move(read);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteProfileBinary(const std::wstring& section, const std::wstring& entry, const std::vector<BYTE>& value) {
    if (ProgramKey().empty()) return false;
    try {
        RegKey key;
        key.Create(HKEY_CURRENT_USER, SectionKey(section));
        key.SetBinary(entry, value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
