#pragma once
// Movies written tag by tag for the hostile rows: records' bits as the movie's records are
// written, and the tags of a movie of one frame, compressed at the end.

#include <cstdint>
#include <vector>

#include "platform/swfplayer/tests/TestMovies.h"

namespace tagwriter {

// Bits written most significant first, as the movie's records are.
class Bits {
  public:
    void Put(std::int64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<std::uint8_t>(0x80 >> used_);
            used_ = (used_ + 1) % 8;
        }
    }
    void Align() { used_ = 0; }
    void U8(int v) {
        Align();
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    void U16(int v) {
        U8(v & 0xff);
        U8((v >> 8) & 0xff);
    }
    void U32(std::uint32_t v) {
        U16(static_cast<int>(v & 0xffff));
        U16(static_cast<int>(v >> 16));
    }
    void Rect(int side) {  // from the origin, twips
        Align();
        Put(16, 5);
        for (int v : {0, side, 0, side}) Put(v, 16);
        Align();
    }
    std::vector<std::uint8_t> bytes;

  private:
    int used_ = 0;
};

// The tags of a movie of version 8 on a 100 x 100 stage, written as they come, compressed at
// the end.
class Tags {
  public:
    Tags() {
        Bits head;
        for (char c : {'F', 'W', 'S'}) head.U8(c);
        head.U8(8);
        head.U32(0);
        head.Rect(2000);
        head.U16(12 << 8);  // frames a second
        head.U16(1);        // frames
        bytes_ = std::move(head.bytes);
    }
    void Add(int code, const std::vector<std::uint8_t>& body) {
        Bits h;
        if (body.size() < 0x3f) {
            h.U16(code << 6 | static_cast<int>(body.size()));
        } else {
            h.U16(code << 6 | 0x3f);
            h.U32(static_cast<std::uint32_t>(body.size()));
        }
        bytes_.insert(bytes_.end(), h.bytes.begin(), h.bytes.end());
        bytes_.insert(bytes_.end(), body.begin(), body.end());
    }
    std::vector<std::uint8_t> Compressed() {
        Add(1, {});  // ShowFrame
        Add(0, {});
        const auto size = static_cast<std::uint32_t>(bytes_.size());
        for (int i = 0; i < 4; ++i) bytes_[4 + std::size_t(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        return testmovies::Compress(bytes_);
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tagwriter
