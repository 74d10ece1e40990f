/*
 * Keeps typed settings in a text file by parsing it into a KeyTable, working on the table and
 * writing it back. A value travels from raw bytes through FormatValue to one line of text, and
 * returns through ParseValue to the same bytes. Queries go through Load, which takes no lock and
 * treats a file it cannot read as empty. Changes go through Modify, which holds a lock from before
 * the read until after the rename. Lookups use folded, normalised names, while the spelling first
 * given is kept beside them for writing.
 */
#include "platform/registry/SettingsStore.h"

#include "platform/ByteOrder.h"
#include "platform/ReadableFile.h"
#include "platform/Utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cwctype>

namespace registry {

namespace {

// 16 MiB, or 16777216 bytes; a file of exactly this size is still accepted.
constexpr std::size_t MaxFileBytes = 16u << 20;
// One pointer for the whole process, shared by all Store objects; null means that Modify goes
// straight on to the rename.
void (*beforeRenameHook)() = nullptr;

// Makes the map keys under which paths and value names are found. It works character by character,
// so the length never changes, and towlower follows the current C locale, which decides what folds
// outside ASCII.
std::wstring Fold(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) c = wchar_t(std::towlower(wint_t(c)));
    return out;
}

// Key paths without empty parts or stray separators: "a\\b\" -> "a\b".
std::wstring NormalKey(const std::wstring& key) {
    std::wstring out;
    std::size_t i = 0;
    while (i < key.size()) {
        std::size_t end = key.find(L'\\', i);
        if (end == std::wstring::npos) end = key.size();
        // A leading, doubled or trailing backslash gives end == i and adds nothing. A key made
        // only of backslashes therefore becomes empty, a case that CreateKey and Parse test for.
        if (end > i) {
            if (!out.empty()) out += L'\\';
            out.append(key, i, end - i);
        }
        i = end + 1;
    }
    return out;
}

// UTF-8 <-> wide, strict enough that the file round-trips exactly.
using utf8::Append;
bool DecodeUtf8(const std::string& in, std::wstring& out) {
    return utf8::DecodeStrict(in, out);
}
std::string ToUtf8(const std::wstring& text) {
    return utf8::Encode(text);
}

// UTF-16LE bytes as wide text; false for odd sizes and unpaired surrogates.
bool Utf16BytesToWide(const std::vector<BYTE>& data, std::wstring& out) {
    // A false return may leave part of the text in out, so callers must use out only on success.
    // FormatValue then writes the bytes as hex, which keeps data that is not valid text unchanged.
    if (data.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < data.size(); i += 2) {
        const char32_t u = byteorder::LoadLE16(data.data() + i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate needs two more bytes after its own. With two bytes in all and i =
            // 0, 3 >= 2 holds and the text is refused.
            if (i + 3 >= data.size()) return false;
            const char32_t low = byteorder::LoadLE16(data.data() + i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            out += wchar_t(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        } else {
            out += wchar_t(u);
        }
    }
    return true;
}

// The reverse of Utf16BytesToWide; no terminator is added, so the bytes hold just what the text
// holds. U+1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00 and is stored as 3d
// d8 00 de.
std::vector<BYTE> WideToUtf16Bytes(const std::wstring& text) {
    std::vector<BYTE> out;
    auto put = [&](char32_t u) { byteorder::AppendLE16(out, std::uint16_t(u)); };
    for (wchar_t c : text) {
        char32_t u = char32_t(c);
        if (u >= 0x10000) {
            u -= 0x10000;
            put(0xD800 + (u >> 10));
            put(0xDC00 + (u & 0x3FF));
        } else {
            put(u);
        }
    }
    return out;
}

// --- quoting ---

std::string Quote(const std::wstring& text) {
    // Line breaks must be escaped, since Parse cuts the file at each newline before it looks at
    // quotes. Registry strings may also hold zero characters, as terminators or between the items
    // of a multi_sz, and these become \0.
    std::string out = "\"";
    for (wchar_t c : text) {
        switch (c) {
            case L'"':
                out += "\\\"";
                break;
            case L'\\':
                out += "\\\\";
                break;
            case L'\n':
                out += "\\n";
                break;
            case L'\r':
                out += "\\r";
                break;
            case L'\t':
                out += "\\t";
                break;
            case L'\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(c));
                    out += hex;
                } else {
                    Append(out, char32_t(c));
                }
        }
    }
    return out + "\"";
}

// Reads a quoted text at pos; pos ends after the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::wstring& text) {
    if (pos >= line.size() || line[pos] != '"') return false;
    // Escapes are resolved to bytes first and the whole is decoded as UTF-8 at the closing quote,
    // so multi-byte characters pass through the loop byte by byte. Text that ends without a
    // closing quote is refused.
    std::string raw;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return DecodeUtf8(raw, text);
        }
        if (c != '\\') {
            raw += c;
            continue;
        }
        if (++pos >= line.size()) return false;
        switch (line[pos]) {
            case '"':
                raw += '"';
                break;
            case '\\':
                raw += '\\';
                break;
            case 'n':
                raw += '\n';
                break;
            case 'r':
                raw += '\r';
                break;
            case 't':
                raw += '\t';
                break;
            case '0':
                raw += '\0';
                break;
            case 'x': {
                // Here pos is on the x, and both digits must exist. After \x1f is read, pos moves
                // by two to the f and the loop's own step goes past it.
                if (pos + 2 >= line.size()) return false;
                char* end = nullptr;
                std::string hex = line.substr(pos + 1, 2);
                long v = std::strtol(hex.c_str(), &end, 16);
                if (*end) return false;
                raw += char(v);
                pos += 2;
                break;
            }
            default:
                return false;
        }
    }
    return false;
}

