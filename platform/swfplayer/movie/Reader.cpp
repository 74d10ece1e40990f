#include "platform/swfplayer/movie/Reader.h"

#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/swfplayer/movie/Error.h"

namespace swfplayer {

MovieError::MovieError(const char* where, const char* file, int line, const std::string& what)
    : std::runtime_error([&] {
#ifdef NDEBUG
          // The player's log and error boxes are read by users: only what went wrong.
          (void)where, (void)file, (void)line;
          return what;
#else
          std::string name = file;
          const auto slash = name.find_last_of("/\\");
          if (slash != std::string::npos) name.erase(0, slash + 1);
          return std::string(where) + " (" + name + ":" + std::to_string(line) + "): " + what;
#endif
      }()) {
}

void Reader::Need(std::size_t count) const {
    if (count > size_ - pos_) SWFPLAYER_THROW("swfplayer::Reader::Need", "read past the end of a record");
}

std::uint8_t Reader::U8() {
    Align();
    Need(1);
    return data_[pos_++];
}

std::uint16_t Reader::U16() {
    Align();
    Need(2);
    const std::uint16_t v = byteorder::LoadLE16(data_ + pos_);
    pos_ += 2;
    return v;
}

std::uint32_t Reader::U32() {
    Align();
    Need(4);
    const std::uint32_t v = byteorder::LoadLE32(data_ + pos_);
    pos_ += 4;
    return v;
}

float Reader::Float() {
    const std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double Reader::Double() {
    const std::uint64_t high = U32();
    const std::uint64_t low = U32();
    const std::uint64_t bits = (high << 32) | low;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::uint32_t Reader::EncodedU32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint8_t b = U8();
        v |= std::uint32_t(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    return v;
}

std::string Reader::CString() {
    Align();
    const auto* start = data_ + pos_;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(start, 0, size_ - pos_));
    if (!end) {
        std::string s(reinterpret_cast<const char*>(start), size_ - pos_);
        pos_ = size_;
        return s;
    }
    std::string s(reinterpret_cast<const char*>(start), end - start);
    pos_ += s.size() + 1;
    return s;
}

void Reader::Skip(std::size_t count) {
    Align();
    Need(count);
    pos_ += count;
}

Reader Reader::Sub(std::size_t count) {
    Align();
    Need(count);
    Reader r(data_ + pos_, count);
    pos_ += count;
    return r;
}

std::span<const std::uint8_t> Reader::Bytes(std::size_t count) {
    Align();
    Need(count);
    std::span<const std::uint8_t> s(data_ + pos_, count);
    pos_ += count;
    return s;
}

std::uint32_t Reader::UB(int bits) {
    if (bits < 0 || bits > 32) SWFPLAYER_THROW("swfplayer::Reader::UB", "bit field wider than 32 bits");
    std::uint64_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (bitCount_ == 0) {
            Need(1);
            bitBuffer_ = data_[pos_++];
            bitCount_ = 8;
        }
        --bitCount_;
        v = (v << 1) | ((bitBuffer_ >> bitCount_) & 1);
    }
    return static_cast<std::uint32_t>(v);
}

std::int32_t Reader::SB(int bits) {
    const std::uint32_t v = UB(bits);
    if (bits == 0) return 0;
    if (bits < 32 && (v & (1u << (bits - 1)))) return static_cast<std::int32_t>(v | ~((1u << bits) - 1));
    return static_cast<std::int32_t>(v);
}

}  // namespace swfplayer
