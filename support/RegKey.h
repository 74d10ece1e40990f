#pragma once
// Registry keys over the per-user settings store (platform/registry). HKEY_CURRENT_USER
// keys under "Software\<company>\<program>" live in that program's settings file, other
// per-user keys in the company-wide one; HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT are empty
// and read-only here.
//
// Every failure throws win32::SystemError with the prefix of the call it stands for
// ("RegOpenKeyEx: ", "RegCreateKeyEx: ", "RegQueryValueEx: ", "RegSetValueEx: ",
// "RegDeleteValue: ") and an errno code (ENOENT is the registry's "file not found").
// Absent values are no failure: queries return false and deletion succeeds. A query that
// returns false leaves its target unchanged.

#include <memory>
#include <string>
#include <vector>

#include "platform/registry/SettingsStore.h"
#include "platform/Win32Types.h"

// An open key: its root, its path below the root and the access it was opened with.
struct RegKeyObject;
using HKEY = RegKeyObject*;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;
extern const HKEY HKEY_CLASSES_ROOT;

using registry::REG_BINARY;
using registry::REG_DWORD;
using registry::REG_EXPAND_SZ;
using registry::REG_MULTI_SZ;
using registry::REG_NONE;
using registry::REG_SZ;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;

class RegKey {
  public:
    // Takes ownership of an open key (may be null); the predefined roots are never closed.
    explicit RegKey(HKEY key = nullptr) : key_(key) {}
    virtual ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    operator HKEY() const { return key_; }  // NOLINT: a parent for Open and Create
    bool IsOpen() const { return key_ != nullptr; }
    void Close();

    // Each first closes a key this object holds.
    void Open(HKEY parent, const std::wstring& subkey);             // read access
    void Create(HKEY parent, const std::wstring& subkey);           // write access
    void CreateReadWrite(HKEY parent, const std::wstring& subkey);  // both

    // A DWORD value stored with a size other than 4 bytes reads as absent.
    bool QueryDWORD(const std::wstring& name, DWORD& value) const;
    // REG_SZ only; the text up to its first NUL (a terminator need not be stored).
    bool QueryString(const std::wstring& name, std::wstring& value) const;
    // REG_MULTI_SZ (the strings up to the first empty one) or REG_SZ (one string).
    bool QueryStringList(const std::wstring& name, std::vector<std::wstring>& value) const;
    bool QueryBinary(const std::wstring& name, std::vector<BYTE>& value) const;

    void SetDWORD(const std::wstring& name, DWORD value);
    // Stored as UTF-16 without a terminator (2 bytes per UTF-16 unit).
    void SetString(const std::wstring& name, const std::wstring& value);
    void SetBinary(const std::wstring& name, const std::vector<BYTE>& value);
    void DeleteValue(const std::wstring& name);

  private:
    void OpenKey(HKEY parent, const std::wstring& subkey, DWORD access, bool create, const char* prefix);
    // False when the value is absent, of another type or empty.
    bool Query(const std::wstring& name, std::initializer_list<DWORD> types, registry::Value& value) const;
    void Set(const std::wstring& name, const registry::Value& value);

    HKEY key_ = nullptr;
};
