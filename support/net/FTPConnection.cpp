/*
 * Carries out FTP operations through one inet::FtpSession, turning its inet::Error failures into
 * the program's exceptions or a false result. Connect logs in and sets the current folder; the
 * other operations first check that a session exists, then pass each remote name through Resolve,
 * which makes it absolute. The current folder is kept on this side as a normalized UTF-8 path.
 * Open remote files share ownership of the session, so it can outlive Disconnect. Errors are
 * recorded as the thread's last error before they are thrown or reported.
 */
#include "support/net/FTPConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/archive/CArchive.h"
#include "platform/inet/FtpSession.h"
#include "platform/ReadableFile.h"
#include "platform/Win32Error.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/net/URL.h"

namespace {
constexpr std::uint32_t kBlock = 8192;

// Reads the three leading digits of a server reply: "550 No such file" gives 550. A shorter reply,
// or one that starts with something else, gives 0.
DWORD ReplyCode(const std::string& reply) {
    if (reply.size() < 3) return 0;
    DWORD code = 0;
    for (int i = 0; i < 3; ++i) {
        if (reply[i] < '0' || reply[i] > '9') return 0;
        code = code * 10 + DWORD(reply[i] - '0');
    }
    return code;
}

// Makes the failure the thread's last error and server reply, as win32_inet_exception reads them.
void Record(const inet::Error& e) {
    SetInternetLastResponse(ReplyCode(e.Response()), Utf8ToWide(e.Response()));
    SetLastError(e.Code());
}

// The failure in the network layer's words (what the server did), after the leading text.
[[noreturn]] void ThrowInet(const inet::Error& e, const wchar_t* leading, const char* function, int line) {
    // Must come before the exception is built, because win32_inet_exception reads the recorded
    // values.
    Record(e);
    throw win32_inet_exception(leading, Utf8ToWide(e.what()), e.Code(), function, __FILE__, line);
}

[[noreturn]] void ThrowLocal(const std::wstring& path, const char* function, int line) {
    // Done first, since building the message below could change errno.
    SetLastErrorFromErrno();
    std::wstring message = path + L": ";
    AppendSystemErrorText(message, GetLastError());
    throw win32_exception(message, function, __FILE__, line);
}

// The local file to upload, opened as every named file is read; null with errno set.
std::FILE* OpenLocalFile(const std::wstring& path) {
    platform::ReadableFile file;
    if (const int error = file.Open(NativePath(path))) {
        errno = error;
        return nullptr;
    }
    // The caller owns the returned stream; PutFile hands it to a unique_ptr that calls fclose.
    return file.ReleaseToStdio();
}

// Converts seconds since 1970 into 100-nanosecond ticks since 1601, which lie 11644473600 seconds
// apart: 0 becomes 116444736000000000 ticks, split into two 32-bit halves. A negative time leaves
// out untouched.
void FileTimeFromUnix(std::int64_t seconds, FILETIME& out) {
    if (seconds < 0) return;
    const std::uint64_t ticks = (std::uint64_t(seconds) + 11644473600ull) * 10000000ull;
    out.dwLowDateTime = DWORD(ticks);
    out.dwHighDateTime = DWORD(ticks >> 32);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string path = folder.empty() ? "/" : folder;
    if (path.back() != '/') path += '/';
    return path + name;
}

// Collapses "//", "." and ".." so the session gets one absolute form of every path.
std::string Normalize(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

bool HasWildcard(const std::wstring& s) {
    return s.find_first_of(L"*?") != std::wstring::npos;
}
}  // namespace

// OpenFile fills either upload or download, never both. Write and Read test for the one they need,
// so using a file in the wrong direction fails like using a closed one.
struct RemoteFileRef::File {
    std::shared_ptr<inet::FtpSession> session;  // first, so it goes last
    std::unique_ptr<inet::FtpUpload> upload;
    std::unique_ptr<inet::FtpDownload> download;
};

void RemoteFileRef::Write(const BYTE* data, std::uint32_t length) {
    if (!file_ || !file_->upload) {
        // Set before the throw because this constructor gets no code and takes the thread's last
        // error instead.
        SetLastError(inet::kErrorConnectionAborted);
        throw win32_inet_exception(L"FTP error: ", VEX_WHERE("RemoteFileRef::Write"));
    }
    try {
        file_->upload->Write(data, length);
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "RemoteFileRef::Write", __LINE__);
    }
}

