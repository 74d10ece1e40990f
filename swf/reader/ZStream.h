#pragma once
// Inflating byte sources for compressed ("CWS") movie bodies: one zlib stream read from a
// file or from memory. Reading stops at the end of the zlib stream, so bytes after it are
// ignored. Damaged data throws ErrorSWF (with zlib's reason); running out of memory throws
// std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <zlib.h>

namespace swf {

class ZStream {
  public:
    ZStream();
    virtual ~ZStream();
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    // Inflates up to n bytes into destination; returns how many were placed, fewer than n
    // only when the zlib stream or its compressed source has ended.
    std::size_t Read(std::uint8_t* destination, std::size_t n);
    // The zlib stream's end has been reached.
    bool Ended() const { return ended_; }

  protected:
    // Places up to n compressed bytes at buffer; returns the count (0 at the source's end).
    virtual std::size_t FillInput(std::uint8_t* buffer, std::size_t n) = 0;

  private:
    z_stream z_{};
    bool ended_ = false;
    std::vector<std::uint8_t> input_;
};

// Compressed bytes from an open file (not owned), read from its current position.
class ZStreamFile : public ZStream {
  public:
    explicit ZStreamFile(std::FILE* file) : file_(file) {}

  protected:
    std::size_t FillInput(std::uint8_t* buffer, std::size_t n) override;

  private:
    std::FILE* file_;
};

// Compressed bytes in memory held by the caller.
class ZStreamMem : public ZStream {
  public:
    ZStreamMem(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  protected:
    std::size_t FillInput(std::uint8_t* buffer, std::size_t n) override;

  private:
    const std::uint8_t* data_;
    std::size_t left_;
};

}  // namespace swf
