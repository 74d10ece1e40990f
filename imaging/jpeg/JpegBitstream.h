#pragma once
// The lowest layer of the movie encoder: a byte sink with a pending-bit register that packs
// Huffman codes most significant bit first with byte stuffing, its in-memory form over a
// caller's byte vector, and the writers of the marker segments.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// The movie encoder's error, thrown by value and caught by reference.
class JpegException {
  public:
    explicit JpegException(const char* message, int code = 0)
        : code_(code), message_(message ? message : "") {}
    virtual ~JpegException() = default;
    int GetCode() const { return code_; }
    const char* GetMessage() const { return message_.c_str(); }

  private:
    int code_;
    std::string message_;
};

// A byte sink writing into a window of memory that Flush hands on and renews. Bytes are
// written through EmitByte only, which flushes a full window first.
class JpegBitstream {
  public:
    JpegBitstream() = default;
    JpegBitstream(const JpegBitstream&) = delete;
    JpegBitstream& operator=(const JpegBitstream&) = delete;
    virtual ~JpegBitstream();

    void EmitByte(BYTE b) {
        if (windowFill_ >= windowSize_) Flush();
        window_[windowFill_++] = b;
    }
    void EmitWord(WORD w) {
        EmitByte(BYTE(w >> 8));
        EmitByte(BYTE(w));
    }
    // Appends the low `length` (0..16) bits of code; a coded 0xFF byte is followed by 0x00.
    void EmitBits(unsigned code, int length) { EmitLongBits(code & ((1u << length) - 1) & 0xFFFF, length); }
    // The same for up to 32 bits (a Huffman code with its value bits); code has no higher bits.
    void EmitLongBits(uint32_t code, int length) {
        bitBuffer_ = (bitBuffer_ << length) | code;
        bitCount_ += length;
        if (bitCount_ >= 32) WriteWholeBytes();
    }
    // For an entropy coder that keeps the pending bits in registers over a run of codes:
    // takes them out, and gives them back (writing the whole bytes once 32 are pending).
    void TakeBits(uint64_t& buffer, int& count) const {
        buffer = bitBuffer_;
        count = bitCount_;
    }
    void GiveBits(uint64_t buffer, int count) {
        bitBuffer_ = buffer;
        bitCount_ = count;
        if (bitCount_ >= 32) WriteWholeBytes();
    }
    // Room for a coder that writes coded bytes itself (stuffing them): the next `bytes`
    // free bytes of the window, or null when it has fewer; Commit takes the end of what was
    // written there.
    BYTE* Reserve(int bytes) { return windowSize_ - windowFill_ >= bytes ? window_ + windowFill_ : nullptr; }
    void Commit(const BYTE* end) { windowFill_ = int(end - window_); }
    // Four coded bytes at once when none is 0xFF (none needs stuffing) and the window has
    // room; false, with nothing written, otherwise.
    bool PutWord(uint32_t word) {
        const uint32_t inverted = ~word;
        if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0 || windowSize_ - windowFill_ < 4)
            return false;
        const uint32_t bigEndian = __builtin_bswap32(word);
        std::memcpy(window_ + windowFill_, &bigEndian, 4);
        windowFill_ += 4;
        return true;
    }
    // Pads the pending bits with 1-bits, then writes 0xFF and the code.
    void EmitMarker(BYTE code);
    // Pads the pending bits, then hands the window on.
    void FlushBits();

    // Bytes handed on by earlier flushes, and bytes in the current window.
    int Total() const { return total_; }
    int WindowFill() const { return windowFill_; }

    virtual void Flush() = 0;
    virtual void Fill() = 0;

  protected:
    void PadBits();
    // Writes the pending whole bytes, stuffing a 0x00 after each 0xFF.
    void WriteWholeBytes();

    uint64_t bitBuffer_ = 0;  // pending bits, the oldest bitCount_ - 1 down to 0
    int bitCount_ = 0;
    BYTE* window_ = nullptr;
    int windowSize_ = 0;
    int windowFill_ = 0;
    int readPosition_ = 0;
    int total_ = 0;
    bool ownsWindow_ = false;
};

// A sink over a caller's byte vector (not empty), grown by doubling: the stream is always
// the first Total() + WindowFill() bytes of the vector. After the final flush the vector
// is exactly the stream.
class VectorBitstream : public JpegBitstream {
  public:
    explicit VectorBitstream(std::vector<BYTE>& bytes);
    void Flush() override;
    // Throws JpegException "Attempt to read past end of constant buffer".
    void Fill() override;

  private:
    std::vector<BYTE>& bytes_;
};

class HuffmanTable;

// Marker segments; multi-byte numbers big-endian.
void WriteStartOfImage(JpegBitstream& out);
void WriteJfifHeader(JpegBitstream& out, BYTE densityUnit, WORD xDensity, WORD yDensity);
// One table in zigzag order; entries above 255 make a 16-bit table. Returns the precision.
int WriteQuantTable(JpegBitstream& out, int number, const uint16_t entries[64]);

struct JpegFrameComponent {
    int id, h, v, quantTable;
};
// SOF (0xC0 + frameType). Dimensions above 65535 throw JpegException after marker and length.
void WriteFrameMarker(JpegBitstream& out, int frameType, int precision, int height, int width,
                      const std::vector<JpegFrameComponent>& components);
// DHT for a table not yet written; marks it written.
void WriteHuffmanTable(JpegBitstream& out, HuffmanTable& table, int number, bool ac);

struct JpegScanComponent {
    int id, dcTable, acTable;
};
void WriteScanMarker(JpegBitstream& out, const std::vector<JpegScanComponent>& components, int ss, int se);
// EOI, then the pending bits and the window are flushed.
void WriteEndOfImage(JpegBitstream& out);
