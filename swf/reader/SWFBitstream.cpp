/*
 * Turns the bytes of a ByteSource into bit fields, integers and packed records. Pull takes input
 * from the source and applies the limit, Fill puts it in the buffer, and NextByte or a block copy
 * hands it out; large block reads bypass the buffer. The position is base_ plus pos_, so base_
 * must move on by end_ before the indexes are reset. ReadBits keeps the unread bits of a byte for
 * the next call, while the byte-level readers drop them first.
 */
#include "swf/reader/SWFBitstream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ByteOrder.h"
#include "swf/ErrorSWF.h"

namespace swf {

namespace {
constexpr std::size_t kBufferBytes = 4096;
}  // namespace

SWFBitstream::SWFBitstream(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(kBufferBytes) {}

SWFBitstream::SWFBitstream(const std::uint8_t* data, std::size_t size)
    : SWFBitstream(std::make_unique<ByteSource>(data, size)) {}

SWFBitstream::~SWFBitstream() = default;

// The shift gives whole units of 2^20 bytes: the default limit of 1 << 30 is reported as 1024 MB.
void SWFBitstream::ThrowTooLarge() const {
    throw ErrorSWF(L"The movie holds more than " + std::to_wstring(limit_ >> 20) + L" MB of data",
                   VEX_WHERE("swf::SWFBitstream::Read"));
}

void SWFBitstream::CheckFits(std::uint64_t n) const {
    const std::int64_t here = GetPosition();
    // The first test keeps the difference from going negative and turning huge in the cast. With a
    // limit of 100 at position 90, 10 more bytes pass and 11 throw.
    if (here > limit_ || n > static_cast<std::uint64_t>(limit_ - here)) ThrowTooLarge();
}

// Counts what was delivered as base_ + end_, so a caller must have moved base_ past the old buffer
// and set end_ to 0 first.
std::size_t SWFBitstream::Pull(std::uint8_t* out, std::size_t n) {
    if (ended_ || n == 0) return 0;
    const std::int64_t delivered = base_ + static_cast<std::int64_t>(end_);
    // One byte past the limit tells whether the input goes on beyond it; that byte is
    // never handed out, and the error comes only when a read needs it.
    const std::int64_t allowed = std::max<std::int64_t>(limit_ - delivered + 1, 1);
    // With a limit of 100 and 96 delivered, allowed is 5. If 5 bytes come, 101 is over the limit,
    // so 4 are returned and overLimit_ is set; if 4 come, the input has simply ended.
    const std::size_t ask =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), allowed));
    std::size_t got = source_->Read(out, ask);
    // A short read counts as the end for good, so a source may return less than asked only when it
    // has no more.
    if (got < ask) ended_ = true;
    if (delivered + static_cast<std::int64_t>(got) > limit_) {
        got = static_cast<std::size_t>(std::max<std::int64_t>(limit_ - delivered, 0));
        ended_ = overLimit_ = true;
    }
    return got;
}

// Call it only when pos_ == end_; bytes still unread would be lost.
bool SWFBitstream::Fill() {
    base_ += static_cast<std::int64_t>(end_);
    pos_ = end_ = 0;
    end_ = Pull(buffer_.data(), buffer_.size());
    return end_ > 0;
}

void SWFBitstream::ThrowEnd() const {
    if (overLimit_) ThrowTooLarge();
    throw ErrorSWF(L"Unexpected end of SWF data", VEX_WHERE("swf::SWFBitstream::ReadBits"));
}

std::uint8_t SWFBitstream::NextByte() {
    if (pos_ == end_ && !Fill()) ThrowEnd();
    return buffer_[pos_++];
}

std::uint32_t SWFBitstream::ReadBits(int n) {
    n = std::min(n, 32);
    std::uint32_t value = 0;
    while (n > 0) {
        if (bitsLeft_ == 0) {
            byte_ = NextByte();
            bitsLeft_ = 8;
        }
        const int take = std::min(n, bitsLeft_);
        bitsLeft_ -= take;
        // Takes the top unread bits of byte_ and puts them below those already gathered. Reading 5
        // bits of 0x78 gives 0x78 >> 3 = 15; a following 10-bit read takes the 3 bits left, then 7
        // of the next byte.
        value = (value << take) | ((byte_ >> bitsLeft_) & ((1u << take) - 1));
        n -= take;
    }
    return value;
}

std::int32_t SWFBitstream::ReadSBits(int n) {
    std::uint32_t v = ReadBits(n);
    if (n <= 0) return 0;
    // Fills the bits above the sign bit with ones: 101 read as 3 bits becomes -3. A width of 32
    // needs no fill, and shifting by 32 would be undefined.
    if (n < 32 && (v & (std::uint32_t{1} << (n - 1)))) v |= ~((std::uint32_t{1} << n) - 1);
    return static_cast<std::int32_t>(v);
}

