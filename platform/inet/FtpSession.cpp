/*
 * Runs FTP requests one after another on one curl handle and turns failures into inet::Error. A
 * request begins with Prepare, which resets the handle and the reply state, then sets its own
 * options and runs the transfer. HeaderCallback gathers the server's replies meanwhile, and Throw
 * picks the error from curl's code and the last reply. An open upload or download spreads one
 * transfer over several calls: its callback pauses curl, and Write, Close or Read resumes it.
 * While one is open, busy_ blocks other requests, so it must be cleared before a partial file can
 * be deleted.
 */
#include "platform/inet/FtpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/inet/CurlTransfer.h"

namespace inet {

namespace {
constexpr std::size_t kMaxListing = 64u << 20;
// Of a reply, as much is kept as an error message shows.
constexpr std::size_t kMaxReply = 1000;
// A threshold for unread bytes, not a hard cap: WriteCallback tests it before appending, so the
// buffer can pass it by one chunk.
constexpr std::size_t kDownloadBuffer = 256u << 10;

// The parameter is unsigned because isalnum is undefined for the negative values a plain char of
// 0x80 and up can have.
bool Unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Works byte by byte, so "a b" becomes "a%20b" and a two-byte UTF-8 letter becomes two escapes. A
// "%" in a name becomes "%25", so a file really named "%2F" is not decoded into a slash.
std::string Escape(const std::string& text, bool keepSlash) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (Unreserved(c) || (keepSlash && c == '/')) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The codes for which the server's own reply explains the failure better than a general sentence.
// Throw consults this only when the last reply starts with 4 or 5.
bool ServerRefusal(CURLcode code) {
    switch (code) {
        case CURLE_LOGIN_DENIED:
        case CURLE_QUOTE_ERROR:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_UPLOAD_FAILED:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_REMOTE_FILE_EXISTS:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_FTP_COULDNT_USE_REST:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_PRET_FAILED:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

// The line with control characters as "\xNN", so that a server's reply never reaches a
// message or a terminal raw.
void AppendEscaped(std::string& out, const std::string& line) {
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
}

std::string WithReply(const std::string& sentence, const std::string& reply) {
    if (reply.empty()) return sentence;
    // "... understand." becomes "... understand:" and the reply on the next line.
    return sentence.substr(0, sentence.size() - (sentence.ends_with('.') ? 1 : 0)) + ":\n" + reply;
}

}  // namespace

void CheckRemotePath(const std::string& path) {
    // The explicit length 3 is needed: built from the literal alone, the string would end at the
    // NUL and that character would pass.
    if (path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw Error(kErrorInvalidUrl, "The remote name holds a line break or NUL character.", "");
}

FtpSession::FtpSession(FtpEndpoint endpoint, FtpTimeouts timeouts)
    : endpoint_(std::move(endpoint)), timeouts_(timeouts), transfer_(std::make_unique<CurlTransfer>()) {
    const std::string& host = endpoint_.host;
    // Each of these characters could end the host part of the URL or change its meaning, as "@"
    // would turn what precedes it into a user name. A colon is allowed because IPv6 addresses
    // contain it. The check reads endpoint_, since the parameter has been moved from.
    if (host.empty() || host.find_first_of("/@?#[] \t\r\n%\\") != std::string::npos || endpoint_.port == 0 ||
        endpoint_.port > 65535)
        throw Error(kErrorInvalidUrl);
}

// Defined here because the header only declares CurlTransfer, and the unique_ptr needs the
// complete type to delete it.
FtpSession::~FtpSession() = default;

std::string FtpSession::BaseUrl() const {
    const std::string& host = endpoint_.host;
    std::string url = "ftp://";
    url += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return url + ":" + std::to_string(endpoint_.port) + "/";
}

std::string FtpSession::Url(const std::string& path, bool folder) const {
    CheckRemotePath(path);
    std::string url = BaseUrl();
    // "%2F" makes the path absolute, one CWD to its folder, then the file.
    std::string rest = path;
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    url += "%2F" + Escape(rest, true);
    // The closing slash makes curl take the last part as a folder instead of a file. The root
    // needs none, as its "%2F" already decodes to a slash.
    if (folder && !rest.empty() && url.back() != '/') url += '/';
    return url;
}

// The idle check has to come first, or the reset would hit the handle of an open upload or
// download. Callers set their own options after this call, because the reset comes before them.
void FtpSession::Prepare(const std::string& url) {
    CheckIdle();
    transfer_->ResetOptions();
    CURL* easy = transfer_->Easy();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (!endpoint_.user.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, endpoint_.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, endpoint_.password.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts_.connectMs));
    // Curl takes whole seconds here, so the time is rounded up: 1500 ms gives (1500 + 999) / 1000
    // = 2. The minimum of 1 matters because a low-speed time of 0 would turn the stall check off.
    const long replySeconds = long(std::max<DWORD>(1, (timeouts_.dataMs + 999) / 1000));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, replySeconds);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &FtpSession::HeaderCallback);
    // Curl keeps this pointer and the one to errorText_; both stay valid because a session can be
    // neither copied nor moved.
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
    // The texts of the previous request are cleared so that an error cannot quote a reply that
    // belongs to another request.
    errorText_[0] = 0;
    partialReply_.clear();
    partialReplyBytes_ = 0;
    lastReply_.clear();
}

void FtpSession::CheckIdle() const {
    if (busy_)
        throw Error(kErrorTransferInProgress, "Another transfer is in progress on this connection.", "");
}

// Joins the lines of one reply and publishes it in lastReply_ once complete. "220-Welcome" then
// "220 Ready" gives both lines joined by a newline, with bytes at 11 + 1 + 9 = 21. It returns the
// full length even for ignored lines, since any other value makes curl fail the transfer.
std::size_t FtpSession::HeaderCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* session = static_cast<FtpSession*>(self);
    const std::size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // A reply is "ddd text", or "ddd-text" lines up to a closing "ddd text". curl also
    // passes made-up header lines (sizes, times) here; outside a reply they are ignored.
    const bool coded = line.size() >= 3 && std::isdigit((unsigned char)line[0]) &&
                       std::isdigit((unsigned char)line[1]) && std::isdigit((unsigned char)line[2]);
    const bool opens = coded && line.size() > 3 && line[3] == '-';
    const bool closes = coded && (line.size() == 3 || line[3] == ' ');
    std::string& reply = session->partialReply_;
    std::size_t& bytes = session->partialReplyBytes_;
    // A byte count of 0 means no reply is being read. The first line has at least three
    // characters, so the count is above 0 until the reply closes, and uncoded lines in between are
    // kept.
    if (!opens && !closes && bytes == 0) return length;
    const bool first = bytes == 0;
    if (reply.size() < kMaxReply) {
        if (!first) reply += '\n';
        // The room left limits the raw characters, but one control character grows to four when
        // escaped, so the text can still pass kMaxReply and is cut below.
        AppendEscaped(reply, line.substr(0, kMaxReply - std::min(kMaxReply, reply.size())));
    }
    bytes += (first ? 0 : 1) + line.size();
    // Only a line with the code of the first line ends a multi-line reply: after "230-Hello", a
    // line "250 files" is just text.
    if (closes && (first || reply.compare(0, 3, line, 0, 3) == 0)) {
        if (reply.size() > kMaxReply || bytes > kMaxReply) {
            reply.resize(std::min(reply.size(), kMaxReply));
            // libcurl itself may have cut a long line: the length is what reached us.
            reply += "... (cut: the reply is at least " + std::to_string(bytes) + " bytes long)";
        }
        session->lastReply_ = reply;
        reply.clear();
        bytes = 0;
    }
    return length;
}

