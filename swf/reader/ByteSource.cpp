/*
 * Supplies the movie reader with bytes through one Read call, whether they lie in memory, in a
 * file or inside a zlib stream. The inflating source pulls compressed chunks from the source it
 * owns, feeds them to the inflator and keeps its state between calls, so a caller may read in
 * pieces of any size. A short count means the end of the data, while failures arrive as ErrorSWF
 * with the cause nested.
 */
#include "swf/reader/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ReadableFile.h"
#include "platform/win32_error.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "swf/ErrorSWF.h"

namespace swf {

namespace {

// The system's reason for the current errno, as an exception to nest.
win32_exception SystemReason(const char* function) {
    // errno must still hold the failure on entry, so no call that could change it may come before
    // this.
    SetLastErrorFromErrno();
    return win32_exception(function, __FILE__, __LINE__);
}

constexpr std::size_t kCompressedChunk = 16384;

}  // namespace

ByteSource::~ByteSource() = default;

std::unique_ptr<ByteSource> ByteSource::FromFile(const std::wstring& path) {
    // The default constructor is protected, so std::make_unique could not call it.
    auto source = std::unique_ptr<ByteSource>(new ByteSource());
    platform::ReadableFile file;
    int error = file.Open(NativePath(path));
    if (!error) {
        source->file_.reset(file.ReleaseToStdio());
        if (!source->file_) error = errno;
    }
    if (error) {
        // Puts the saved code back, since SystemReason takes its reason from errno.
        errno = error;
        throw ErrorSWF(L"File not found", SystemReason("swf::ByteSource::FromFile"),
                       VEX_WHERE("swf::SWFReader::Open"));
    }
    return source;
}

std::size_t ByteSource::Read(std::uint8_t* out, std::size_t n) {
    if (file_) {
        const std::size_t got = std::fread(out, 1, n, file_.get());
        // A short count from fread means either the end of the file or a failure; only ferror
        // tells them apart.
        if (got < n && std::ferror(file_.get()))
            throw ErrorSWF(L"Cannot read the SWF file", SystemReason("swf::ByteSource::Read"),
                           VEX_WHERE("swf::ByteSource::Read"));
        return got;
    }
    const std::size_t k = std::min(n, left_);
    // An empty source may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (k) std::memcpy(out, data_, k);
    data_ += k;
    left_ -= k;
    return k;
}

InflatingSource::InflatingSource(std::unique_ptr<ByteSource> compressed)
    : compressed_(std::move(compressed)), input_(kCompressedChunk) {}

InflatingSource::~InflatingSource() = default;

std::size_t InflatingSource::Read(std::uint8_t* out, std::size_t n) {
    std::size_t placed = 0;
    try {
        while (placed < n && !inflator_.IsEnd()) {
            // The inflator counts in 32 bits, so a large request is split into windows of at most
            // 1 GiB; a 3 GiB read takes at least three rounds.
            const auto window = static_cast<std::uint32_t>(std::min<std::size_t>(n - placed, 1u << 30));
            inflator_.SetOutput(out + placed, window);
            // The buffer is refilled only once the inflator has used it up, so waiting input is
            // not overwritten. inputEnded_ outlives the call, so an exhausted source is not read
            // again.
            if (inflator_.InputEmpty() && !inputEnded_) {
                const std::size_t k = compressed_->Read(input_.data(), input_.size());
                if (k == 0)
                    inputEnded_ = true;
                else
                    inflator_.SetInput(input_.data(), static_cast<std::uint32_t>(k));
            }
            // With the input used up zlib may still hold output: one more step drains it,
            // and a step that cannot go on ends the stream.
            inflator_.Inflate();
            // The inflator reports the space left, not the bytes made: a window of 1,000 with 300
            // left means 700 were placed.
            const std::size_t made = window - inflator_.AvailOut();
            placed += made;
            // Without this exit a stream cut off before its end marker would keep the loop running
            // without progress.
            if (made == 0 && inflator_.InputEmpty() && inputEnded_) break;
        }
    } catch (const ZLib::Error& e) {
        // The SWF library's callers catch its own error; zlib's stays nested as the cause.
        throw ErrorSWF(Utf8ToWide(e.what()).c_str(), e, VEX_WHERE("swf::InflatingSource::Read"));
    }
    // Detaches the caller's buffer, which may be gone by the next call.
    inflator_.SetOutput(nullptr, 0);
    return placed;
}

}  // namespace swf
