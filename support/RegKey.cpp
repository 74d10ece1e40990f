/*
 * Turns registry-style calls into reads and writes of per-user settings files. A key is only a
 * record of root, path and access: each value operation finds its store anew from the path through
 * StoreFor. OpenKey checks and normalises the path once, and Query, Set and DeleteValue rely on
 * that form. The typed methods convert between C++ values and stored bytes around Query and Set.
 * Errors leave through Fail as exceptions.
 */
#include "support/RegKey.h"

#include <cerrno>
#include <cwctype>

#include "platform/ByteOrder.h"
#include "platform/Win32Error.h"
#include "support/Exceptions.h"
#include "support/StringConvert.h"

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

struct RegKeyObject {
    RegRoot root;
    std::wstring path;  // below the root, parts joined by single backslashes
    DWORD access;
    bool predefined;
};

namespace {

RegKeyObject currentUser{RegRoot::CurrentUser, L"", KEY_READ | KEY_WRITE, true};
RegKeyObject localMachine{RegRoot::LocalMachine, L"", KEY_READ, true};
RegKeyObject classesRoot{RegRoot::ClassesRoot, L"", KEY_READ, true};

// Splits at backslashes and drops empty parts, so \Software\\A gives Software and A.
std::vector<std::wstring> Parts(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t end = path.find(L'\\', i);
        if (end == std::wstring::npos) end = path.size();
        if (end > i) parts.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

// Compares without regard to case, as registry key names are.
bool SameText(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
    return true;
}

// The file that holds a per-user key, and whether the key always exists (the levels above
// a program's own key).
registry::Store StoreFor(const std::vector<std::wstring>& parts, bool& alwaysThere) {
    bool software = !parts.empty() && SameText(parts[0], L"Software");
    // The root, Software and Software\A exist without being created. Software\A\B has three parts
    // and so must be created; it and the keys below it share the file chosen by A and B.
    alwaysThere = parts.empty() || (software && parts.size() < 3);
    if (software && parts.size() >= 3)
        return registry::Store(registry::SettingsFolder(parts[1], parts[2]) + "/settings.ini");
    // Keys outside Software, and those with fewer than three parts, share this one file.
    return registry::Store(registry::SettingsFolder(L"Quorvane", L"") + "/settings.ini");
}

std::wstring Join(const std::vector<std::wstring>& parts) {
    std::wstring path;
    for (const std::wstring& part : parts) path += (path.empty() ? L"" : L"\\") + part;
    return path;
}

[[noreturn]] void Fail(const char* prefix, int code) {
    // The last error carries the same code as the exception.
    SetLastError(DWORD(code));
    throw win32::SystemError(prefix, DWORD(code));
}

}  // namespace

const HKEY HKEY_CURRENT_USER = &currentUser;
const HKEY HKEY_LOCAL_MACHINE = &localMachine;
const HKEY HKEY_CLASSES_ROOT = &classesRoot;

RegKey::~RegKey() {
    Close();
}

void RegKey::Close() {
    // Objects made by OpenKey are on the heap and owned here; the predefined roots are static and
    // must not be deleted.
    if (key_ && !key_->predefined) delete key_;
    key_ = nullptr;
}

void RegKey::Open(HKEY parent, const std::wstring& subkey) {
    OpenKey(parent, subkey, KEY_READ, false, "RegOpenKeyEx: ");
}

void RegKey::Create(HKEY parent, const std::wstring& subkey) {
    // KEY_WRITE lacks the query bit (0x20006 & 0x0001 is 0), so a query on this key throws EACCES;
    // CreateReadWrite adds the bit.
    OpenKey(parent, subkey, KEY_WRITE, true, "RegCreateKeyEx: ");
}

void RegKey::CreateReadWrite(HKEY parent, const std::wstring& subkey) {
    OpenKey(parent, subkey, KEY_WRITE | KEY_QUERY_VALUE, true, "RegCreateKeyEx: ");
}

// Sets key_ as the last step, so the object is left closed when a check or the store fails. Only
// the parent's root and path count: its access is neither checked nor inherited.
void RegKey::OpenKey(HKEY parent, const std::wstring& subkey, DWORD access, bool create, const char* prefix) {
    Close();
    if (!parent) Fail(prefix, EBADF);
    // Splitting and joining again removes leading, doubled and trailing backslashes, so an empty
    // subkey gives the parent's own path.
    std::vector<std::wstring> parts = Parts(parent->path + L"\\" + subkey);
    // This comes before StoreFor passes parts on to SettingsFolder. Only whole parts are compared,
    // so a name such as a.b is accepted.
    for (const std::wstring& part : parts)
        if (part == L"." || part == L"..") Fail(prefix, EINVAL);
    std::wstring path = Join(parts);
    if (parent->root == RegRoot::CurrentUser) {
        bool alwaysThere = false;
        registry::Store store = StoreFor(parts, alwaysThere);
        if (!alwaysThere) {
            if (create) {
                if (int error = store.CreateKey(path)) Fail(prefix, error);
            } else if (!store.KeyExists(path)) {
                Fail(prefix, ENOENT);
            }
        }
    } else if (!parts.empty()) {
        // The machine-wide roots hold nothing here and take no changes.
        Fail(prefix, create ? EACCES : ENOENT);
    }
    key_ = new RegKeyObject{parent->root, path, access, false};
}

// value may be filled even when the result is false, so the callers read into a local value and
// touch their own target only on success.
bool RegKey::Query(const std::wstring& name, std::initializer_list<DWORD> types,
                   registry::Value& value) const {
    if (!key_) Fail("RegQueryValueEx: ", EBADF);
    if (!(key_->access & KEY_QUERY_VALUE)) Fail("RegQueryValueEx: ", EACCES);
    // The other roots hold no values, so every name is absent there.
    if (key_->root != RegRoot::CurrentUser) return false;
    bool alwaysThere = false;
    registry::Store store = StoreFor(Parts(key_->path), alwaysThere);
    int error = store.GetValue(key_->path, name, value);
    // Only a missing value becomes false; other errors throw.
    if (error == ENOENT) return false;
    if (error) Fail("RegQueryValueEx: ", error);
    bool wanted = false;
    for (DWORD type : types) wanted = wanted || value.type == type;
    return wanted && !value.data.empty();
}

void RegKey::Set(const std::wstring& name, const registry::Value& value) {
    if (!key_) Fail("RegSetValueEx: ", EBADF);
    if (!(key_->access & KEY_SET_VALUE) || key_->root != RegRoot::CurrentUser)
        Fail("RegSetValueEx: ", EACCES);
    // Values on the root itself are not kept.
    if (key_->path.empty()) Fail("RegSetValueEx: ", EINVAL);
    bool alwaysThere = false;
    registry::Store store = StoreFor(Parts(key_->path), alwaysThere);
    if (int error = store.SetValue(key_->path, name, value)) Fail("RegSetValueEx: ", error);
}

namespace {
std::wstring FromUtf16Bytes(const std::vector<BYTE>& data) {
    // Rounds up for an odd byte count. Even offsets fill the low byte of a unit and odd ones the
    // high byte, so the bytes 41 00 42 give "AB", the last high byte staying zero.
    std::u16string units(data.size() / 2 + data.size() % 2, u'\0');
    for (std::size_t i = 0; i < data.size(); ++i) units[i / 2] |= char16_t(data[i]) << (8 * (i % 2));
    return Utf16ToWide(units);
}
}  // namespace

bool RegKey::QueryDWORD(const std::wstring& name, DWORD& value) const {
    registry::Value v;
    // The size test also keeps LoadLE32 within the data.
    if (!Query(name, {REG_DWORD}, v) || v.data.size() != 4) return false;
    value = byteorder::LoadLE32(v.data.data());
    return true;
}

bool RegKey::QueryString(const std::wstring& name, std::wstring& value) const {
    registry::Value v;
    if (!Query(name, {REG_SZ}, v)) return false;
    std::wstring text = FromUtf16Bytes(v.data);
    // Without a NUL find returns npos, and substr then takes the whole text.
    value = text.substr(0, text.find(L'\0'));
    return true;
}

bool RegKey::QueryStringList(const std::wstring& name, std::vector<std::wstring>& value) const {
    registry::Value v;
    if (!Query(name, {REG_MULTI_SZ, REG_SZ}, v)) return false;
    // The added NUL makes every find below succeed, even when the data has no terminator: "a",
    // NUL, "b" gives two strings. An empty string ends the list, which covers a stored double NUL.
    std::wstring text = FromUtf16Bytes(v.data) + L'\0';
    value.clear();
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = text.find(L'\0', i);
        if (end == i) break;
        value.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return true;
}

bool RegKey::QueryBinary(const std::wstring& name, std::vector<BYTE>& value) const {
    registry::Value v;
    if (!Query(name, {REG_BINARY}, v)) return false;
    value = std::move(v.data);
    return true;
}

void RegKey::SetDWORD(const std::wstring& name, DWORD value) {
    registry::Value v{REG_DWORD, {}};
    byteorder::AppendLE32(v.data, value);
    Set(name, v);
}

void RegKey::SetString(const std::wstring& name, const std::wstring& value) {
    std::u16string units = WideToUtf16(value);
    registry::Value v{REG_SZ, {}};
    // Low byte first, the order FromUtf16Bytes reads.
    for (char16_t u : units) byteorder::AppendLE16(v.data, u);
    Set(name, v);
}

void RegKey::SetBinary(const std::wstring& name, const std::vector<BYTE>& value) {
    Set(name, {REG_BINARY, value});
}

void RegKey::DeleteValue(const std::wstring& name) {
    if (!key_) Fail("RegDeleteValue: ", EBADF);
    // Deleting needs the same access bit and root as Set.
    if (!(key_->access & KEY_SET_VALUE) || key_->root != RegRoot::CurrentUser)
        Fail("RegDeleteValue: ", EACCES);
    bool alwaysThere = false;
    registry::Store store = StoreFor(Parts(key_->path), alwaysThere);
    if (int error = store.DeleteValue(key_->path, name)) Fail("RegDeleteValue: ", error);
}
