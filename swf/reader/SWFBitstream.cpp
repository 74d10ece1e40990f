#include "swf/reader/SWFBitstream.h"

#include <algorithm>
#include <cstring>

#include "swf/ErrorSWF.h"
#include "swf/reader/ZStream.h"

namespace swf {

namespace {
// Turns the bytes as stored into a word whose most significant byte is the first input byte.
std::uint32_t BigEndianWord(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

// The buffer starts as if it had just been used up, so that the first read refills it and
// word 1 then holds input offset 0.
SWFBitstream::SWFBitstream()
    : buffer_(kWords, 0),
      current_(kWords - 1),
      byteBase_(4 - 4 * std::int64_t{kWords}),
      validBits_(kWords * 32) {}

SWFBitstream::~SWFBitstream() = default;

void SWFBitstream::ThrowPastEnd() const {
    throw ErrorSWF(L"Unexpected end of SWF data", VEX_WHERE("swf::SWFBitstream::ReadBits"));
}

void SWFBitstream::Refill() {
    // Only word 0's bits beyond what was consumed may still be unread: keep them.
    std::size_t lastValid = validBits_ > (kWords - 1) * 32 ? validBits_ - (kWords - 1) * 32 : 0;
    byteBase_ += 4 * static_cast<std::int64_t>(kWords - 1);
    if (byteBase_ > kMaxInputBytes)
        throw ErrorSWF(L"SWF data too large", VEX_WHERE("swf::SWFBitstream::Refill"));
    buffer_[0] = buffer_[kWords - 1];
    std::size_t got = 0;
    if (!ended_) {
        std::fill(buffer_.begin() + 1, buffer_.end(), 0u);
        got = Read(&buffer_[1], kWords - 1);
        if (got < 4 * (kWords - 1)) ended_ = true;
        auto* bytes = reinterpret_cast<const std::uint8_t*>(&buffer_[1]);
        for (std::size_t i = 1; i < kWords; ++i) buffer_[i] = BigEndianWord(bytes + 4 * (i - 1));
    }
    // After the end the source delivers nothing more; a partial word 0 stays partial.
    validBits_ = (got > 0 ? 32 : lastValid) + got * 8;
    current_ = 0;
}

std::uint32_t SWFBitstream::ReadBits(int n) {
    if (n <= 0) return 0;
    if (n > 32) n = 32;
    std::uint32_t result;
    if (n <= bitsLeft_) {
        bitsLeft_ -= n;
        result = buffer_[current_] >> bitsLeft_;
    } else {
        if (current_ == kWords - 1) Refill();
        if (bitsLeft_ == 0) {
            ++current_;
            bitsLeft_ = 32 - n;
            result = buffer_[current_] >> bitsLeft_;
        } else {
            int fromNext = n - bitsLeft_;  // 1 to 31
            result = (buffer_[current_] << fromNext) | (buffer_[current_ + 1] >> (32 - fromNext));
            ++current_;
            bitsLeft_ = 32 - fromNext;
        }
    }
    if (ConsumedBits() > validBits_) ThrowPastEnd();
    return n == 32 ? result : result & ((std::uint32_t{1} << n) - 1);
}

std::int32_t SWFBitstream::ReadSBits(int n) {
    std::uint32_t v = ReadBits(n);
    if (n <= 0) return 0;
    if (n < 32 && (v & (std::uint32_t{1} << (n - 1)))) v |= ~((std::uint32_t{1} << n) - 1);
    return static_cast<std::int32_t>(v);
}

void SWFBitstream::ByteAlign() {
    bitsLeft_ -= bitsLeft_ % 8;
}

void SWFBitstream::ReadBytes(std::uint8_t* destination, std::size_t n) {
    ByteAlign();
    while (n > 0) {
        // Whole words straight from the buffer when the current one is used up.
        if (bitsLeft_ == 0 && n >= 4 && current_ + 1 < kWords) {
            std::size_t words = std::min(n / 4, kWords - 1 - current_);
            for (std::size_t i = 1; i <= words; ++i) {
                std::uint32_t w = buffer_[current_ + i];
                destination[0] = static_cast<std::uint8_t>(w >> 24);
                destination[1] = static_cast<std::uint8_t>(w >> 16);
                destination[2] = static_cast<std::uint8_t>(w >> 8);
                destination[3] = static_cast<std::uint8_t>(w);
                destination += 4;
            }
            current_ += words;
            n -= 4 * words;
            if (ConsumedBits() > validBits_) ThrowPastEnd();
            continue;
        }
        *destination++ = static_cast<std::uint8_t>(ReadBits(8));
        --n;
    }
}

void SWFBitstream::AppendBytes(std::vector<std::uint8_t>& out, std::uint64_t n) {
    constexpr std::uint64_t kStep = 64 * 1024;
    ByteAlign();
    while (n > 0) {
        std::size_t step = static_cast<std::size_t>(std::min(n, kStep));
        std::size_t old = out.size();
        out.resize(old + step);
        ReadBytes(out.data() + old, step);
        n -= step;
    }
}

void SWFBitstream::SkipBytes(std::uint64_t n) {
    std::uint8_t scratch[4096];
    ByteAlign();
    while (n > 0) {
        std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof scratch));
        ReadBytes(scratch, step);
        n -= step;
    }
}

std::uint8_t SWFBitstream::ReadU8() {
    ByteAlign();
    return static_cast<std::uint8_t>(ReadBits(8));
}

std::uint16_t SWFBitstream::ReadU16() {
    std::uint8_t b[2];
    ReadBytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t SWFBitstream::ReadU32() {
    std::uint8_t b[4];
    ReadBytes(b, 4);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}

void SWFBitstream::SkipString() {
    while (ReadU8() != 0) {
    }
}

std::int64_t SWFBitstream::GetPosition() const {
    return byteBase_ + 4 * static_cast<std::int64_t>(current_) - 4 + (32 - bitsLeft_) / 8;
}

std::size_t SWFFileBitstream::Read(std::uint32_t* words, std::size_t count) {
    // Byte items, not 4-byte ones: a body whose length is not a multiple of 4 keeps its end.
    return file_ ? std::fread(words, 1, 4 * count, file_) : 0;
}

std::size_t SWFMemBitstream::Read(std::uint32_t* words, std::size_t count) {
    std::size_t n = std::min(4 * count, left_);
    if (n) std::memcpy(words, data_, n);
    data_ += n;
    left_ -= n;
    return n;
}

std::size_t SWFVectorBitstream::Read(std::uint32_t* words, std::size_t count) {
    std::size_t left = bytes_.size() > offset_ ? bytes_.size() - offset_ : 0;
    std::size_t n = std::min(4 * count, left);
    if (n) std::memcpy(words, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
}

SWFZFileBitstream::SWFZFileBitstream(std::FILE* file) : z_(std::make_unique<ZStreamFile>(file)) {}
SWFZFileBitstream::~SWFZFileBitstream() = default;
std::size_t SWFZFileBitstream::Read(std::uint32_t* words, std::size_t count) {
    return z_->Read(reinterpret_cast<std::uint8_t*>(words), 4 * count);
}

SWFZMemBitstream::SWFZMemBitstream(const std::uint8_t* data, std::size_t size)
    : z_(std::make_unique<ZStreamMem>(data, size)) {}
SWFZMemBitstream::~SWFZMemBitstream() = default;
std::size_t SWFZMemBitstream::Read(std::uint32_t* words, std::size_t count) {
    return z_->Read(reinterpret_cast<std::uint8_t*>(words), 4 * count);
}

FRect ReadRect(SWFBitstream& stream) {
    int n = static_cast<int>(stream.ReadBits(5));
    FRect r;
    r.xmin = stream.ReadSBits(n);
    r.xmax = stream.ReadSBits(n);
    r.ymin = stream.ReadSBits(n);
    r.ymax = stream.ReadSBits(n);
    return r;
}

FMatrix ReadMatrix(SWFBitstream& stream) {
    FMatrix m;
    if (stream.ReadBits(1)) {
        int n = static_cast<int>(stream.ReadBits(5));
        m.scaleX = stream.ReadSBits(n);
        m.scaleY = stream.ReadSBits(n);
    }
    if (stream.ReadBits(1)) {
        int n = static_cast<int>(stream.ReadBits(5));
        m.rotateSkew0 = stream.ReadSBits(n);
        m.rotateSkew1 = stream.ReadSBits(n);
    }
    int n = static_cast<int>(stream.ReadBits(5));
    m.translateX = stream.ReadSBits(n);
    m.translateY = stream.ReadSBits(n);
    return m;
}

void ReadCXForm(SWFBitstream& stream, FTransform& transform, bool withAlpha) {
    bool hasAdd = stream.ReadBits(1) != 0;
    bool hasMult = stream.ReadBits(1) != 0;
    int n = static_cast<int>(stream.ReadBits(4));
    int terms = withAlpha ? 4 : 3;
    if (hasMult)
        for (int i = 0; i < terms; ++i) transform.mult[i] = static_cast<std::int16_t>(stream.ReadSBits(n));
    if (hasAdd)
        for (int i = 0; i < terms; ++i) transform.add[i] = static_cast<std::int16_t>(stream.ReadSBits(n));
}

}  // namespace swf
