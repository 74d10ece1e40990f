#pragma once
// Where the SWF reader's bytes come from: one byte source over bytes in memory or an open
// file, and an inflating wrapper around another source for compressed ("CWS") movies.
//
// Memory is borrowed (the caller keeps it alive and unchanged while the source exists); a
// file opened by FromFile belongs to its source. Failures throw ErrorSWF keeping their
// cause nested: the system's reason for a file that cannot be opened or read, zlib's for a
// damaged compressed stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/ZLib.h"

namespace swf {

class ByteSource {
  public:
    // Bytes in memory.
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}
    // Opens a file for reading as raw bytes. Throws ErrorSWF "File not found" (the system's
    // reason nested) when it cannot be opened or is not a regular file's bytes.
    static std::unique_ptr<ByteSource> FromFile(const std::wstring& path);

    virtual ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Places up to n bytes at out and returns how many; fewer than n only when the input
    // has ended. A failing file read throws ErrorSWF.
    virtual std::size_t Read(std::uint8_t* out, std::size_t n);

  protected:
    ByteSource() = default;

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    const std::uint8_t* data_ = nullptr;
    std::size_t left_ = 0;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

// The bytes of one zlib stream read from another source. Reading stops at the end of the
// zlib stream: bytes after it are not part of the movie.
class InflatingSource final : public ByteSource {
  public:
    explicit InflatingSource(std::unique_ptr<ByteSource> compressed);
    ~InflatingSource() override;

    // Fewer than n bytes when the zlib stream or its compressed input has ended.
    std::size_t Read(std::uint8_t* out, std::size_t n) override;
    // The zlib stream's end has been reached.
    bool Ended() const { return inflator_.IsEnd(); }

  private:
    std::unique_ptr<ByteSource> compressed_;
    ZLib::Inflator inflator_;
    std::vector<std::uint8_t> input_;
    bool inputEnded_ = false;
};

}  // namespace swf
