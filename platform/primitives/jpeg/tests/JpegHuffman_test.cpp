// Huffman coding: encoder and decoder against each other over the standard tables, the
// end-of-data and marker behaviour of the bit reader, and table validation.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/primitives/jpeg/JpegPrimitives.h"
#include "platform/primitives/jpeg/JpegStandardTables.h"

using namespace primitives::jpeg;

namespace {

// Encode and decode tables come from the same counts and symbols, so whatever one side writes the
// other can read. The checks are EXPECT, since ASSERT cannot return from a constructor; a failed
// table is reported and the test goes on.
struct Tables {
    HuffmanDecodeTable dcD, acD;
    HuffmanEncodeTable dcE, acE;
    Tables() {
        EXPECT_EQ(HuffmanDecodeTableInit(kLuminanceDc.counts, kLuminanceDc.symbols, dcD), StatusOk);
        EXPECT_EQ(HuffmanDecodeTableInit(kLuminanceAc.counts, kLuminanceAc.symbols, acD), StatusOk);
        EXPECT_EQ(HuffmanEncodeTableInit(kLuminanceDc.counts, kLuminanceDc.symbols, dcE), StatusOk);
        EXPECT_EQ(HuffmanEncodeTableInit(kLuminanceAc.counts, kLuminanceAc.symbols, acE), StatusOk);
    }
};

}  // namespace

TEST(JpegHuffman, StandardTablesHaveTheirSymbolCounts) {
    for (const auto* t : {&kLuminanceDc, &kChrominanceDc, &kLuminanceAc, &kChrominanceAc}) {
        int total = 0;
        for (int i = 0; i < 16; ++i) total += t->counts[i];
        EXPECT_EQ(total, t->symbolCount);
    }
    Tables t;
    EXPECT_EQ(t.dcE.size[0], 2);
    EXPECT_EQ(t.dcE.code[0], 0);
    // Symbol 11 has the last code, 1 1111 1110 in nine bits. The code of nine ones stays
    // unassigned, and the refusal test at the end relies on that.
    EXPECT_EQ(t.dcE.size[11], 9);
    EXPECT_EQ(t.dcE.code[11], 0x1FE);
}

TEST(JpegHuffman, BlocksRoundTripThroughEncoderAndDecoder) {
    Tables t;
    std::mt19937 rng(7);
    std::vector<std::vector<int16_t>> blocks;
    for (int b = 0; b < 500; ++b) {
        std::vector<int16_t> zz(64, 0);
        // Two DC values of this range differ by at most 2047, which takes 11 bits, the largest
        // size the DC table has a symbol for.
        zz[0] = int16_t(std::uniform_int_distribution<int>(-1024, 1023)(rng));
        // The density runs from 0 to 4 in ten, so every fifth block has no AC value at all. The
        // shift by b % 8 below varies the magnitudes, from 1023 down to 7.
        const int density = b % 5;
        for (int k = 1; k < 64; ++k)
            if (std::uniform_int_distribution<int>(0, 9)(rng) < density)
                zz[k] = int16_t(std::uniform_int_distribution<int>(-1023, 1023)(rng) >> (b % 8));
        if (b == 1) zz.assign(64, 0), zz[63] = -1;  // 62 zeros: three ZRLs, then run 14
        blocks.push_back(zz);
    }
    std::vector<uint8_t> out;
    BitWriter w(out);
    // DC is coded as a difference from the block before, so encoder and decoder must both start
    // from 0.
    int16_t dc = 0;
    for (const auto& zz : blocks) EncodeBlockBaseline(w, zz.data(), dc, t.dcE, t.acE);
    // The flush must come before the marker, whose bytes go straight into out and must follow the
    // last coded bits.
    w.Flush();
    out.push_back(0xFF);
    out.push_back(0xD9);
    // The two marker bytes are left out. With 10 bytes in out, i stops at 6 and i + 1 = 7 is the
    // last coded byte.
    for (size_t i = 0; i + 1 < out.size() - 2; ++i) {
        if (out[i] == 0xFF) {
            ASSERT_EQ(out[i + 1], 0) << "unstuffed 0xFF at " << i;
        }
    }

    BitReader r;
    r.data = out.data();
    r.size = uint32_t(out.size());
    int16_t pred = 0;
    for (const auto& zz : blocks) {
        int16_t block[64];
        ASSERT_EQ(DecodeBlockBaseline(r, block, pred, t.dcD, t.acD), StatusOk);
        // The encoder took the values in zigzag order and the decoder stores them in natural
        // order, hence the mapping on one side.
        for (int k = 0; k < 64; ++k) ASSERT_EQ(block[kZigzagToNatural[k]], zz[k]);
    }
    EXPECT_EQ(r.marker, 0xD9);

    // Keeping only the DC values walks the same codes.
    BitReader d;
    d.data = out.data();
    d.size = uint32_t(out.size());
    pred = 0;
    for (const auto& zz : blocks) {
        int16_t block[64];
        ASSERT_EQ(DecodeBlockDcOnly(d, block, pred, t.dcD, t.acD), StatusOk);
        ASSERT_EQ(block[0], zz[0]);
    }
    EXPECT_EQ(d.marker, 0xD9);
    // The DC walk must pass over the AC codes to find the next block, so both readers stop at the
    // same byte.
    EXPECT_EQ(d.position, r.position);
}