std::string HexBytes(const std::vector<BYTE>& data) {
    std::string out;
    // Room for a comma, two digits and the terminator, the longest piece written at a time.
    char hex[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x", data[i]);
        out += hex;
    }
    return out;
}

bool ParseHexBytes(const std::string& text, std::vector<BYTE>& data) {
    data.clear();
    // Empty text is valid and means a value with no bytes, as HexBytes writes it.
    if (text.empty()) return true;
    std::size_t i = 0;
    while (true) {
        if (i + 2 > text.size() || !std::isxdigit((unsigned char)text[i]) ||
            !std::isxdigit((unsigned char)text[i + 1]))
            return false;
        data.push_back(BYTE(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
        i += 2;
        if (i == text.size()) return true;
        if (text[i] != ',') return false;
        // A comma must be followed by another pair: for "5a," i becomes 3, the length test fails
        // and the text is refused. The bytes read before a failure stay in data.
        ++i;
    }
}

// Null marks a type with no quoted form. FormatValue and ParseValue both take their names from
// here, so a type added here must also join the list in ParseValue to be read back.
const char* TextTypeName(DWORD type) {
    switch (type) {
        case REG_SZ:
            return "sz";
        case REG_EXPAND_SZ:
            return "expand_sz";
        case REG_MULTI_SZ:
            return "multi_sz";
        default:
            return nullptr;
    }
}

// Picks the most readable form that loses nothing. A REG_DWORD that is not four bytes long, or a
// string type whose bytes are not valid UTF-16, falls through to the numbered hex form: REG_SZ
// with the single byte 41 becomes hex(1):41.
std::string FormatValue(const Value& value) {
    if (value.type == REG_DWORD && value.data.size() == 4) {
        char text[24];
        const unsigned v = byteorder::LoadLE32(value.data.data());
        std::snprintf(text, sizeof text, "dword:%08x", v);
        return text;
    }
    std::wstring text;
    if (const char* name = TextTypeName(value.type); name && Utf16BytesToWide(value.data, text))
        return std::string(name) + ":" + Quote(text);
    if (value.type == REG_BINARY) return "hex:" + HexBytes(value.data);
    return "hex(" + std::to_string(value.type) + "):" + HexBytes(value.data);
}

bool ParseValue(const std::string& text, Value& value) {
    // Only the first colon divides kind from content, so quoted text may hold colons of its own.
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string kind = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    if (kind == "dword") {
        if (rest.size() != 8) return false;
        // The digits read from the highest byte down, while the data is stored lowest byte first.
        // "00000280" gives 00 00 02 80 here and is turned round to 80 02 00 00. The length check
        // above ensures that each pair yields a byte, so one[0] exists.
        std::vector<BYTE> be;
        for (std::size_t i = 0; i < 8; i += 2) {
            std::vector<BYTE> one;
            if (!ParseHexBytes(rest.substr(i, 2), one)) return false;
            be.push_back(one[0]);
        }
        value.type = REG_DWORD;
        value.data = {be[3], be[2], be[1], be[0]};
        return true;
    }
    for (DWORD type : {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ}) {
        if (kind == TextTypeName(type)) {
            std::size_t pos = 0;
            std::wstring wide;
            // Anything after the closing quote makes the line invalid instead of being dropped
            // silently.
            if (!Unquote(rest, pos, wide) || pos != rest.size()) return false;
            value.type = type;
            value.data = WideToUtf16Bytes(wide);
            return true;
        }
    }
    if (kind == "hex") {
        value.type = REG_BINARY;
        return ParseHexBytes(rest, value.data);
    }
    // The length test demands at least one character between the brackets; "hex(11)" gives type
    // 11. This form carries types that have no name here.
    if (kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')') {
        char* end = nullptr;
        unsigned long type = std::strtoul(kind.c_str() + 4, &end, 10);
        if (*end != ')' || type > 0xFFFFFFFFul) return false;
        value.type = DWORD(type);
        return ParseHexBytes(rest, value.data);
    }
    return false;
}

int ReadWholeFile(const std::string& path, std::string& text) {
    platform::ReadableFile file;
    if (const int error = file.Open(path)) return error;
    // The size is tested before reading to avoid loading a huge file, and again in the loop
    // because the file can grow meanwhile. On an error text may be partly filled, so callers use
    // it only when the result is 0.
    if (file.Size() > MaxFileBytes) return EFBIG;
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(file.Descriptor(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        text.append(buffer, std::size_t(n));
        if (text.size() > MaxFileBytes) return EFBIG;
    }
}

// write may accept fewer bytes than asked, so the loop goes on from done until everything is out.
// A signal before any byte is written just repeats the call.
int WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += std::size_t(n);
    }
    return 0;
}

int MakeFolders(const std::string& folder) {
    if (folder.empty()) return 0;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    std::size_t slash = folder.rfind('/');
    // Parents are made first by recursion. It ends at a folder that exists, at a relative name
    // without a slash, or before the root, where slash is 0.
    if (slash != std::string::npos && slash > 0)
        if (int error = MakeFolders(folder.substr(0, slash))) return error;
    // Another process may make the same folder between the stat and this call, so EEXIST counts as
    // success. The mode gives a new folder to its owner alone.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // "settings.ini" gives "." and "/settings.ini" gives "/", so the result is never empty and can
    // be opened for the sync in Modify.
    return slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
}

}  // namespace

