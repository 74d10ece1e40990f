#pragma once
// FTP client of the publishing code: one session with fixed time-outs (10 s to connect and
// log in, 10 s for each reply or stalled transfer), operations on remote files and folders,
// and remote listings. Relative remote names are taken from the current folder.
//
// Failures: without a connection every operation throws verbose_exception "FTP not
// connected"; failed remote operations throw win32_inet_exception "FTP error: " (with the
// server's reply when it sent one); connection and open failures throw mfc_exception.
// DeleteFile and SetCurrentFolder report failure by their result. One thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "support/Exceptions.h"
#include "support/net/FTPLogin.h"

namespace inet {
class FtpSession;
class FtpUpload;
class FtpDownload;
}  // namespace inet

// Connect logged in, but the folder its address names is not on the server (or may not be
// entered). The message is "Failed to change directory to: " and the folder.
class FtpFolderMissing : public verbose_exception {
  public:
    FtpFolderMissing(const std::wstring& folder, const char* function, const char* file, int line)
        : verbose_exception(L"Failed to change directory to: " + folder, function, file, line),
          folder_(folder) {}
    const std::wstring& Folder() const { return folder_; }

  private:
    std::wstring folder_;
};

struct FtpListEntry {
    std::wstring name;
    FILETIME lastWriteTime;  // zero when the server gave none
    std::uint64_t size = 0;  // bytes
    bool folder = false;
};

struct FtpTransferJob {
    std::wstring localPath;
    std::wstring remoteName;
};

// A remote file open for reading or writing, shared by its holders. Close() completes an
// upload and reports the server's verdict. When the last holder lets go of an upload that
// was not closed, the transfer is aborted and the partial remote file removed, so an
// interrupted upload never passes for a complete one. An open file keeps its session alive
// (also past Disconnect); while it is open, the connection's other operations fail.
class RemoteFileRef {
  public:
    RemoteFileRef() = default;

    // Throws win32_inet_exception "FTP error: " on failure.
    void Write(const BYTE* data, std::uint32_t length);
    // Up to length bytes; 0 at the end of the file.
    std::uint32_t Read(BYTE* data, std::uint32_t length);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

  private:
    friend class FTPConnection;
    struct File;
    std::shared_ptr<File> file_;
};

class FTPConnection {
  public:
    FTPConnection();
    ~FTPConnection();
    FTPConnection(const FTPConnection&) = delete;
    FTPConnection& operator=(const FTPConnection&) = delete;

    // Logs in to login.host (a URL; its port is used, 21 when none; its path becomes the
    // current folder, FtpFolderMissing when there is none). An empty user logs in anonymously. A user without
    // a password gets the one kept for them, or the one the user is asked for.
    void Connect(const FTPLogin& login);
    void Disconnect();
    bool IsConnected() const { return session_ != nullptr; }

    // Downloads to localPath; the local file is replaced only once the download is complete.
    // A download past maxBytes stops there and throws: the server decides how much it sends.
    void GetFile(const std::wstring& remoteName, const std::wstring& localPath,
                 std::uint64_t maxBytes = UINT64_MAX);
    // Uploads in blocks of 8,192 bytes.
    void PutFile(const std::wstring& localPath, const std::wstring& remoteName);
    bool DeleteFile(const std::wstring& remoteName);
    void CreateFolder(const std::wstring& remoteFolder);
    void DeleteFolder(const std::wstring& remoteFolder);
    bool SetCurrentFolder(const std::wstring& remoteFolder);
    std::wstring GetCurrentFolder();
    RemoteFileRef OpenFile(const std::wstring& remoteName, bool forWriting);
    // The entries matching pattern: "" or "*" or "*.*" for all of the current folder,
    // "folder" or "folder/*.html" for another. Throws win32_inet_exception
    // "Error listing ftp files".
    void List(std::vector<FtpListEntry>& out, const std::wstring& pattern);

    // Milliseconds.
    DWORD GetConnectTimeout() const { return connectTimeout_; }
    DWORD GetDataTimeout() const { return dataTimeout_; }

  private:
    void CheckConnected(const char* function) const;
    std::string Resolve(const std::wstring& remoteName) const;

    DWORD connectTimeout_ = 10000;
    DWORD dataTimeout_ = 10000;
    std::shared_ptr<inet::FtpSession> session_;
    std::string currentFolder_;  // absolute, UTF-8
};

// Wildcard match of an FTP listing name: '*' any run, '?' one character; "*.*" is all.
bool MatchFtpPattern(const std::wstring& pattern, const std::wstring& name);
