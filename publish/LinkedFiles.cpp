#include "publish/LinkedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/ImageFile/ImageFileStream.h"
#include "publish/MovieStart.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Closes on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::wstring SystemText(int error) {
    return Utf8ToWide(std::strerror(error));
}

// Enough of a movie's start for its header and first tag header, also when compressed.
constexpr std::size_t kMovieStartBytes = 64 * 1024;

}  // namespace

std::wstring CheckLinkedFile(const LinkedFile& file) {
    const std::string native = NativePath(file.path);
    // Only a regular file is opened (opening a device can act on it), and it is checked again
    // on what was opened, without waiting should it have become a FIFO meanwhile.
    struct stat status {};
    if (::stat(native.c_str(), &status) != 0) return SystemText(errno);
    if (!S_ISREG(status.st_mode)) return L"Not a regular file";
    Descriptor in{::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) return SystemText(errno);
    if (::fstat(in.fd, &status) != 0) return SystemText(errno);
    if (!S_ISREG(status.st_mode)) return L"Not a regular file";
    if (file.kind == LinkedKind::kMovie) {
        std::vector<unsigned char> head(std::size_t(std::min<off_t>(status.st_size, kMovieStartBytes)));
        std::size_t got = 0;
        while (got < head.size()) {
            const ssize_t n = ::read(in.fd, head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return SystemText(errno);
            if (n == 0) break;
            got += std::size_t(n);
        }
        return CheckMovieStart(head.data(), got, std::uint64_t(status.st_size));
    }
    try {
        IFCFileStream stream(native);
        GetImageFileInfo(stream, PathName(file.path).GetExtensionLower());
    } catch (const std::exception& e) {
        return L"Not a picture the program reads (" + Utf8ToWide(e.what()) + L")";
    }
    return {};
}

std::wstring LeftOutFilesText(const std::vector<LeftOutFile>& files) {
    std::wstring text = L"These files the show names were not published:";
    for (const LeftOutFile& file : files) text += L"\n" + DisplayPath(file.path) + L": " + file.reason;
    return text;
}