std::size_t FtpSession::CollectCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* session = static_cast<FtpSession*>(self);
    const std::size_t length = size * count;
    // Returning less than was offered makes curl stop with CURLE_WRITE_ERROR; the flag lets Throw
    // tell this limit from other write errors.
    if (session->collected_.size() + length > kMaxListing) {
        session->collectOverflow_ = true;
        return 0;  // stops the transfer
    }
    session->collected_.append(data, length);
    return length;
}

// The order of the tests matters: the two size limits come first because lastReply_ does not
// explain them, then refusals in the server's words, then the general mapping. It never returns,
// so callers must free what they hold beforehand.
void FtpSession::Throw(int result) {
    const CURLcode code = CURLcode(result);
    if (code == CURLE_WRITE_ERROR && collectOverflow_)
        throw Error(kErrorTooLarge, "The server sent a listing of more than 64 MB.", lastReply_);
    // libcurl stops reading replies past 300 KB in all and says so only in its own words; the
    // last complete reply is an earlier one.
    if (code == CURLE_RECV_ERROR && std::strstr(errorText_, "Too large response"))
        throw Error(kErrorTooLarge, "The server sent a reply of more than 300 KB, longer than any FTP reply.",
                    "");
    // In FTP a first digit of 4 marks a temporary failure and 5 a permanent one. "550 No such
    // file" with CURLE_REMOTE_FILE_NOT_FOUND thus becomes kErrorExtended with that reply as its
    // text.
    const bool refusal = !lastReply_.empty() && (lastReply_[0] == '4' || lastReply_[0] == '5');
    // libcurl reads "421" (the server is closing the session) as a time-out.
    if (refusal && (ServerRefusal(code) || lastReply_.starts_with("421")))
        throw Error(kErrorExtended, lastReply_);
    const DWORD mapped = ErrorCodeOf(code);
    std::string text = Error::TextOf(mapped);
    if (code == CURLE_PARTIAL_FILE)
        text = "The server closed the connection before the whole file was sent.";
    else if (mapped == kErrorInvalidResponse || mapped == kErrorLoginFailure)
        text = WithReply(text, lastReply_);
    else if (mapped == kErrorInternal && errorText_[0])
        text = WithReply(text, errorText_);
    throw Error(mapped, text, lastReply_);
}

