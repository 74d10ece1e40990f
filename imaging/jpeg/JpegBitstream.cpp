/*
 * Turns coded bits and JPEG marker segments into bytes. Bits gather in bitBuffer_, with bitCount_
 * counting those still pending; whole bytes move from there into a window of memory, and Flush
 * disposes of one window and supplies the next. VectorBitstream places that window directly inside
 * a growing byte vector. The Write functions open their segments through EmitMarker, which pads
 * pending bits first so that a marker starts on a byte boundary; WriteEndOfImage comes last
 * because it also flushes the window.
 */
#include "imaging/jpeg/JpegBitstream.h"

#include <cstring>

#include "imaging/jpeg/JpegHuffmanEncoder.h"

JpegBitstream::~JpegBitstream() {
    if (ownsWindow_) delete[] window_;
}

void JpegBitstream::WriteWholeBytes() {
    // Four bytes at once when none of them needs stuffing and the window has room.
    while (bitCount_ >= 32 && windowSize_ - windowFill_ >= 4) {
        const uint32_t word = uint32_t(bitBuffer_ >> (bitCount_ - 32));
        const uint32_t inverted = ~word;
        // A 0xFF in word is a zero byte in inverted, which the subtraction exposes through its top
        // bit: 0x12FF3456 inverts to 0xED00CBA9 and the test yields 0x00800000. The bytewise loop
        // below then adds the stuffed zero.
        if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0) break;  // a 0xFF byte
        const uint32_t bigEndian = __builtin_bswap32(word);
        std::memcpy(window_ + windowFill_, &bigEndian, 4);
        windowFill_ += 4;
        bitCount_ -= 32;
    }
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        const BYTE b = BYTE(bitBuffer_ >> bitCount_);
        if (windowSize_ - windowFill_ >= 2) {
            window_[windowFill_++] = b;
            if (b == 0xFF) window_[windowFill_++] = 0;
        } else {
            EmitByte(b);
            if (b == 0xFF) EmitByte(0);
        }
    }
    bitBuffer_ &= (uint64_t(1) << bitCount_) - 1;
}

// Fills a partial byte with 1 bits: three pending bits 101 become 10111111, or 0xBF.
void JpegBitstream::PadBits() {
    WriteWholeBytes();
    // A marker follows the padded byte, so a 0xFF here is a fill byte and needs no stuffing.
    if (bitCount_ != 0) EmitByte(BYTE((bitBuffer_ << (8 - bitCount_)) | (0xFFu >> bitCount_)));
    bitBuffer_ = 0;
    bitCount_ = 0;
}

void JpegBitstream::EmitMarker(BYTE code) {
    PadBits();
    EmitByte(0xFF);
    EmitByte(code);
}

void JpegBitstream::FlushBits() {
    PadBits();
    Flush();
}

VectorBitstream::VectorBitstream(std::vector<BYTE>& bytes) : bytes_(bytes) {
    window_ = bytes_.data();
    // Resizing within the existing capacity does not reallocate, so space the caller reserved
    // becomes the first window, rounded down to a multiple of 4. With no capacity the window has
    // size 0.
    bytes_.resize(bytes_.capacity() & ~size_t(3));
    window_ = bytes_.data();
    windowSize_ = int(bytes_.size());
}

// If the vector is not yet full, it is cut to the bytes used. A full one doubles: from 1024 bytes,
// the new window starts at offset 1024 and is 1024 long. window_ is recomputed because resize may
// move the data.
void VectorBitstream::Flush() {
    const size_t used = size_t(total_) + size_t(windowFill_);
    if (used < bytes_.size()) {
        bytes_.resize(used);
        total_ += windowFill_;
        windowSize_ = 0;
    } else {
        const size_t s = bytes_.size();
        bytes_.resize(s ? 2 * s : 65536);
        window_ = bytes_.data() + s;
        windowSize_ = int(s ? s : 65536);
        total_ += windowFill_;
    }
    windowFill_ = 0;
}

void VectorBitstream::Fill() {
    throw JpegException("Attempt to read past end of constant buffer");
}

void WriteStartOfImage(JpegBitstream& out) {
    out.EmitMarker(0xD8);
}

void WriteJfifHeader(JpegBitstream& out, BYTE densityUnit, WORD xDensity, WORD yDensity) {
    out.EmitMarker(0xE0);
    out.EmitWord(16);
    for (BYTE b : {BYTE('J'), BYTE('F'), BYTE('I'), BYTE('F'), BYTE(0), BYTE(1), BYTE(1)}) out.EmitByte(b);
    out.EmitByte(densityUnit);
    out.EmitWord(xDensity);
    out.EmitWord(yDensity);
    out.EmitByte(0);
    out.EmitByte(0);
}

// Switches the whole table to 16-bit entries as soon as one exceeds 255. Entries go out in the
// order given, and JPEG expects zigzag order.
int WriteQuantTable(JpegBitstream& out, int number, const uint16_t entries[64]) {
    int precision = 0;
    for (int i = 0; i < 64; ++i)
        if (entries[i] > 255) precision = 1;
    out.EmitMarker(0xDB);
    out.EmitWord(precision ? 131 : 67);
    out.EmitByte(BYTE((precision << 4) + number));
    for (int i = 0; i < 64; ++i) {
        if (precision) out.EmitByte(BYTE(entries[i] >> 8));
        out.EmitByte(BYTE(entries[i]));
    }
    return precision;
}

void WriteFrameMarker(JpegBitstream& out, int frameType, int precision, int height, int width,
                      const std::vector<JpegFrameComponent>& components) {
    out.EmitMarker(BYTE(0xC0 + frameType));
    out.EmitWord(WORD(8 + 3 * components.size()));
    if (height > 65535 || width > 65535)
        throw JpegException("Maximum image dimension for JFIF is 65535 pixels");
    out.EmitByte(BYTE(precision));
    out.EmitWord(WORD(height));
    out.EmitWord(WORD(width));
    out.EmitByte(BYTE(components.size()));
    for (const auto& c : components) {
        out.EmitByte(BYTE(c.id));
        out.EmitByte(BYTE((c.h << 4) + c.v));
        out.EmitByte(BYTE(c.quantTable));
    }
}

void WriteHuffmanTable(JpegBitstream& out, HuffmanTable& table, int number, bool ac) {
    // A table goes out once; written turns later calls into no-ops.
    if (table.written) return;
    out.EmitMarker(0xC4);
    const int payload = table.PayloadLength();
    out.EmitWord(WORD(3 + payload));
    out.EmitByte(BYTE(ac ? number + 16 : number));
    for (int i = 0; i < payload; ++i) out.EmitByte(table.PayloadByte(i));
    table.written = true;
}

void WriteScanMarker(JpegBitstream& out, const std::vector<JpegScanComponent>& components, int ss, int se) {
    out.EmitMarker(0xDA);
    out.EmitWord(WORD(6 + 2 * components.size()));
    out.EmitByte(BYTE(components.size()));
    for (const auto& c : components) {
        out.EmitByte(BYTE(c.id));
        // The mask also accepts AC numbers offset by 16: DC 1 with AC 17 gives 0x11.
        out.EmitByte(BYTE((c.dcTable << 4) + (c.acTable & 0x0F)));
    }
    out.EmitByte(BYTE(ss));
    out.EmitByte(BYTE(se));
    out.EmitByte(0);
}

void WriteEndOfImage(JpegBitstream& out) {
    out.EmitMarker(0xD9);
    out.FlushBits();
}
