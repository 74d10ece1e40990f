#pragma once
// The SWF input bit-stream: bytes in input order, the bits of each byte from the most
// significant, with readers for the bit-packed records (RECT, MATRIX, CXFORM). It reads
// from one ByteSource (memory, a file, or an inflating wrapper around either) through a
// small buffer.
//
// Bounded reading: a read that needs bits beyond the end of the input throws ErrorSWF
// "Unexpected end of SWF data" instead of delivering stale or zero bits, and a stream
// delivers at most Limit() bytes (a movie that holds more throws ErrorSWF). After a throw
// the stream is unusable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/Records.h"
#include "swf/reader/ByteSource.h"

namespace swf {

class SWFBitstream {
  public:
    // Bytes a stream delivers at most unless told otherwise.
    static constexpr std::int64_t kMaxInputBytes = std::int64_t{1} << 30;

    explicit SWFBitstream(std::unique_ptr<ByteSource> source);
    // Bytes in memory held by the caller.
    SWFBitstream(const std::uint8_t* data, std::size_t size);
    explicit SWFBitstream(const std::vector<std::uint8_t>& bytes)
        : SWFBitstream(bytes.data(), bytes.size()) {}
    ~SWFBitstream();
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

    // The stream delivers at most this many bytes from its start; reading further throws
    // ErrorSWF "The movie holds more than N MB of data".
    void SetLimit(std::int64_t bytes) { limit_ = bytes; }
    std::int64_t Limit() const { return limit_; }
    // Throws that same error at once when n more bytes from the current position would
    // pass the limit (a tag's declared length, checked before its bytes are read).
    void CheckFits(std::uint64_t n) const;

  private:
    [[noreturn]] void ThrowTooLarge() const;
    [[noreturn]] void ThrowEnd() const;
    // Reads up to n bytes of input that follow what the buffer holds; fewer only at the end.
    std::size_t Pull(std::uint8_t* out, std::size_t n);
    // Replaces the used-up buffer with the next input; false at the end of the input.
    bool Fill();
    std::uint8_t NextByte();

    std::unique_ptr<ByteSource> source_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;     // next byte of the buffer
    std::size_t end_ = 0;     // bytes of input in the buffer
    std::int64_t base_ = 0;   // input offset of buffer_[0]
    bool ended_ = false;      // the source has delivered its last byte
    bool overLimit_ = false;  // the input goes on past the limit
    std::uint8_t byte_ = 0;   // the byte being read bit by bit
    int bitsLeft_ = 0;        // its unread bits, 0 to 7
    std::int64_t limit_ = kMaxInputBytes;
};

// RECT: a 5-bit width n, then xmin, xmax, ymin, ymax in n-bit signed values (twips).
FRect ReadRect(SWFBitstream& stream);
// MATRIX: optional scale and skew (16.16), then the translation (twips).
FMatrix ReadMatrix(SWFBitstream& stream);
// CXFORM (or CXFORMWITHALPHA with alpha): terms not present keep what the caller set.
void ReadCXForm(SWFBitstream& stream, FTransform& transform, bool withAlpha);

}  // namespace swf