void FtpSession::Run() {
    transfer_->Start();
    const CURLcode code = transfer_->Finish();
    if (code != CURLE_OK) Throw(code);
}

// With NOBODY set, curl connects and logs in without fetching a listing. The entry path belongs to
// the curl handle, so it is copied into home_; when the server gave none, the root stands in.
void FtpSession::Login() {
    Prepare(BaseUrl());  // the login folder itself
    curl_easy_setopt(transfer_->Easy(), CURLOPT_NOBODY, 1L);
    Run();
    char* entry = nullptr;
    if (curl_easy_getinfo(transfer_->Easy(), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && *entry)
        home_ = entry;
    else
        home_ = "/";
}

// The folder URL makes curl change into the folder, and NOBODY keeps it from listing it. Only the
// two codes for a refused or missing folder mean false; other failures throw, so a lost connection
// is not taken for a missing folder.
bool FtpSession::FolderExists(const std::string& path) {
    Prepare(Url(path, true));
    curl_easy_setopt(transfer_->Easy(), CURLOPT_NOBODY, 1L);
    transfer_->Start();
    const CURLcode code = transfer_->Finish();
    if (code == CURLE_OK) return true;
    if (code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_REMOTE_FILE_NOT_FOUND) return false;
    Throw(code);
}

// Sends one raw command over the control connection. The text is not URL-escaped, so callers must
// first reject line breaks with CheckRemotePath.
void FtpSession::Command(const std::string& command) {
    Prepare(BaseUrl());
    curl_slist* list = curl_slist_append(nullptr, command.c_str());
    if (!list) throw Error(kErrorInternal);
    curl_easy_setopt(transfer_->Easy(), CURLOPT_QUOTE, list);
    curl_easy_setopt(transfer_->Easy(), CURLOPT_NOBODY, 1L);
    transfer_->Start();
    const CURLcode code = transfer_->Finish();
    // Curl does not copy the list, so it has to live until the transfer is finished, and the
    // option is cleared before the list is freed to leave no dangling pointer. Throw comes last
    // because it would skip the freeing.
    curl_easy_setopt(transfer_->Easy(), CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(list);
    if (code != CURLE_OK) Throw(code);
}

// DeleteFile goes through Prepare, which wipes lastReply_ and errorText_, so both are saved and
// put back. Callers must clear busy_ first: otherwise CheckIdle throws, the catch swallows it and
// the part stays on the server.
void FtpSession::RemovePart(const std::string& path) {
    // The failure that brought us here is what the caller reports.
    const std::string reply = lastReply_;
    char text[CURL_ERROR_SIZE];
    std::memcpy(text, errorText_, sizeof text);
    try {
        DeleteFile(path);
    } catch (const Error&) {
        // Nothing more can be done about the part left behind.
    }
    lastReply_ = reply;
    std::memcpy(errorText_, text, sizeof text);
}

void FtpSession::MakeFolder(const std::string& path) {
    CheckRemotePath(path);
    Command("MKD " + path);
}

void FtpSession::RemoveFolder(const std::string& path) {
    CheckRemotePath(path);
    Command("RMD " + path);
}

void FtpSession::DeleteFile(const std::string& path) {
    CheckRemotePath(path);
    Command("DELE " + path);
}

// Returns false only when MLSD was asked for and the server does not support it; other failures
// throw. The body is set only on success.
bool FtpSession::TryList(const std::string& folder, bool mlsd, std::string& body) {
    Prepare(Url(folder, true));
    CURL* easy = transfer_->Easy();
    if (mlsd) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FtpSession::CollectCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    collected_.clear();
    collectOverflow_ = false;
    transfer_->Start();
    const CURLcode code = transfer_->Finish();
    if (code != CURLE_OK) {
        long reply = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply);
        // 500-504: the server does not know or allow the command.
        if (mlsd && reply >= 500 && reply <= 504) return false;
        Throw(code);
    }
    body.swap(collected_);
    collected_.clear();
    return true;
}

std::vector<FtpEntry> FtpSession::List(const std::string& folder) {
    std::string body;
    // Both unknown (-1) and works (1) try MLSD. A refusal sets 0, so later calls on this session
    // go straight to LIST, while a thrown error leaves the value as it was.
    if (mlsd_ != 0) {
        if (TryList(folder, true, body)) {
            mlsd_ = 1;
            return ParseMlsd(body);
        }
        mlsd_ = 0;
    }
    // The result needs no check, since with mlsd false this call either succeeds or throws.
    TryList(folder, false, body);
    std::vector<FtpEntry> entries = ParseList(body, std::int64_t(std::time(nullptr)));
    // LIST gives minutes at best and often the server's local time: ask for each file's
    // exact time and size. Folders keep what LIST said.
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    for (FtpEntry& entry : entries) {
        // Names a server could not mean as one file of this folder are not asked about.
        if (entry.folder || entry.name.find_first_of(std::string("/\r\n\0", 4)) != std::string::npos)
            continue;
        // One more request for each file. Prepare clears the last reply, so LastResponse()
        // afterwards belongs to the last file asked about and not to the listing.
        Prepare(Url(base + entry.name, false));
        CURL* easy = transfer_->Easy();
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_FILETIME, 1L);
        transfer_->Start();
        // A file whose details cannot be had keeps the time and size from LIST, and the rest are
        // still asked for.
        if (transfer_->Finish() != CURLE_OK) continue;
        curl_off_t time = -1, size = -1;
        if (curl_easy_getinfo(easy, CURLINFO_FILETIME_T, &time) == CURLE_OK && time >= 0)
            entry.modified = time;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK && size >= 0)
            entry.size = std::uint64_t(size);
    }
    return entries;
}