void SWFBitstream::ByteAlign() {
    bitsLeft_ = 0;
}

void SWFBitstream::ReadBytes(std::uint8_t* destination, std::size_t n) {
    ByteAlign();
    while (n > 0) {
        if (pos_ == end_) {
            if (n >= buffer_.size()) {
                // Large reads go straight from the source into place.
                base_ += static_cast<std::int64_t>(end_);
                pos_ = end_ = 0;
                const std::size_t got = Pull(destination, n);
                base_ += static_cast<std::int64_t>(got);
                destination += got;
                n -= got;
                if (n > 0) ThrowEnd();
                continue;
            }
            if (!Fill()) ThrowEnd();
        }
        const std::size_t k = std::min(n, end_ - pos_);
        std::memcpy(destination, buffer_.data() + pos_, k);
        pos_ += k;
        destination += k;
        n -= k;
    }
}

void SWFBitstream::AppendBytes(std::vector<std::uint8_t>& out, std::uint64_t n) {
    constexpr std::uint64_t kStep = 64 * 1024;
    ByteAlign();
    while (n > 0) {
        // A body of 150000 bytes grows out by 65536, 65536 and 18928, and a read that fails stops
        // the growth there.
        const auto step = static_cast<std::size_t>(std::min(n, kStep));
        const std::size_t old = out.size();
        out.resize(old + step);
        ReadBytes(out.data() + old, step);
        n -= step;
    }
}

void SWFBitstream::SkipBytes(std::uint64_t n) {
    ByteAlign();
    while (n > 0) {
        if (pos_ == end_ && !Fill()) ThrowEnd();
        const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(n, end_ - pos_));
        pos_ += k;
        n -= k;
    }
}

std::uint8_t SWFBitstream::ReadU8() {
    ByteAlign();
    return NextByte();
}

std::uint16_t SWFBitstream::ReadU16() {
    std::uint8_t b[2];
    ReadBytes(b, 2);
    return byteorder::LoadLE16(b);
}

std::uint32_t SWFBitstream::ReadU32() {
    std::uint8_t b[4];
    ReadBytes(b, 4);
    return byteorder::LoadLE32(b);
}

void SWFBitstream::SkipString() {
    while (ReadU8() != 0) {
    }
}

std::int64_t SWFBitstream::GetPosition() const {
    // A partly read byte is already behind pos_ but still counts as unread: after 5 bits of a new
    // stream the position is 0, after 8 it is 1.
    return base_ + static_cast<std::int64_t>(pos_) - (bitsLeft_ > 0 ? 1 : 0);
}

FRect ReadRect(SWFBitstream& stream) {
    const int n = static_cast<int>(stream.ReadBits(5));
    FRect r;
    r.xmin = stream.ReadSBits(n);
    r.xmax = stream.ReadSBits(n);
    r.ymin = stream.ReadSBits(n);
    r.ymax = stream.ReadSBits(n);
    return r;
}

// Scale and skew that are absent keep the defaults of FMatrix; the translation has no flag and is
// read each time.
FMatrix ReadMatrix(SWFBitstream& stream) {
    FMatrix m;
    if (stream.ReadBits(1)) {
        const int n = static_cast<int>(stream.ReadBits(5));
        m.scaleX = stream.ReadSBits(n);
        m.scaleY = stream.ReadSBits(n);
    }
    if (stream.ReadBits(1)) {
        const int n = static_cast<int>(stream.ReadBits(5));
        m.rotateSkew0 = stream.ReadSBits(n);
        m.rotateSkew1 = stream.ReadSBits(n);
    }
    const int n = static_cast<int>(stream.ReadBits(5));
    m.translateX = stream.ReadSBits(n);
    m.translateY = stream.ReadSBits(n);
    return m;
}

void ReadCXForm(SWFBitstream& stream, FTransform& transform, bool withAlpha) {
    // The add flag comes first, yet the mult terms precede the add terms in the data. The 4-bit
    // width is at most 15, so each term fits in 16 bits.
    const bool hasAdd = stream.ReadBits(1) != 0;
    const bool hasMult = stream.ReadBits(1) != 0;
    const int n = static_cast<int>(stream.ReadBits(4));
    const int terms = withAlpha ? 4 : 3;
    if (hasMult)
        for (int i = 0; i < terms; ++i) transform.mult[i] = static_cast<std::int16_t>(stream.ReadSBits(n));
    if (hasAdd)
        for (int i = 0; i < terms; ++i) transform.add[i] = static_cast<std::int16_t>(stream.ReadSBits(n));
}

}  // namespace swf
