/*
 * Checks the CRC-32 code against known values in two forms, the raw register started at 0 and the
 * standard checksum, and checks that feeding a text in pieces gives the same result as feeding it
 * whole.
 */
#include "support/Crc32.h"

#include <string>

#include <gtest/gtest.h>

namespace {
const BYTE* Bytes(const std::string& s) {
    return reinterpret_cast<const BYTE*>(s.data());
}
}  // namespace

TEST(Crc32, KnownValues) {
    struct Case {
        std::string text;
        std::uint32_t blob;      // register started at 0, no complement
        std::uint32_t standard;  // zlib / PNG CRC-32
    };
    const Case cases[] = {
        {"", 0x00000000, 0x00000000},
        {"abc", 0xCA6598D0, 0x352441C2},
        {"123456789", 0x2DFD2D88, 0xCBF43926},
        {"IEND", 0x8F06BF9E, 0xAE426082},
    };
    for (const Case& c : cases) {
        Crc32 crc(0);
        crc.Update(Bytes(c.text), std::uint32_t(c.text.size()));
        EXPECT_EQ(crc.GetRegister(), c.blob) << c.text;
        Zrc32 zrc;
        zrc.Update(Bytes(c.text), std::uint32_t(c.text.size()));
        EXPECT_EQ(zrc.GetCrc(), c.standard) << c.text;
    }
}

TEST(Crc32, FeedingInPiecesAndEmptyUpdates) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    Zrc32 whole;
    whole.Update(Bytes(text), std::uint32_t(text.size()));
    Zrc32 pieces;
    for (std::size_t i = 0; i < text.size(); i += 5) {
        // The text has 43 characters, so the last piece, at i = 40, holds only 3; without the
        // minimum it would read past the end.
        pieces.Update(Bytes(text) + i, std::uint32_t(std::min<std::size_t>(5, text.size() - i)));
        const std::uint32_t before = pieces.GetRegister();
        // A length of 0 must leave the register alone even between pieces, whatever the pointer.
        pieces.Update(Bytes(text), 0);
        EXPECT_EQ(pieces.GetRegister(), before);
    }
    EXPECT_EQ(pieces.GetCrc(), whole.GetCrc());
    EXPECT_EQ(whole.GetCrc(), 0x414FA339u);
    EXPECT_EQ(Crc32::TableEntry(0), 0u);
    EXPECT_EQ(Crc32::TableEntry(1), 0x77073096u);
}