std::unique_ptr<FtpUpload> FtpSession::OpenUpload(const std::string& path) {
    const std::string url = Url(path, false);
    Prepare(url);
    std::unique_ptr<FtpUpload> upload(new FtpUpload(*this, path));
    CURL* easy = transfer_->Easy();
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &FtpUpload::ReadCallback);
    curl_easy_setopt(easy, CURLOPT_READDATA, upload.get());
    transfer_->Start();
    // From here until Close, Fail or the refusal below, the handle belongs to this upload.
    busy_ = true;
    // Wait until the server has taken the STOR and asks for data (or has refused it).
    FtpUpload* up = upload.get();
    // Drive returns true when the transfer ended before ReadCallback paused, which means no data
    // was asked for.
    if (transfer_->Drive([up] { return up->paused_; })) {
        const CURLcode code = transfer_->Finish();
        busy_ = false;
        // Must be cleared before throwing: the upload's destructor would otherwise call Fail and
        // delete the remote file, which may be an older one the server refused to replace.
        up->open_ = false;
        if (code != CURLE_OK) Throw(code);
        // Finished without asking for data: cannot happen for an upload; treat as refused.
        throw Error(kErrorInvalidResponse, WithReply(Error::TextOf(kErrorInvalidResponse), lastReply_),
                    lastReply_);
    }
    return upload;
}

std::unique_ptr<FtpDownload> FtpSession::OpenDownload(const std::string& path) {
    Prepare(Url(path, false));
    std::unique_ptr<FtpDownload> download(new FtpDownload(*this, path));
    CURL* easy = transfer_->Easy();
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FtpDownload::WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, download.get());
    transfer_->Start();
    busy_ = true;
    // Wait for the first data, the end, or a refusal.
    FtpDownload* down = download.get();
    // An empty file ends here without error: the download is returned already closed, the session
    // is free again, and Read gives 0.
    if (transfer_->Drive([down] { return !down->buffer_.empty(); })) {
        const CURLcode code = transfer_->Finish();
        busy_ = false;
        down->open_ = false;
        if (code != CURLE_OK) Throw(code);
    }
    return download;
}

// Holds a reference to the session, which therefore has to outlive the upload; the path is kept so
// that a partial file can be deleted.
FtpUpload::FtpUpload(FtpSession& session, std::string path) : session_(session), path_(std::move(path)) {}

FtpUpload::~FtpUpload() {
    if (open_) Fail();
}

