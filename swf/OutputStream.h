#pragma once
// The SWF output bit-stream. Every tag, record and action list writes itself into one:
// bit fields most significant bit first, little-endian integers, tag headers, and
// by-reference chunks for large payloads (JPEG, compressed pixels, MP3) that are written
// from the caller's memory only when the outermost stream goes to its file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ArchiveFile;

namespace swf {

// 0 for 0, else one more than the position of the highest set bit of v (taken unsigned).
int BitsNeeded(std::uint32_t v);
// Bits for a signed field holding v: BitsNeeded(|v|) + 1.
int SignedBitsNeeded(std::int32_t v);
// Bits for a signed field holding each of the values: one more than BitsNeeded of the
// largest magnitude.
int SignedBitsNeeded(std::int32_t a, std::int32_t b);
int SignedBitsNeeded(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

class FOutputStream {
  public:
    FOutputStream();
    FOutputStream(const FOutputStream&) = delete;
    FOutputStream& operator=(const FOutputStream&) = delete;

    // Low n bits (0 to 32) of value, most significant first. Integer writers go through
    // here too and straddle bytes on an unaligned stream; callers flush where SWF aligns.
    void WriteBits(std::uint32_t value, int n);
    void WriteBit(bool flag) { WriteBits(flag ? 1 : 0, 1); }
    void WriteBitsPair(std::uint32_t first, std::uint32_t second, int n);
    void WriteU8(std::uint32_t value) { WriteBits(value, 8); }
    void WriteU16(std::uint32_t value);
    void WriteS16(std::int32_t value) { WriteU16(static_cast<std::uint16_t>(value)); }
    void WriteU32(std::uint32_t value);
    // All 32 bits, most significant first.
    void WriteU32Bits(std::uint32_t value) { WriteBits(value, 32); }
    void WriteFloat(float value);
    // Every byte of the string, then a 0 byte.
    void WriteString(const std::string& text);
    // One length byte (low 8 bits of the length), then the bytes; no terminator.
    void WriteShortString(const std::string& text);
    // Completes a pending partial byte with zero bits.
    void FlushBits();

    // Registers size bytes at data as part of the content at the current position. The
    // bytes are not copied: they must stay valid and unchanged until the stream (or the
    // stream it is appended into) has been written to its file.
    void AddDataRef(const void* data, std::size_t size);

    // Completed bytes plus every chunk, in bytes; a pending partial byte is not counted.
    std::size_t GetLength() const;
    // Appends the other stream's content; its chunks move over (the other keeps its
    // bytes but no chunks). A partial byte pending in the other stream is dropped.
    void Append(FOutputStream& other);

    // SWF record header, the one writer of it: the short form for lengths below 63 bytes,
    // else (or whenever longForm is asked for) the long form with a u32 length. Throws
    // ErrorSWF when the length does not fit the 32-bit field.
    void WriteTagHeader(int code, std::size_t length, bool longForm = false);
    // u16 code << 6: a header with length 0.
    void WriteEmptyTag(int code);
    void WriteTag(int code, FOutputStream& body);
    // The long header whatever the length.
    void WriteLongTag(int code, FOutputStream& body);

    // Writes the content to the file and empties the chunk list. A failing write throws
    // ErrorSWF (what was written before stays in the file; callers write to a temporary).
    void WriteToFile(ArchiveFile& file);

    // The whole content as one byte vector (chunks copied in); the stream is unchanged.
    std::vector<std::uint8_t> GetContent() const;

    // The completed bytes (without chunks) and in-place patching of them.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    void PatchU32(std::size_t offset, std::uint32_t value);
    // Free bits of the pending byte: 8 when aligned.
    int FreeBits() const { return freeBits_; }
    std::size_t ChunkCount() const { return chunks_.size(); }

  private:
    struct Chunk {
        std::size_t offset;  // completed bytes before the chunk
        const std::uint8_t* data;
        std::size_t size;
    };

    std::vector<std::uint8_t> bytes_;
    int freeBits_ = 8;
    std::uint8_t pending_ = 0;
    std::vector<Chunk> chunks_;
    std::size_t chunkBytes_ = 0;
};

}  // namespace swf
