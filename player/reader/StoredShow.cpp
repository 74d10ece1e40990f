/*
 * Finds the show at the end of a program file and writes its records out as separate files. The
 * calls share the file position and trailerStart_, so their order matters: FindPayload sets both,
 * ReadFlags moves past the flags word to the first record, and ExtractAll calls ExtractFile until
 * the position reaches the trailer. Each record goes through a NewFile, which deletes its output
 * if an exception comes before Close has succeeded.
 */
#include "player/reader/StoredShow.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ByteOrder.h"
#include "support/StringConvert.h"

namespace player {

namespace {

constexpr std::size_t kCopyPiece = 65536;
constexpr std::uint64_t kTrailerBytes = 8;

// An output file that is removed again unless it was written completely.
class NewFile {
  public:
    // name: the file's name as the show stores it, which a damaged show's message gives (the
    // private folder it goes into means nothing to the user).
    NewFile(const std::string& folder, const std::string& name) : path_(folder + "/" + name) {
        // O_EXCL: a second record of the same name must not replace the first;
        // O_NOFOLLOW: never write through a link.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Throwing from the constructor means the destructor does not run, so the first record's
        // file is not unlinked here.
        if (fd_ < 0 && errno == EEXIST)
            throw StoredShowError(L"The stored show holds two files named " + Utf8ToWide(name),
                                  VEX_WHERE("player::StoredShowReader::ExtractFile"));
        if (fd_ < 0) throw CFileException(errno, path_, "Cannot create");
    }
    ~NewFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!done_) ::unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // write may take fewer bytes than asked, so the loop goes on from where it stopped. A return
    // of 0 counts as EIO, since retrying could loop for ever.
    void Write(const BYTE* data, std::size_t count) {
        while (count > 0) {
            ssize_t n = ::write(fd_, data, count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw CFileException(n < 0 ? errno : EIO, path_, "Cannot write");
            data += n;
            count -= std::size_t(n);
        }
    }
    // fd_ is cleared first so that the destructor cannot close the descriptor again. done_ is set
    // only after close succeeds, because a write error may be reported as late as that.
    void Close() {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw CFileException(errno, path_, "Cannot write");
        done_ = true;
    }

  private:
    std::string path_;
    int fd_ = -1;
    bool done_ = false;
};

[[noreturn]] void Damaged(const wchar_t* what) {
    throw StoredShowError(std::wstring(L"The stored show is damaged: ") + what,
                          VEX_WHERE("player::StoredShowReader::ExtractFile"));
}

}  // namespace

// The cast keeps UTF-8 bytes from 0x80 up acceptable; as signed chars they would be negative and
// count as control characters.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

StoredShowReader::StoredShowReader(const std::string& path)
    : path_(path), file_(path, CFileStream::modeRead) {}

void StoredShowReader::ReadExact(void* buffer, std::size_t count, const char* where) {
    if (file_.Read(buffer, count) != count)
        throw StoredShowError(L"The stored show ends early", where, __FILE__, __LINE__);
}

bool StoredShowReader::FindPayload() {
    const std::uint64_t length = file_.GetLength();
    if (length < kTrailerBytes) return false;
    file_.Seek(length - kTrailerBytes);
    BYTE trailer[kTrailerBytes];
    if (file_.Read(trailer, kTrailerBytes) != kTrailerBytes) return false;
    if (std::memcmp(trailer, "TRVR", 4) != 0) return false;
    // Held in 64 bits so that adding 4 cannot wrap. In a file of 100 bytes the trailer starts at
    // 92 and the highest offset accepted is 88.
    const std::uint64_t flagsAt = byteorder::LoadLE32(trailer + 4);
    trailerStart_ = length - kTrailerBytes;
    if (flagsAt + 4 > trailerStart_)
        throw StoredShowError(L"The stored show is damaged: its start lies outside the file",
                              VEX_WHERE("player::StoredShowReader::FindPayload"));
    file_.Seek(flagsAt);
    return true;
}

std::uint32_t StoredShowReader::ReadFlags() {
    BYTE bytes[4];
    ReadExact(bytes, 4, "player::StoredShowReader::ReadFlags");
    return byteorder::LoadLE32(bytes);
}

std::string StoredShowReader::ExtractFile(const std::string& folder) {
    const std::uint64_t position = file_.GetPosition();
    if (position + 6 > trailerStart_) Damaged(L"a record header runs into the trailer");
    BYTE header[6];
    ReadExact(header, 6, "player::StoredShowReader::ExtractFile");
    const std::uint64_t length = byteorder::LoadLE32(header);
    const std::uint64_t nameBytes = byteorder::LoadLE16(header + 4);
    // length counts from behind its own 4 bytes. The header check above keeps this subtraction
    // from wrapping: with the trailer at 92 and a record at 50, length may be 38 at most.
    if (length > trailerStart_ - position - 4) Damaged(L"a record is longer than the bytes left");
    if (length < 2 + nameBytes) Damaged(L"a record is shorter than its name");
    if (nameBytes < 2 || nameBytes % 2 != 0) Damaged(L"a stored name has a bad length");

    std::vector<BYTE> raw(nameBytes);
    ReadExact(raw.data(), raw.size(), "player::StoredShowReader::ExtractFile");
    std::u16string units;
    // Stops at the first NUL; the whole name field has been read already, so the data still starts
    // at the right place.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        char16_t unit = char16_t(byteorder::LoadLE16(raw.data() + i));
        if (unit == 0) break;
        units.push_back(unit);
    }
    const std::string name = WideToUtf8(Utf16ToWide(units));
    if (!IsPlainFileName(name))
        throw StoredShowError(L"The stored show names a file outside its folder: " + Utf8ToWide(name),
                              VEX_WHERE("player::StoredShowReader::ExtractFile"));

    const std::string target = folder + "/" + name;
    NewFile out(folder, name);
    std::vector<BYTE> piece(kCopyPiece);
    // Cannot wrap, as length was checked against the name. A length of 114 with 12 name bytes
    // leaves 100 bytes of data.
    std::uint64_t left = length - 2 - nameBytes;
    while (left > 0) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kCopyPiece));
        ReadExact(piece.data(), n, "player::StoredShowReader::ExtractFile");
        out.Write(piece.data(), n);
        left -= n;
    }
    out.Close();
    return target;
}

// Ends because a record takes at least 8 bytes or throws, and none reaches past the trailer. The
// list is empty when the trailer directly follows the flags word.
std::vector<std::string> StoredShowReader::ExtractAll(const std::string& folder) {
    std::vector<std::string> paths;
    while (file_.GetPosition() < trailerStart_) paths.push_back(ExtractFile(folder));
    return paths;
}

}  // namespace player
