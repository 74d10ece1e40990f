/*
 * Checks reading, writing, appending and swapping of 16-, 32- and 64-bit values in little and big
 * endian order. The loads are compared with literals worked out from one byte table, a few of them
 * already at compile time. The 64-bit stores must reproduce that table, while the 32-bit ones are
 * read back through the loads, so they rely on the loads being right.
 */
#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace byteorder;

namespace {
// Every byte differs and is above 0x7F, so a byte in the wrong place or a spread sign bit changes
// the result.
constexpr unsigned char kBytes[8] = {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8};
}

// Usable in constant expressions, so format tables can be checked at compile time.
static_assert(LoadLE16(kBytes) == 0x9281);
static_assert(LoadBE32(kBytes) == 0x8192A3B4u);

TEST(ByteOrder, LoadsTakeBytesAsUnsignedInEitherOrder) {
    EXPECT_EQ(LoadLE16(kBytes), 0x9281);
    EXPECT_EQ(LoadLE32(kBytes), 0xB4A39281u);
    EXPECT_EQ(LoadLE64(kBytes), 0xF8E7D6C5B4A39281ull);
    EXPECT_EQ(LoadBE16(kBytes), 0x8192);
    EXPECT_EQ(LoadBE32(kBytes), 0x8192A3B4u);
    EXPECT_EQ(LoadBE64(kBytes), 0x8192A3B4C5D6E7F8ull);

    // Plain char is signed here: bytes past 0x7F must not spread their sign bit.
    const char* chars = reinterpret_cast<const char*>(kBytes);
    EXPECT_EQ(LoadLE32(chars), 0xB4A39281u);
    EXPECT_EQ(LoadBE16(reinterpret_cast<const std::byte*>(kBytes)), 0x8192);

    // Any address, not only aligned ones.
    EXPECT_EQ(LoadBE32(kBytes + 1), 0x92A3B4C5u);
    // The order is an argument here: bytes 0x92, 0xA3 give 0xA392 little and 0x92A3 big.
    EXPECT_EQ(Load16(kBytes + 1, std::endian::little), 0xA392);
    EXPECT_EQ(Load16(kBytes + 1, std::endian::big), 0x92A3);
    EXPECT_EQ(Load32(kBytes, std::endian::little), LoadLE32(kBytes));
    EXPECT_EQ(Load32(kBytes, std::endian::big), LoadBE32(kBytes));
}

TEST(ByteOrder, StoresAreTheInverseOfLoads) {
    // The ninth byte lets the stores start at b + 1 and leaves b[0] to show a write before the
    // address.
    unsigned char b[9] = {};
    StoreLE64(b + 1, 0xF8E7D6C5B4A39281ull);
    EXPECT_EQ(0, std::memcmp(b + 1, kBytes, 8));
    StoreBE64(b + 1, 0x8192A3B4C5D6E7F8ull);
    EXPECT_EQ(0, std::memcmp(b + 1, kBytes, 8));
    EXPECT_EQ(b[0], 0);  // nothing written before the address

    char c[4];
    StoreLE32(c, 0xB4A39281u);
    EXPECT_EQ(LoadLE32(c), 0xB4A39281u);
    StoreBE32(c, 0xB4A39281u);
    EXPECT_EQ(LoadBE32(c), 0xB4A39281u);
    StoreLE16(c, 0x8001);
    // The first byte tells the order: 0x01 is the low one, 0x80 the high one. Without the cast, a
    // signed char 0x80 would compare as -128.
    EXPECT_EQ(std::uint8_t(c[0]), 0x01);
    StoreBE16(c, 0x8001);
    EXPECT_EQ(std::uint8_t(c[0]), 0x80);
}

TEST(ByteOrder, AppendGrowsAContainer) {
    std::vector<std::uint8_t> v;
    AppendLE16(v, 0x0102);
    AppendBE16(v, 0x0102);
    AppendLE32(v, 0x01020304);
    AppendBE32(v, 0x01020304);
    EXPECT_EQ(v, (std::vector<std::uint8_t>{2, 1, 1, 2, 4, 3, 2, 1, 1, 2, 3, 4}));

    std::string s = "RIFF";
    AppendLE32(s, 0xFFFFFFFFu);
    EXPECT_EQ(s, std::string("RIFF\xFF\xFF\xFF\xFF"));
}

TEST(ByteOrder, SwapReversesTheBytes) {
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
    EXPECT_EQ(Swap64(0x0102030405060708ull), 0x0807060504030201ull);
}
