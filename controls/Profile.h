#pragma once
// The class library's profile functions: the program's small settings as values under the
// current user's key "Software\<company>\<application>\<section>" of the settings store.
// SetRegistryKey names that key once at start-up; until then (and for values that cannot
// be read) the getters give their defaults and the writers report failure, as the class
// library does. Failures never throw.

#include <string>
#include <vector>

#include "platform/wintypes.h"

// "Software\<company>\<application>" from now on.
void SetRegistryKey(const std::wstring& company, const std::wstring& application);
// The program's key below HKEY_CURRENT_USER; empty before SetRegistryKey.
std::wstring GetProgramRegistryKey();

// A DWORD value read as an integer; the default when absent or unreadable.
UINT GetProfileInt(const std::wstring& section, const std::wstring& entry, int defaultValue);
bool WriteProfileInt(const std::wstring& section, const std::wstring& entry, int value);
// A string value; the default when absent or unreadable.
std::wstring GetProfileString(const std::wstring& section, const std::wstring& entry,
                              const std::wstring& defaultValue = {});
bool WriteProfileString(const std::wstring& section, const std::wstring& entry, const std::wstring& value);
// A binary value; false, `value` unchanged, when absent or unreadable.
bool GetProfileBinary(const std::wstring& section, const std::wstring& entry, std::vector<BYTE>& value);
bool WriteProfileBinary(const std::wstring& section, const std::wstring& entry, const std::vector<BYTE>& value);
