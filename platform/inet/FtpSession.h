#pragma once
// An FTP session on libcurl: one logged-in control connection kept between requests,
// binary transfers in passive mode, explicit TLS (AUTH TLS) whenever the server offers it
// with its certificate verified, plain FTP with servers that do not. The password is
// only held in memory and never put into a URL or a log.
//
// Remote paths are absolute ("/site/index.html"). Every failure throws inet::Error whose text
// says what the server did: a refusal is kErrorExtended with the server's reply; a reply that
// makes no sense where it came (kErrorInvalidResponse) or a refused login (kErrorLoginFailure)
// quotes the reply; a closed connection is kErrorConnectionAborted; replies of more than 300 KB
// (libcurl's bound) or a listing of more than 64 MB are kErrorTooLarge. Time-outs: connectMs for
// the connection and login, dataMs for each server reply and for a stalled transfer.
//
// One thread at a time; one open upload or download at a time (another request meanwhile
// throws kErrorTransferInProgress).

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/inet/FtpListing.h"
#include "platform/inet/InetError.h"

namespace inet {

constexpr DWORD kErrorTransferInProgress = 12110;

struct FtpEndpoint {
    std::string host;  // name or address; IPv6 without brackets
    unsigned port = 21;
    std::string user;  // empty: anonymous login
    std::string password;
};

struct FtpTimeouts {
    DWORD connectMs = 10000;
    DWORD dataMs = 10000;
};

class CurlTransfer;
class FtpSession;

// A file being written on the server. Close() completes it and reports the server's
// verdict; destroying it unclosed (or a failed Write) aborts the transfer and removes the
// partial file from the server, so a broken upload never looks complete.
class FtpUpload {
  public:
    ~FtpUpload();
    FtpUpload(const FtpUpload&) = delete;
    FtpUpload& operator=(const FtpUpload&) = delete;

    // Hands the bytes to the connection; returns once all are taken. Throws on failure.
    void Write(const void* data, std::size_t length);
    void Close();

  private:
    friend class FtpSession;
    FtpUpload(FtpSession& session, std::string path);
    static std::size_t ReadCallback(char* buffer, std::size_t size, std::size_t count, void* self);
    void Fail();

    FtpSession& session_;
    std::string path_;
    const char* pending_ = nullptr;
    std::size_t pendingLength_ = 0;
    bool paused_ = false;
    bool end_ = false;
    bool open_ = true;
};

// A file being read from the server.
class FtpDownload {
  public:
    ~FtpDownload();
    FtpDownload(const FtpDownload&) = delete;
    FtpDownload& operator=(const FtpDownload&) = delete;

    // Up to length bytes; 0 at the end of the file. Throws on failure.
    std::size_t Read(void* data, std::size_t length);

  private:
    friend class FtpSession;
    FtpDownload(FtpSession& session, std::string path);
    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self);

    FtpSession& session_;
    std::string buffer_;
    std::size_t taken_ = 0;
    bool paused_ = false;
    bool open_ = true;
};

class FtpSession {
  public:
    // Checks the host name; no network work yet.
    FtpSession(FtpEndpoint endpoint, FtpTimeouts timeouts);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in; the folder the server put us in becomes HomeFolder().
    void Login();
    const std::string& HomeFolder() const { return home_; }

    // True when the server lets us change into the folder.
    bool FolderExists(const std::string& path);
    void MakeFolder(const std::string& path);
    void RemoveFolder(const std::string& path);
    void DeleteFile(const std::string& path);
    // The folder's entries: MLSD where the server has it, else LIST with each file's time
    // (MDTM) and size (SIZE) asked for separately. The listing is capped at 64 MiB.
    std::vector<FtpEntry> List(const std::string& folder);

    // Opening waits until the server has accepted the transfer (or refused it).
    std::unique_ptr<FtpUpload> OpenUpload(const std::string& path);
    std::unique_ptr<FtpDownload> OpenDownload(const std::string& path);

    // The server's last complete reply to the last request, e.g. "550 No such file or
    // directory.", control characters escaped ("\x1B"); a long reply is cut and says how long
    // it was.
    const std::string& LastResponse() const { return lastReply_; }

  private:
    friend class FtpUpload;
    friend class FtpDownload;

    std::string BaseUrl() const;
    std::string Url(const std::string& path, bool folder) const;
    void Prepare(const std::string& url);
    void Run();
    [[noreturn]] void Throw(int code);
    void CheckIdle() const;
    void Command(const std::string& command);
    // Deletes a partly written file, keeping the reply and text of the failure.
    void RemovePart(const std::string& path);
    bool TryList(const std::string& folder, bool mlsd, std::string& body);
    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t CollectCallback(char* data, std::size_t size, std::size_t count, void* self);

    FtpEndpoint endpoint_;
    FtpTimeouts timeouts_;
    std::unique_ptr<CurlTransfer> transfer_;
    std::string home_ = "/";
    std::string partialReply_;
    std::size_t partialReplyBytes_ = 0;  // of the reply being read, also past what is kept
    std::string lastReply_;
    char errorText_[CURL_ERROR_SIZE] = {};  // libcurl's words for the last failure
    std::string collected_;
    bool collectOverflow_ = false;
    bool busy_ = false;  // an upload or download is open
    int mlsd_ = -1;      // -1 unknown, 0 not offered, 1 works
};

// A path with CR, LF or NUL would let a name smuggle commands onto the control
// connection: refused with kErrorInvalidUrl.
void CheckRemotePath(const std::string& path);

}  // namespace inet