// --- KeyTable ---

bool KeyTable::HasKey(const std::wstring& key) const {
    return keys_.count(Fold(NormalKey(key))) != 0;
}

bool KeyTable::AddKey(const std::wstring& key) {
    std::wstring path = NormalKey(key);
    bool added = false;
    // Adds each prefix in turn: for "A\B" the first pass takes "A", the second finds no further
    // backslash and takes the whole path. Existing keys keep their spelling, and an empty path
    // adds nothing.
    for (std::size_t end = 0; end != std::wstring::npos && !path.empty();) {
        end = path.find(L'\\', end + 1);
        std::wstring part = path.substr(0, end);
        auto [it, inserted] = keys_.try_emplace(Fold(part));
        if (inserted) {
            it->second.path = part;
            added = true;
        }
    }
    return added;
}

// The pointer leads into this table and ends with the entry or the table, so GetValue copies the
// value before its table goes.
const Value* KeyTable::Find(const std::wstring& key, const std::wstring& name) const {
    auto k = keys_.find(Fold(NormalKey(key)));
    if (k == keys_.end()) return nullptr;
    auto v = k->second.values.find(Fold(name));
    return v == k->second.values.end() ? nullptr : &v->second.value;
}

void KeyTable::Set(const std::wstring& key, const std::wstring& name, const Value& value) {
    AddKey(key);
    Key& k = keys_[Fold(NormalKey(key))];
    auto [it, inserted] = k.values.try_emplace(Fold(name));
    // The spelling is stored only for a new entry; setting "MODE" over "Mode" changes the value
    // and leaves the name.
    if (inserted) it->second.name = name;
    it->second.value = value;
}