// Returning 0 tells curl the file is complete, so that happens only once Close has set end_; until
// then an empty buffer pauses the transfer. If Write offers 100000 bytes and curl has room for
// 65536, 34464 stay pending for the next call.
std::size_t FtpUpload::ReadCallback(char* buffer, std::size_t size, std::size_t count, void* self) {
    auto* up = static_cast<FtpUpload*>(self);
    if (up->pendingLength_ == 0) {
        if (up->end_) return 0;
        up->paused_ = true;
        return CURL_READFUNC_PAUSE;
    }
    const std::size_t n = std::min(size * count, up->pendingLength_);
    std::memcpy(buffer, up->pending_, n);
    up->pending_ += n;
    up->pendingLength_ -= n;
    return n;
}

void FtpUpload::Write(const void* data, std::size_t length) {
    if (!open_) throw Error(kErrorConnectionAborted);
    if (length == 0) return;
    // The bytes are not copied, so this call has to drive the transfer until curl has taken them
    // all. That does not yet mean the server stored them; only Close learns that.
    pending_ = static_cast<const char*>(data);
    pendingLength_ = length;
    CurlTransfer& transfer = *session_.transfer_;
    if (paused_) {
        // Cleared before Resume, because curl may call ReadCallback during it and set the flag
        // again.
        paused_ = false;
        transfer.Resume();
    }
    const bool ended = transfer.Drive([this] { return pendingLength_ == 0; });
    pending_ = nullptr;
    // Before Close the transfer must not end, so an end counts as failure even if all bytes were
    // taken. The result is read before Fail, which aborts the transfer and runs another one to
    // delete the part. A code of CURLE_OK is replaced because Throw needs a failure.
    if (ended || pendingLength_ != 0) {
        const CURLcode code = transfer.Result();
        Fail();
        session_.Throw(code == CURLE_OK ? CURLE_SEND_ERROR : code);
    }
}

void FtpUpload::Close() {
    if (!open_) return;
    // Set before resuming, so that ReadCallback reports the end of the file instead of pausing
    // again.
    end_ = true;
    CurlTransfer& transfer = *session_.transfer_;
    if (paused_) {
        paused_ = false;
        transfer.Resume();
    }
    const CURLcode code = transfer.Finish();
    open_ = false;
    session_.busy_ = false;
    if (code != CURLE_OK) {
        // The server refused the file at its end (disk full, quota): do not leave a part.
        session_.RemovePart(path_);
        session_.Throw(code);
    }
}

// The order is fixed: the aborted transfer frees the handle, clearing busy_ lets Prepare pass, and
// only then can the delete run on the same session.
void FtpUpload::Fail() {
    open_ = false;
    session_.transfer_->Abort();
    session_.busy_ = false;
    session_.RemovePart(path_);
}

FtpDownload::FtpDownload(FtpSession& session, std::string) : session_(session) {}

FtpDownload::~FtpDownload() {
    if (open_) {
        session_.transfer_->Abort();
        session_.busy_ = false;
    }
}

std::size_t FtpDownload::WriteCallback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* down = static_cast<FtpDownload*>(self);
    // Counts only unread bytes. With 262143 unread, a chunk of 16384 is still accepted whole, and
    // the next call pauses until Read resumes.
    if (down->buffer_.size() - down->taken_ >= kDownloadBuffer) {
        down->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;  // curl keeps the bytes and hands them over again
    }
    down->buffer_.append(data, size * count);
    return size * count;
}

// Waits only while nothing is buffered, then returns what is there, which can be less than length.
// After the transfer has ended, buffered bytes are still handed out before the first 0.
std::size_t FtpDownload::Read(void* data, std::size_t length) {
    CurlTransfer& transfer = *session_.transfer_;
    auto available = [this] { return buffer_.size() - taken_; };
    while (open_ && available() == 0) {
        if (paused_) {
            paused_ = false;
            transfer.Resume();
            // Resuming can deliver the held bytes at once, and then there is no need to wait for
            // more.
            if (available() > 0) break;
        }
        if (transfer.Drive([&] { return paused_ || available() > 0; })) {
            const CURLcode code = transfer.Finish();
            // Both flags are cleared before a possible throw, so the session can take new requests
            // after a failed download.
            open_ = false;
            session_.busy_ = false;
            if (code != CURLE_OK) session_.Throw(code);
        }
    }
    const std::size_t n = std::min(length, available());
    std::memcpy(data, buffer_.data() + taken_, n);
    taken_ += n;
    // Reading only moves taken_ forward; the buffer is emptied once all is consumed. With 10 bytes
    // and reads of 4, the calls return 4, 4 and 2, and the last one resets it.
    if (taken_ == buffer_.size()) {
        buffer_.clear();
        taken_ = 0;
    }
    return n;
}

}  // namespace inet
