#include <gtest/gtest.h>

#include "platform/archive/CArchive.h"
#include "swf/OutputStream.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Hex;
using test::HexOf;
using test::Written;

TEST(OutputStream, BitAndIntegerWriters) {
    struct Case {
        const char* name;
        void (*write)(FOutputStream&);
        const char* bytes;
    } cases[] = {
        {"zero bits",
         [](FOutputStream& s) {
             s.WriteBits(0xFFFFFFFF, 0);
             s.FlushBits();
         },
         ""},
        {"3 bits of 5",
         [](FOutputStream& s) {
             s.WriteBits(5, 3);
             s.FlushBits();
             s.FlushBits();
         },
         "A0"},
        {"u16 aligned", [](FOutputStream& s) { s.WriteU16(0x1234); }, "34 12"},
        {"u16 after one bit",
         [](FOutputStream& s) {
             s.WriteBit(true);
             s.WriteU16(0x1234);
         },
         "9A 09"},
        {"u32 bits", [](FOutputStream& s) { s.WriteU32Bits(0x01000000); }, "01 00 00 00"},
        {"u32", [](FOutputStream& s) { s.WriteU32(0x01000000); }, "00 00 00 01"},
        {"s16", [](FOutputStream& s) { s.WriteS16(-20); }, "EC FF"},
        {"float", [](FOutputStream& s) { s.WriteFloat(1.0f); }, "00 00 80 3F"},
        {"high bits ignored",
         [](FOutputStream& s) {
             s.WriteBits(0xFFFFFFF0 | 5, 3);
             s.FlushBits();
         },
         "A0"},
        {"32 bits unaligned",
         [](FOutputStream& s) {
             s.WriteBits(1, 4);
             s.WriteBits(0x89ABCDEF, 32);
             s.FlushBits();
         },
         "18 9A BC DE F0"},
        {"string", [](FOutputStream& s) { s.WriteString("ab"); }, "61 62 00"},
        {"short string", [](FOutputStream& s) { s.WriteShortString("ab"); }, "02 61 62"},
        {"tag header 62", [](FOutputStream& s) { s.WriteTagHeader(12, 62); }, "3E 03"},
        {"tag header 63", [](FOutputStream& s) { s.WriteTagHeader(12, 63); }, "3F 03 3F 00 00 00"},
        {"empty tag", [](FOutputStream& s) { s.WriteEmptyTag(1); }, "40 00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Written(c.write), test::ToHex(Hex(c.bytes))) << c.name;
}

TEST(OutputStream, PendingBitsAreNotContent) {
    FOutputStream s;
    s.WriteBit(true);
    s.WriteU16(0x1234);
    EXPECT_EQ(s.GetLength(), 2u);
    EXPECT_EQ(s.FreeBits(), 7);  // one pending 0 bit
}

TEST(OutputStream, BitsNeeded) {
    EXPECT_EQ(BitsNeeded(0), 0);
    EXPECT_EQ(BitsNeeded(1), 1);
    EXPECT_EQ(BitsNeeded(255), 8);
    EXPECT_EQ(BitsNeeded(0x80000000u), 32);
    EXPECT_EQ(SignedBitsNeeded(0), 1);
    EXPECT_EQ(SignedBitsNeeded(-1), 2);
    EXPECT_EQ(SignedBitsNeeded(-4), 4);
    EXPECT_EQ(SignedBitsNeeded(65535), 17);
    EXPECT_EQ(SignedBitsNeeded(3, -200), 9);
    EXPECT_EQ(SignedBitsNeeded(0, 11000, 0, 8000), 15);
}

TEST(OutputStream, ChunksAreWrittenByReferenceInPlace) {
    std::vector<std::uint8_t> chunk(1000, 0xCC);
    FOutputStream s;
    s.WriteU32(0x03020100);
    s.AddDataRef(chunk.data(), chunk.size());
    for (int i = 4; i < 10; ++i) s.WriteU8(i);
    EXPECT_EQ(s.GetLength(), 1010u);

    CMemFile file;
    s.WriteToFile(file);
    const auto& out = file.Data();
    ASSERT_EQ(out.size(), 1010u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], i);
    EXPECT_TRUE(std::all_of(out.begin() + 4, out.begin() + 1004, [](auto b) { return b == 0xCC; }));
    for (int i = 4; i < 10; ++i) EXPECT_EQ(out[1000 + i], i);
    EXPECT_EQ(s.ChunkCount(), 0u);
}

TEST(OutputStream, AppendMovesChunksToTheParentOffset) {
    const std::uint8_t data[3] = {0xA1, 0xA2, 0xA3};
    FOutputStream child;
    child.WriteU8(1);
    child.AddDataRef(data, 3);
    child.WriteU8(2);
    FOutputStream parent;
    for (int i = 0; i < 20; ++i) parent.WriteU8(0);
    parent.Append(child);
    EXPECT_EQ(child.ChunkCount(), 0u);
    EXPECT_EQ(parent.GetLength(), 25u);
    auto content = parent.GetContent();
    EXPECT_EQ(test::ToHex({content.begin() + 20, content.end()}), "01 A1 A2 A3 02");
    FOutputStream grand;
    grand.WriteTag(7, parent);
    EXPECT_EQ(grand.GetLength(), 27u);
    EXPECT_EQ(HexOf(grand).substr(0, 5), "D9 01");  // 7 << 6 | 25
}

}  // namespace
}  // namespace swf