bool KeyTable::Erase(const std::wstring& key, const std::wstring& name) {
    auto k = keys_.find(Fold(NormalKey(key)));
    return k != keys_.end() && k->second.values.erase(Fold(name)) != 0;
}

std::string KeyTable::Serialise() const {
    std::string out = "; Per-user settings. Kept by the program; hand edits keep this format.\n";
    // The map is sorted by folded path, so equal tables give equal text whatever order the changes
    // came in. Comments and lines that Parse skipped are not in the table and do not return.
    for (const auto& [folded, key] : keys_) {
        // Key names cannot hold a backslash; the path is quoted for everything else.
        out += "\n[" + Quote(key.path) + "]\n";
        for (const auto& [foldedName, named] : key.values) {
            out += named.name.empty() ? std::string("@") : Quote(named.name);
            out += "=" + FormatValue(named.value) + "\n";
        }
    }
    return out;
}

bool KeyTable::Parse(const std::string& text) {
    keys_.clear();
    // Points into a std::map, whose entries stay in place when others are added, so it remains
    // valid through later AddKey calls.
    Key* current = nullptr;
    bool ok = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        // A line that does not parse is skipped, so one damaged line costs one value.
        if (line[0] == '[') {
            std::size_t pos = 1;
            std::wstring path;
            // Cleared before the header is checked, so that values under a damaged header are
            // skipped and do not land in the key before it.
            current = nullptr;
            if (!Unquote(line, pos, path) || pos + 1 != line.size() || line[pos] != ']' ||
                NormalKey(path).empty()) {
                ok = false;
                continue;
            }
            AddKey(path);
            current = &keys_[Fold(NormalKey(path))];
            continue;
        }
        std::wstring name;
        std::size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (!Unquote(line, pos, name)) {
            ok = false;
            continue;
        }
        Value value;
        if (!current || pos >= line.size() || line[pos] != '=' || !ParseValue(line.substr(pos + 1), value)) {
            ok = false;
            continue;
        }
        // A name that occurs twice under one key keeps its first spelling and its last value.
        auto [it, inserted] = current->values.try_emplace(Fold(name));
        if (inserted) it->second.name = name;
        it->second.value = value;
    }
    return ok;
}

// --- Store ---

void Store::SetBeforeRenameHook(void (*hook)()) {
    beforeRenameHook = hook;
}

KeyTable Store::Load() const {
    KeyTable table;
    std::string text;
    // No lock is needed: rename swaps the file in one step, so a reader gets either the old
    // content or the new. The result of Parse is ignored because the lines that did parse are
    // still wanted.
    if (ReadWholeFile(path_, text) == 0) table.Parse(text);
    return table;
}

bool Store::KeyExists(const std::wstring& key) const {
    return Load().HasKey(key);
}

int Store::GetValue(const std::wstring& key, const std::wstring& name, Value& value) const {
    KeyTable table = Load();
    if (!table.HasKey(key)) return ENOENT;
    const Value* found = table.Find(key, name);
    if (!found) return ENOENT;
    value = *found;
    return 0;
}

