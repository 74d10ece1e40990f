// The movie encoder's byte sink, segment writers and Huffman coder.
#include <gtest/gtest.h>

#include "imaging/jpeg/JpegBitstream.h"
#include "imaging/jpeg/JpegHuffmanEncoder.h"

namespace {

// Runs a callback against a byte sink over a vector and compares the bytes left after the final
// flush, which fills the last partial byte with ones and cuts the vector to the length written.
// Loose bits, whole marker segments and coded blocks all take this path. For blocks the expected
// bytes come from a second run that emits code words from the coder's own tables, so both sides
// get the same stuffing and padding.
std::vector<BYTE> Written(const std::function<void(JpegBitstream&)>& write) {
    std::vector<BYTE> v;
    v.reserve(64);
    VectorBitstream s(v);
    write(s);
    s.FlushBits();
    return v;
}

}  // namespace

// Traces by hand: 101 padded with five ones is 10111111, or 0xBF, before the marker. In the split
// case the two halves join to a coded 0xFF, which gets its 0x00, while the last 1 bit pads to an
// 0xFF that gets none. Of 0xFFF0 just the low four bits count, so 0000 and four ones give 0x0F.
TEST(JpegBitstream, BitsStuffingAndPadding) {
    struct Case {
        const char* name;
        std::function<void(JpegBitstream&)> write;
        std::vector<BYTE> expected;
    } cases[] = {
        {"coded 0xFF is stuffed", [](JpegBitstream& s) { s.EmitBits(0xFF, 8); }, {0xFF, 0x00}},
        {"split across calls",
         [](JpegBitstream& s) { s.EmitBits(0xF, 4), s.EmitBits(0xF, 4), s.EmitBits(1, 1); },
         {0xFF, 0x00, 0xFF}},
        {"3 pending bits before a marker",
         [](JpegBitstream& s) { s.EmitBits(5, 3), s.EmitMarker(0xD9); },
         {0xBF, 0xFF, 0xD9}},
        {"16 bits kept whole", [](JpegBitstream& s) { s.EmitBits(0x1234, 16); }, {0x12, 0x34}},
        {"high bits of the code ignored", [](JpegBitstream& s) { s.EmitBits(0xFFF0, 4); }, {0x0F}},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.name;
}

TEST(JpegBitstream, VectorGrowsByDoublingAndEndsExact) {
    std::vector<BYTE> v;
    v.reserve(10);
    VectorBitstream s(v);
    EXPECT_EQ(v.size(), 8u);
    // Eight bytes fill the first window and the ninth makes the vector double to 16. Total still
    // says 8, because the ninth byte lies in the open window.
    for (int i = 0; i < 9; ++i) s.EmitByte(BYTE(i));
    EXPECT_EQ(v.size(), 16u);
    EXPECT_EQ(s.Total(), 8);
    s.FlushBits();
    ASSERT_EQ(v.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[size_t(i)], i);
    // The flush ended the stream at its exact size, so asking for more room is refused.
    EXPECT_THROW(s.Fill(), JpegException);
}

TEST(JpegBitstream, Segments) {
    uint16_t table[64];
    // Values 1 to 64 fit in bytes, so the segment's length is 2 + 1 + 64 = 67, plus two marker
    // bytes.
    for (int i = 0; i < 64; ++i) table[i] = uint16_t(i + 1);
    auto dqt = Written([&](JpegBitstream& s) { EXPECT_EQ(WriteQuantTable(s, 1, table), 0); });
    EXPECT_EQ(dqt.size(), 2u + 67u);
    EXPECT_EQ(dqt[4], 0x01);
    // A single entry above 255 turns the whole table to 16 bits: 2 + 1 + 128 = 131, and the high
    // half of the byte at 4 becomes 1.
    table[5] = 256;
    dqt = Written([&](JpegBitstream& s) { EXPECT_EQ(WriteQuantTable(s, 0, table), 1); });
    EXPECT_EQ(dqt.size(), 2u + 131u);
    EXPECT_EQ(dqt[3], 131);
    EXPECT_EQ(dqt[4], 0x10);
    EXPECT_EQ(dqt[5 + 10], 0x01);  // entry 5, high byte
    EXPECT_EQ(dqt[5 + 11], 0x00);

    HuffmanEncoder coder;
    const auto dht = Written([&](JpegBitstream& s) {
        WriteHuffmanTable(s, *coder.GetTable(0, true), 0, true);
        WriteHuffmanTable(s, *coder.GetTable(0, true), 0, true);  // once only
    });
    // Marker, then length and table byte, 16 counts by code length, and 162 symbols; the second
    // call adds nothing.
    EXPECT_EQ(dht.size(), 2u + 3u + 16u + 162u);
    EXPECT_EQ(dht[4], 0x10);

    try {
        Written([](JpegBitstream& s) { WriteFrameMarker(s, 0, 8, 70000, 10, {{1, 1, 1, 0}}); });
        ADD_FAILURE();
    } catch (const JpegException& e) {
        EXPECT_STREQ(e.GetMessage(), "Maximum image dimension for JFIF is 65535 pixels");
    }
}

TEST(JpegHuffmanEncoder, BlocksCodeAsTheStandardSays) {
    HuffmanEncoder coder;
    const HuffmanTable& dc = *coder.GetTable(0, false);
    EXPECT_EQ(dc.codeLengths[0], 2);
    EXPECT_EQ(dc.codeWords[0], 0);
    EXPECT_EQ(dc.codeLengths[11], 9);
    EXPECT_EQ(dc.codeWords[11], 0x1FE);
    const HuffmanTable& ac = *coder.GetTable(0, true);

    JpegScanCoding scan;
    scan.blocksPerMcu = 1;
    scan.componentCount = 1;
    // A value is coded as its bit count, then its bits, with negatives lowered by one: -3 becomes
    // -4, whose low two bits are 00. Symbol 0xF0 skips 16 zeros, so 62 zeros take three of them
    // and 0xE1, a run of 14 before a one-bit value. Position 63 being filled, no end-of-block code
    // (symbol 0) follows.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> coefficients;   // (zigzag position, value)
        std::vector<std::pair<unsigned, int>> expected;  // (bits, length)
    } cases[] = {
        {"DC only", {{0, 0}}, {{0, 2}, {ac.codeWords[0], ac.codeLengths[0]}}},
        {"DC -3",
         {{0, -3}},
         {{dc.codeWords[2], dc.codeLengths[2]}, {0b00, 2}, {ac.codeWords[0], ac.codeLengths[0]}}},
        {"DC +3",
         {{0, 3}},
         {{dc.codeWords[2], dc.codeLengths[2]}, {0b11, 2}, {ac.codeWords[0], ac.codeLengths[0]}}},
        {"last coefficient after 62 zeros",
         {{63, 1}},
         {{0, 2},
          {ac.codeWords[0xF0], ac.codeLengths[0xF0]},
          {ac.codeWords[0xF0], ac.codeLengths[0xF0]},
          {ac.codeWords[0xF0], ac.codeLengths[0xF0]},
          {ac.codeWords[0xE1], ac.codeLengths[0xE1]},
          {1, 1}}},
    };
    for (const auto& c : cases) {
        int16_t block[1][64] = {};
        for (auto [k, v] : c.coefficients) block[0][k] = int16_t(v);
        const auto coded = Written([&](JpegBitstream& s) {
            // Starting a pass for each case makes the DC difference count from 0.
            coder.StartPass(scan, &s, 0);
            coder.EncodeMCU(scan, block);
        });
        const auto expected = Written([&](JpegBitstream& s) {
            for (auto [bits, length] : c.expected) s.EmitBits(bits, length);
        });
        EXPECT_EQ(coded, expected) << c.name;
    }
}