// Data that end inside a block, at the end of the buffer or at a marker, leave the block
// unfinished; whole blocks before a marker decode.
TEST(JpegHuffman, DataEndingInsideABlockIsExhaustedAtTheEndOrAMarker) {
    Tables t;
    std::vector<uint8_t> out;
    BitWriter w(out);
    int16_t dc = 0;
    // No coefficient is zero, so a block has no short ending and half of the bytes cannot hold all
    // four.
    std::vector<int16_t> zz(64, 5);
    for (int i = 0; i < 4; ++i) EncodeBlockBaseline(w, zz.data(), dc, t.dcE, t.acE);
    w.Flush();
    struct Case {
        size_t keep;
        bool marker;
        Status expected;
    } cases[] = {{out.size() / 2, false, StatusInputExhausted},
                 {out.size() / 2, true, StatusInputExhausted},
                 {out.size(), true, StatusOk}};
    for (const auto& c : cases) {
        std::vector<uint8_t> data(out.begin(), out.begin() + long(c.keep));
        if (c.marker) data.insert(data.end(), {0xFF, 0xD0});
        BitReader r;
        r.data = data.data();
        r.size = uint32_t(data.size());
        int16_t pred = 0, block[64];
        Status last = StatusOk;
        // Stops at the first failure, so last keeps the status of the block that ran out.
        for (int i = 0; i < 4 && last == StatusOk; ++i)
            last = DecodeBlockBaseline(r, block, pred, t.dcD, t.acD);
        EXPECT_EQ(last, c.expected);
        EXPECT_EQ(r.marker, c.marker ? 0xD0 : 0);
    }
}

TEST(JpegHuffman, BadTablesAndCodesAreRefused) {
    HuffmanDecodeTable d;
    const uint8_t symbols[256] = {};
    uint8_t tooMany[16] = {};
    // 255 + 2 = 257 symbols, one more than a byte can tell apart. The codes themselves would fit
    // their lengths, so the count alone is at fault.
    tooMany[15] = 255;
    tooMany[14] = 2;
    EXPECT_EQ(HuffmanDecodeTableInit(tooMany, symbols, d), StatusBadTable);
    const uint8_t notPrefix[16] = {3};  // three codes of one bit
    EXPECT_EQ(HuffmanDecodeTableInit(notPrefix, symbols, d), StatusBadTable);

    // A code that the table lacks (all ones) is out of range.
    Tables t;
    // The zeros are stuffing, which leaves 32 one bits. That is more than the longest code of 16,
    // so the failure is a missing code and not a lack of data.
    const uint8_t data[] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    BitReader r;
    r.data = data;
    r.size = sizeof data;
    int16_t pred = 0, block[64];
    EXPECT_EQ(DecodeBlockBaseline(r, block, pred, t.dcD, t.acD), StatusOutOfRange);
}