std::uint32_t RemoteFileRef::Read(BYTE* data, std::uint32_t length) {
    if (!file_ || !file_->download) {
        SetLastError(inet::kErrorConnectionAborted);
        throw win32_inet_exception(L"FTP error: ", VEX_WHERE("RemoteFileRef::Read"));
    }
    try {
        return std::uint32_t(file_->download->Read(data, length));
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "RemoteFileRef::Read", __LINE__);
    }
}

void RemoteFileRef::Close() {
    if (!file_) return;
    // Moved out first, so this reference counts as closed even when the server rejects the upload,
    // and a second Close does nothing. Other holders keep their share of the file.
    const std::shared_ptr<File> file = std::move(file_);
    try {
        if (file->upload) file->upload->Close();
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "RemoteFileRef::Close", __LINE__);
    }
}

FTPConnection::FTPConnection() = default;

FTPConnection::~FTPConnection() {
    Disconnect();
}

void FTPConnection::CheckConnected(const char* function) const {
    if (!session_) throw verbose_exception(L"FTP not connected", function, __FILE__, __LINE__);
}

// Accepts backslashes and relative names. With "/site/www" as the current folder, "..\img" becomes
// "/site/img"; a name with a leading slash ignores the current folder. An empty name gives the
// current folder itself.
std::string FTPConnection::Resolve(const std::wstring& remoteName) const {
    std::wstring name = remoteName;
    std::replace(name.begin(), name.end(), L'\\', L'/');
    const std::string utf8 = WideToUtf8(name);
    return Normalize(!utf8.empty() && utf8[0] == '/' ? utf8 : JoinPath(currentFolder_, utf8));
}

// Any earlier session is dropped before the port is examined, so a failed Connect does not fall
// back to the old connection.
void FTPConnection::Connect(const FTPLogin& login) {
    const URL url(login.host);
    Disconnect();
    inet::FtpEndpoint endpoint;
    endpoint.host = WideToUtf8(url.host);
    if (!url.port.empty()) {
        unsigned port = 0;
        for (wchar_t c : url.port) {
            // Testing port before each further digit keeps the number from overflowing however
            // long the text is. "70000" passes the loop and is caught by the range check below;
            // "0" and "21a" are rejected too.
            if (c < L'0' || c > L'9' || port > 65535) {
                port = 0;
                break;
            }
            port = port * 10 + unsigned(c - L'0');
        }
        if (port == 0 || port > 65535)
            throw verbose_exception(L"Invalid port: " + url.port, VEX_WHERE("FTPConnection::Connect"));
        endpoint.port = port;
    }
    // A copy, because the caller's login is const: a password that is recalled or typed in goes no
    // further than here and the password store.
    FTPLogin known = login;
    bool asked = false;
    // Order matters: the user is asked only when a name was given without a password and the store
    // has none. If the prompt is declined, the login goes ahead with whatever password is there.
    if (!known.user.empty() && known.password.empty() && !RecallFtpPassword(known))
        asked = PromptFtpPassword(known.host, known.user, known.password);
    endpoint.user = WideToUtf8(known.user);
    endpoint.password = WideToUtf8(known.password);
    try {
        // Held in a local until Login succeeds, so a refused login leaves session_ null.
        auto session = std::make_shared<inet::FtpSession>(std::move(endpoint),
                                                          inet::FtpTimeouts{connectTimeout_, dataTimeout_});
        session->Login();
        session_ = std::move(session);
        currentFolder_ = Normalize(session_->HomeFolder());
    } catch (const inet::Error& e) {
        Record(e);
        throw mfc_exception(e, VEX_WHERE("FTPConnection::Connect"));
    }
    // Kept only after the server has accepted it, so a mistyped password is not stored. It comes
    // before the folder step, so a missing folder does not lose it.
    if (asked) RememberFtpPassword(known);
    // If this fails, the session stays connected with the home folder as current; a caller that
    // catches FtpFolderMissing can carry on, for instance by creating the folder.
    if (!url.path.empty() && !SetCurrentFolder(url.path))
        throw FtpFolderMissing(url.path, VEX_WHERE("FTPConnection::Connect"));
}