// Runs change on a freshly read table under the lock and writes the table back only if change
// returns true. All changes to the store pass through here.
template <class Change>
int Store::Modify(Change change) {
    std::string folder = FolderOf(path_);
    if (int error = MakeFolders(folder)) return error;
    // The lock sits on a file of its own because rename puts a new file at path_; a lock on the
    // settings file would stay with the replaced one. The lock file is left in place for the next
    // writer.
    std::string lockPath = path_ + ".lock";
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return errno;
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int error = errno;
            close(lockFd);
            return error;
        }
    }
    // Every exit after the lock is taken must go through finish, or the descriptor stays open and
    // other writers keep waiting.
    auto finish = [&](int error) {
        flock(lockFd, LOCK_UN);
        close(lockFd);
        return error;
    };

    KeyTable table;
    std::string text;
    int readError = ReadWholeFile(path_, text);
    // A file we cannot read is not overwritten: that would lose what it holds.
    if (readError != 0 && readError != ENOENT) return finish(readError);
    if (readError == 0) table.Parse(text);
    if (!change(table)) return finish(0);

    // A fixed name is enough, since only the lock holder writes it; O_TRUNC clears what a dead
    // writer left. It lies in the same folder because rename cannot cross file systems.
    std::string tempPath = path_ + ".tmp";
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return finish(errno);
    int error = WriteAll(fd, table.Serialise());
    // The content must reach the disk before the rename, or a power loss could leave the new name
    // on an incomplete file.
    if (!error && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    if (error) {
        unlink(tempPath.c_str());
        return finish(error);
    }
    if (beforeRenameHook) beforeRenameHook();
    if (rename(tempPath.c_str(), path_.c_str()) != 0) {
        // Saved first, because unlink may change errno.
        error = errno;
        unlink(tempPath.c_str());
        return finish(error);
    }
    // Syncing the folder makes the rename itself last. The new file is already in place by now, so
    // a failure here is not reported.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return finish(0);
}

int Store::CreateKey(const std::wstring& key) {
    // The root has no entry of its own, so nothing is touched. Otherwise AddKey returns false for
    // an existing key and the file is not rewritten.
    if (NormalKey(key).empty()) return 0;
    return Modify([&](KeyTable& table) { return table.AddKey(key); });
}

int Store::SetValue(const std::wstring& key, const std::wstring& name, const Value& value) {
    return Modify([&](KeyTable& table) {
        table.Set(key, name, value);
        return true;
    });
}

int Store::DeleteValue(const std::wstring& key, const std::wstring& name) {
    // Erase returns false for an absent value, so the call succeeds without a rewrite; the folder
    // and the lock file may still be created.
    return Modify([&](KeyTable& table) { return table.Erase(key, name); });
}

namespace {
// An existing entry of folder whose name equals name without regard to case, so that
// "software\quorvane\trevolt" finds the folder made for "Software\Quorvane\Trevolt".
std::string ExistingCaseOf(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return name;
    std::string found = name;
    std::wstring wanted;
    if (DecodeUtf8(name, wanted)) {
        wanted = Fold(wanted);
        while (dirent* entry = readdir(dir)) {
            std::wstring candidate;
            // An exact match wins at once over one that differs in case. Without it, the last
            // folded match in directory order is taken, or the given name if there is none.
            if (entry->d_name == name) {
                found = name;
                break;
            }
            if (DecodeUtf8(entry->d_name, candidate) && Fold(candidate) == wanted) found = entry->d_name;
        }
    }
    closedir(dir);
    return found;
}
}  // namespace

std::string SettingsFolder(const std::wstring& company, const std::wstring& program) {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts; an unset, empty or relative one falls back to HOME, and
    // without that to /tmp/.config.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    auto safe = [](const std::wstring& name) {
        std::string out = ToUtf8(name);
        // Keeps each name a single path part: "a/b" becomes "a_b" and ".." becomes "_..", so
        // neither can lead out of the base folder.
        for (char& c : out)
            if (c == '/' || c == '\0') c = '_';
        if (out.empty() || out == "." || out == "..") out = "_" + out;
        return out;
    };
    // The company folder is settled first, as the program's folder is then looked for inside it.
    // Nothing is created here.
    std::string folder = base + "/" + ExistingCaseOf(base, safe(company));
    return program.empty() ? folder : folder + "/" + ExistingCaseOf(folder, safe(program));
}

}  // namespace registry
