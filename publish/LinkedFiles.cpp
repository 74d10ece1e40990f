#include "publish/LinkedFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/ImageFile/ImageFileStream.h"
#include "platform/ReadableFile.h"
#include "publish/MovieStart.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// A folder is no file to publish either.
std::wstring OpenFailureText(int error) {
    return Utf8ToWide(platform::OpenErrorText(error == EISDIR ? platform::kNotRegularFile : error));
}

// Enough of a movie's start for its header and first tag header, also when compressed.
constexpr std::size_t kMovieStartBytes = 64 * 1024;

}  // namespace

std::wstring CheckLinkedFile(const LinkedFile& file) {
    const std::string native = NativePath(file.path);
    // Only a regular file is opened (opening a device can act on it), without waiting on a FIFO.
    platform::ReadableFile in;
    if (const int error = in.Open(native)) return OpenFailureText(error);
    if (file.kind == LinkedKind::kMovie) {
        std::vector<unsigned char> head(std::size_t(std::min<std::uint64_t>(in.Size(), kMovieStartBytes)));
        std::size_t got = 0;
        while (got < head.size()) {
            const ssize_t n = ::read(in.Descriptor(), head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return OpenFailureText(errno);
            if (n == 0) break;
            got += std::size_t(n);
        }
        return CheckMovieStart(head.data(), got, in.Size());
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
