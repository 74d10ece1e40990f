#pragma once
// A bounded little-endian byte and bit reader over bytes the caller keeps alive. Every
// read checks the end: reading past it throws MovieError and leaves the position unchanged
// for byte reads. Bit reads start at the current byte; a byte read (or Align) drops the
// bits left in a partly read byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace swfplayer {

class Reader {
  public:
    Reader() = default;
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit Reader(std::span<const std::uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return size_; }
    std::size_t Left() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }
    const std::uint8_t* Here() const { return data_ + pos_; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32();
    std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
    float Float();
    double Double();  // the action format's word-swapped double
    // 8.8 and 16.16 fixed-point values.
    float Fixed8() { return S16() / 256.f; }
    float Fixed16() { return S32() / 65536.f; }
    // An encoded 32-bit integer (7 bits a byte, at most 5 bytes).
    std::uint32_t EncodedU32();
    // A zero-terminated string (the terminator is read, not returned); the rest of the
    // bytes when no terminator is left.
    std::string CString();
    void Skip(std::size_t count);
    // The next count bytes as a reader of their own; this reader moves past them.
    Reader Sub(std::size_t count);
    std::span<const std::uint8_t> Bytes(std::size_t count);
    std::span<const std::uint8_t> Rest() { return Bytes(Left()); }

    void Align() { bitCount_ = 0; }
    std::uint32_t UB(int bits);
    std::int32_t SB(int bits);
    float FB(int bits) { return SB(bits) / 65536.f; }

  private:
    void Need(std::size_t count) const;

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

}  // namespace swfplayer
