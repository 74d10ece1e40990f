#pragma once
// The per-user settings store that stands in for the registry: keys (paths of names joined
// by backslashes, compared without regard to case) holding typed values (the registry's
// value types, kept as their raw bytes).
//
// One store is one text file, INI-like and readable:
//
//   [Software\Quorvane\Trevolt\Program Options]
//   "Width"=dword:00000280
//   "Title"=sz:"Summer \"2026\""
//   "State"=hex(3):5a,da,00,00
//
// Every query reads the file afresh and every change is made under an advisory lock on a
// lock file beside it: read, change, write a temporary file, sync, rename over the file.
// So changes from several processes merge value by value, and a writer that dies before
// the rename leaves the previous file whole. A damaged or unreadable file reads as empty
// (its keys absent); it is replaced only by the next successful change.
//
// Failures are reported as errno values (0 = success; ENOENT = key or value absent).

#include <map>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

namespace registry {

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    friend bool operator==(const Value&, const Value&) = default;
};

// The keys of one file, in memory. Key paths and value names keep the case they were
// first written with and are found without regard to case.
class KeyTable {
  public:
    bool HasKey(const std::wstring& key) const;
    // Creates the key and its parents; true when something was added.
    bool AddKey(const std::wstring& key);
    const Value* Find(const std::wstring& key, const std::wstring& name) const;
    void Set(const std::wstring& key, const std::wstring& name, const Value& value);
    // True when the value existed.
    bool Erase(const std::wstring& key, const std::wstring& name);

    std::string Serialise() const;
    // False (table left empty) when the text is not a store file.
    bool Parse(const std::string& text);

  private:
    struct Named {
        std::wstring name;
        Value value;
    };
    struct Key {
        std::wstring path;
        std::map<std::wstring, Named> values;  // by folded name
    };
    std::map<std::wstring, Key> keys_;  // by folded path
};

class Store {
  public:
    // The file need not exist; its folder is made on the first change.
    explicit Store(std::string filePath) : path_(std::move(filePath)) {}
    const std::string& FilePath() const { return path_; }

    bool KeyExists(const std::wstring& key) const;
    int CreateKey(const std::wstring& key);
    int GetValue(const std::wstring& key, const std::wstring& name, Value& value) const;
    // The key is created when missing.
    int SetValue(const std::wstring& key, const std::wstring& name, const Value& value);
    // Absent values are no error.
    int DeleteValue(const std::wstring& key, const std::wstring& name);

    // Test hook: called after the temporary file is written and before it is renamed.
    static void SetBeforeRenameHook(void (*hook)());

  private:
    KeyTable Load() const;
    template <class Change>
    int Modify(Change change);

    std::string path_;
};

// The folder for a program's settings: $XDG_CONFIG_HOME (else ~/.config) / company /
// program (company alone for an empty program). An existing folder whose name differs only
// in case is used, as registry key names ignore case. Names that are not plain file names
// ('/', ".", "..") are made safe.
std::string SettingsFolder(const std::wstring& company, const std::wstring& program);

}  // namespace registry
