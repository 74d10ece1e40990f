#include "publish/LinkedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/ImageFile/ImageFileStream.h"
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

bool HasSwfSignature(const unsigned char* head) {
    return (head[0] == 'F' || head[0] == 'C' || head[0] == 'Z') && head[1] == 'W' && head[2] == 'S';
}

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
        unsigned char head[8] = {};
        const ssize_t got = ::read(in.fd, head, sizeof head);
        if (got < 0) return SystemText(errno);
        if (got < ssize_t(sizeof head) || !HasSwfSignature(head)) return L"Not a Flash movie";
        return {};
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