void FTPConnection::Disconnect() {
    session_.reset();
    currentFolder_.clear();
}

void FTPConnection::GetFile(const std::wstring& remoteName, const std::wstring& localPath,
                            std::uint64_t maxBytes) {
    CheckConnected("FTPConnection::GetFile");
    std::unique_ptr<inet::FtpDownload> download;
    try {
        // Opened before the local stream is created, so a missing remote file does not touch the
        // local one.
        download = session_->OpenDownload(Resolve(remoteName));
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "FTPConnection::GetFile", __LINE__);
    }
    try {
        CFileStream out(NativePath(localPath), CFileStream::modeWrite);
        std::vector<BYTE> buffer(64 * 1024);
        std::uint64_t received = 0;
        while (std::size_t n = download->Read(buffer.data(), buffer.size())) {
            received += n;
            // Checked before writing, so the block that passes the limit is not written. The throw
            // also skips Commit, the step that completes the local file.
            if (received > maxBytes)
                throw verbose_exception(L"FTP error: The server sent more than " + std::to_wstring(maxBytes / 1024) +
                                            L" KB for " + remoteName + L", more than that file holds.",
                                        VEX_WHERE("FTPConnection::GetFile"));
            out.Write(buffer.data(), n);
        }
        out.Commit();
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "FTPConnection::GetFile", __LINE__);
    } catch (const std::exception& e) {
        throw mfc_exception(e, VEX_WHERE("FTPConnection::GetFile"));
    }
}

// Opens the local file before the remote one, so an unreadable source starts no upload. A local
// read error leaves the upload unclosed, which aborts it.
void FTPConnection::PutFile(const std::wstring& localPath, const std::wstring& remoteName) {
    CheckConnected("FTPConnection::PutFile");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenLocalFile(localPath), &std::fclose);
    if (!in) ThrowLocal(localPath, "FTPConnection::PutFile", __LINE__);
    try {
        std::unique_ptr<inet::FtpUpload> upload = session_->OpenUpload(Resolve(remoteName));
        std::vector<BYTE> block(kBlock);
        std::size_t n;
        // A short block marks the end. 20000 bytes go as 8192, 8192 and 3616; 16384 bytes take a
        // third, empty read and a write of length 0. An empty file also gets one such write, then
        // Close.
        do {
            n = std::fread(block.data(), 1, kBlock, in.get());
            if (n < kBlock && std::ferror(in.get()))
                ThrowLocal(localPath, "FTPConnection::PutFile", __LINE__);
            upload->Write(block.data(), n);
        } while (n == kBlock);
        // Closing explicitly completes the transfer and lets a refusal by the server surface as an
        // error.
        upload->Close();
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "FTPConnection::PutFile", __LINE__);
    }
}

bool FTPConnection::DeleteFile(const std::wstring& remoteName) {
    CheckConnected("FTPConnection::DeleteFileW");
    try {
        session_->DeleteFile(Resolve(remoteName));
        return true;
    } catch (const inet::Error& e) {
        // The caller sees only false; the reason remains available as the last error and server
        // reply.
        Record(e);
        return false;
    }
}

void FTPConnection::CreateFolder(const std::wstring& remoteFolder) {
    CheckConnected("FTPConnection::CreateFolder");
    try {
        session_->MakeFolder(Resolve(remoteFolder));
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "FTPConnection::CreateFolder", __LINE__);
    }
}

void FTPConnection::DeleteFolder(const std::wstring& remoteFolder) {
    CheckConnected("FTPConnection::DeleteFolder");
    try {
        session_->RemoveFolder(Resolve(remoteFolder));
    } catch (const inet::Error& e) {
        ThrowInet(e, L"FTP error: ", "FTPConnection::DeleteFolder", __LINE__);
    }
}

