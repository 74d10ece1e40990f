#pragma once
// Input bit-streams over SWF data: bytes in file order, the bits of each byte from the most
// significant, with readers for the bit-packed records (RECT, MATRIX, CXFORM). Sources: a
// movie body in a file or in memory, plain or zlib-compressed, and the bytes of one tag.
//
// Every source borrows its input (the file stays open, the bytes alive, for the stream's
// lifetime). A read that needs bits beyond the end of the input throws ErrorSWF instead of
// delivering stale or zero bits; after that the stream is unusable.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "swf/Records.h"

namespace swf {

class ZStream;

class SWFBitstream {
  public:
    // Bytes a stream delivers at most; past it a (decompressed) movie is refused.
    static constexpr std::int64_t kMaxInputBytes = std::int64_t{1} << 30;

    SWFBitstream();
    virtual ~SWFBitstream();
    SWFBitstream(const SWFBitstream&) = delete;
    SWFBitstream& operator=(const SWFBitstream&) = delete;

    // The next n bits (0 to 32) as an unsigned number, first bit most significant.
    std::uint32_t ReadBits(int n);
    // ReadBits(n) sign-extended from bit n - 1.
    std::int32_t ReadSBits(int n);
    // Drops the unread bits of a partly read byte.
    void ByteAlign();
    // ByteAlign, then n bytes.
    void ReadBytes(std::uint8_t* destination, std::size_t n);
    // ByteAlign, then appends n bytes to out. The vector grows only as the bytes arrive,
    // so a corrupt length never allocates much more than the input holds.
    void AppendBytes(std::vector<std::uint8_t>& out, std::uint64_t n);
    // ByteAlign, then drops n bytes.
    void SkipBytes(std::uint64_t n);
    // Byte-aligned little-endian integers.
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    // Skips a NUL-terminated string.
    void SkipString();

    // Offset from the start of the stream's input of the first byte not fully read; exact
    // when the stream is byte-aligned.
    std::int64_t GetPosition() const;

  protected:
    // Fills up to 4 x count bytes at words (as raw bytes, in input order) with the next input
    // bytes; returns how many were placed. Fewer than asked means the input has ended.
    virtual std::size_t Read(std::uint32_t* words, std::size_t count) = 0;

  private:
    static constexpr std::size_t kWords = 1024;

    void Refill();
    [[noreturn]] void ThrowPastEnd() const;
    // Bits of the buffer consumed so far, counted from the start of word 0.
    std::size_t ConsumedBits() const { return current_ * 32 + (32 - bitsLeft_); }

    int bitsLeft_ = 0;                   // unread bits of the current word, 0 to 32
    std::vector<std::uint32_t> buffer_;  // input words, first byte most significant
    std::size_t current_;                // the word being read
    std::int64_t byteBase_;              // input offset of the bytes in word 1
    std::size_t validBits_;              // bits of the buffer that hold input, from word 0
    bool ended_ = false;                 // the source has delivered its last byte
};

// An uncompressed movie body in an open file (not owned).
class SWFFileBitstream : public SWFBitstream {
  public:
    explicit SWFFileBitstream(std::FILE* file) : file_(file) {}

  protected:
    std::size_t Read(std::uint32_t* words, std::size_t count) override;

  private:
    std::FILE* file_;
};

// Bytes in memory held by the caller.
class SWFMemBitstream : public SWFBitstream {
  public:
    SWFMemBitstream(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  protected:
    std::size_t Read(std::uint32_t* words, std::size_t count) override;

  private:
    const std::uint8_t* data_;
    std::size_t left_;
};

// The bytes of one tag, held by the caller; never reads beyond the vector.
class SWFVectorBitstream : public SWFBitstream {
  public:
    explicit SWFVectorBitstream(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  protected:
    std::size_t Read(std::uint32_t* words, std::size_t count) override;

  private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t offset_ = 0;
};

// A compressed ("CWS") movie body: one zlib stream in an open file (not owned).
class SWFZFileBitstream : public SWFBitstream {
  public:
    explicit SWFZFileBitstream(std::FILE* file);
    ~SWFZFileBitstream() override;

  protected:
    std::size_t Read(std::uint32_t* words, std::size_t count) override;

  private:
    std::unique_ptr<ZStream> z_;
};

// A compressed movie body in memory held by the caller.
class SWFZMemBitstream : public SWFBitstream {
  public:
    SWFZMemBitstream(const std::uint8_t* data, std::size_t size);
    ~SWFZMemBitstream() override;

  protected:
    std::size_t Read(std::uint32_t* words, std::size_t count) override;

  private:
    std::unique_ptr<ZStream> z_;
};

// RECT: a 5-bit width n, then xmin, xmax, ymin, ymax in n-bit signed values (twips).
FRect ReadRect(SWFBitstream& stream);
// MATRIX: optional scale and skew (16.16), then the translation (twips).
FMatrix ReadMatrix(SWFBitstream& stream);
// CXFORM (or CXFORMWITHALPHA with alpha): terms not present keep what the caller set.
void ReadCXForm(SWFBitstream& stream, FTransform& transform, bool withAlpha);

}  // namespace swf
