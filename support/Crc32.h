#pragma once
// The reflected CRC-32 (polynomial 0xEDB88320). Crc32 is the bare register: the caller
// chooses its start (0 for compressed blobs) and reads it without a final complement.
// Zrc32 is the usual CRC-32 (zlib's, PNG's): start 0xFFFFFFFF, result complemented.

#include <cstdint>

#include "platform/Win32Types.h"

class Crc32 {
  public:
    explicit Crc32(std::uint32_t start = 0) : register_(start) {}
    virtual ~Crc32() = default;

    // Feeds length bytes; length 0 leaves the register unchanged.
    virtual void Update(const BYTE* data, std::uint32_t length);

    std::uint32_t GetRegister() const { return register_; }
    void SetRegister(std::uint32_t value) { register_ = value; }

    // One entry of the byte table shared by every instance (built on first use).
    static std::uint32_t TableEntry(BYTE index);

  protected:
    std::uint32_t register_;
};

class Zrc32 : public Crc32 {
  public:
    Zrc32() : Crc32(0xFFFFFFFFu) {}

    void Reset() { register_ = 0xFFFFFFFFu; }
    // The CRC of the bytes fed so far.
    std::uint32_t GetCrc() const { return ~register_; }
};