// The new folder is only stored here, where Resolve uses it for later relative names. It is
// replaced only after the server confirms that it exists, so every false result leaves the old one
// in force.
bool FTPConnection::SetCurrentFolder(const std::wstring& remoteFolder) {
    CheckConnected("FTPConnection::SetCurrentFolder");
    try {
        const std::string folder = Resolve(remoteFolder);
        if (!session_->FolderExists(folder)) return false;
        currentFolder_ = folder;
        return true;
    } catch (const inet::Error& e) {
        Record(e);
        return false;
    }
}

std::wstring FTPConnection::GetCurrentFolder() {
    CheckConnected("FTPConnection::GetCurrentFolder");
    return Utf8ToWide(currentFolder_);
}

RemoteFileRef FTPConnection::OpenFile(const std::wstring& remoteName, bool forWriting) {
    CheckConnected("FTPConnection::OpenFile");
    RemoteFileRef ref;
    ref.file_ = std::make_shared<RemoteFileRef::File>();
    // Shares the session with the file, which keeps the transfer usable after Disconnect.
    ref.file_->session = session_;
    try {
        if (forWriting)
            ref.file_->upload = session_->OpenUpload(Resolve(remoteName));
        else
            ref.file_->download = session_->OpenDownload(Resolve(remoteName));
    } catch (const inet::Error& e) {
        Record(e);
        throw mfc_exception(e, VEX_WHERE("FTPConnection::OpenFile"));
    }
    return ref;
}

void FTPConnection::List(std::vector<FtpListEntry>& out, const std::wstring& pattern) {
    CheckConnected("FTPConnection::List");
    out.clear();
    std::wstring text = pattern;
    std::replace(text.begin(), text.end(), L'\\', L'/');
    const std::size_t slash = text.rfind(L'/');
    std::wstring folder = slash == std::wstring::npos ? L"" : text.substr(0, slash + 1);
    std::wstring mask = slash == std::wstring::npos ? text : text.substr(slash + 1);
    try {
        // A last part without wildcards may name a folder or a file, so the server is asked. For
        // "docs", an existing folder is listed whole; otherwise "docs" stays the mask and matches
        // only an entry of that name.
        if (!mask.empty() && !HasWildcard(mask) && session_->FolderExists(Resolve(folder + mask))) {
            folder += mask;
            mask.clear();
        }
        if (mask.empty()) mask = L"*";
        const std::string where = folder.empty() ? currentFolder_ : Resolve(folder);
        for (const inet::FtpEntry& entry : session_->List(where)) {
            FtpListEntry item;
            item.name = Utf8ToWide(entry.name);
            if (!MatchFtpPattern(mask, item.name)) continue;
            FileTimeFromUnix(entry.modified, item.lastWriteTime);
            item.size = entry.size;
            item.folder = entry.folder;
            out.push_back(std::move(item));
        }
    } catch (const inet::Error& e) {
        // Entries may already have been added, so the caller is not left with part of a listing.
        out.clear();
        ThrowInet(e, L"Error listing ftp files", "FTPConnection::List", __LINE__);
    }
}

// Letters are compared exactly, so case matters. With "*.html" and "a.b.html", the star first
// takes "a"; ".h" then fails at ".b", so the star grows until the last ".html" fits.
bool MatchFtpPattern(const std::wstring& pattern, const std::wstring& name) {
    if (pattern == L"*.*" || pattern == L"*") return true;
    // Iterative glob with one back-tracking point.
    std::size_t p = 0, n = 0, star = std::wstring::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            // Remembers the star and where its run began; it matches nothing at first.
            star = p++;
            resume = n;
        } else if (star != std::wstring::npos) {
            // On a mismatch, the latest star takes one more character and matching restarts behind
            // it. Earlier stars need no second try.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // The name is used up, so the pattern must be too, apart from trailing stars.
    return p == pattern.size();
}
