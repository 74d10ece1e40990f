#include "publish/LinkedFiles.h"

#include <unistd.h>

#include <cerrno>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/ImageFile/ImageFileStream.h"
#include "platform/ReadableFile.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// A folder is no file to publish either.
std::wstring OpenFailureText(int error) {
    return Utf8ToWide(platform::OpenErrorText(error == EISDIR ? platform::kNotRegularFile : error));
}

bool HasSwfSignature(const unsigned char* head) {
    return (head[0] == 'F' || head[0] == 'C' || head[0] == 'Z') && head[1] == 'W' && head[2] == 'S';
}

}  // namespace

std::wstring CheckLinkedFile(const LinkedFile& file) {
    const std::string native = NativePath(file.path);
    // Only a regular file is opened (opening a device can act on it), without waiting on a FIFO.
    platform::ReadableFile in;
    if (const int error = in.Open(native)) return OpenFailureText(error);
    if (file.kind == LinkedKind::kMovie) {
        unsigned char head[8] = {};
        const ssize_t got = ::read(in.Descriptor(), head, sizeof head);
        if (got < 0) return OpenFailureText(errno);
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
    for (const LeftOutFile& file : files)
        text += L"\n" + Utf8ToWide(NativePath(file.path)) + L": " + file.reason;
    return text;
}
