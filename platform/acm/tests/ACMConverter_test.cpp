/*
 * Checks the converter from the outside: which format tags it accepts, what its errors carry, and
 * how a conversion runs from Open through PrepareHeader and Convert to UnprepareHeader. Source
 * formats are passed as raw bytes, as a file would hold them, while the destination is a PCM
 * record.
 */
#include "platform/acm/ACMConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// cbSize stays 0, so the result is the bare 18-byte record with no extension.
std::vector<BYTE> FormatBytes(WORD tag, WORD channels, DWORD rate, WORD blockAlign, WORD bits) {
    WAVEFORMATEX f;
    f.wFormatTag = tag;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = blockAlign;
    f.wBitsPerSample = bits;
    f.nAvgBytesPerSec = rate * blockAlign;
    std::vector<BYTE> bytes(sizeof f);
    std::memcpy(bytes.data(), &f, sizeof f);
    return bytes;
}

}  // namespace

TEST(ACMConverter, InstalledCodecs) {
    for (WORD tag : {WAVE_FORMAT_MPEGLAYER3, WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW,
                     WAVE_FORMAT_MULAW, WAVE_FORMAT_GSM610})
        EXPECT_TRUE(ACMConverter::IsCodecInstalled(tag)) << tag;
    EXPECT_FALSE(ACMConverter::IsCodecInstalled(0x0161));  // Windows Media Audio
    EXPECT_FALSE(ACMConverter::IsCodecInstalled(WAVE_FORMAT_PCM));
}

TEST(ACMConverter, ErrorsCarryCodeResultAndOperation) {
    ACMConverter c;
    std::vector<BYTE> src(16), dst;
    ACMSTREAMHEADER h;
    try {
        // The converter was not opened yet, so preparing must fail with code 0 and operation 2.
        c.PrepareHeader(h, src, dst);
        // Reached only if nothing was thrown, so a missing error fails the test.
        FAIL();
    } catch (const ACMConverter::Error& e) {
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.operation, 2);
    }
    try {
        c.Open(FormatBytes(0x0161, 2, 44100, 4, 16), MakePcm16Format(44100, 2));
        FAIL();
    } catch (const ACMConverter::Error& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.result, 0);
        EXPECT_EQ(e.operation, 1);
    }
    try {
        c.Open(std::vector<BYTE>(10), MakePcm16Format(44100, 2));  // shorter than the record
        FAIL();
    } catch (const ACMConverter::Error& e) {
        EXPECT_EQ(e.code, 1);
    }
    // Neither failed Open may leave the converter open.
    EXPECT_FALSE(c.IsOpen());
}

// G.711 reference values; a partial block is left unconsumed.
TEST(ACMConverter, ConvertsWholeBlocksOnly) {
    struct Case {
        WORD tag;
        BYTE code;
        std::int16_t value;
    } cases[] = {{WAVE_FORMAT_ALAW, 0xD5, 8},       {WAVE_FORMAT_ALAW, 0x55, -8},
                 {WAVE_FORMAT_ALAW, 0xAA, 32256},   {WAVE_FORMAT_MULAW, 0xFF, 0},
                 {WAVE_FORMAT_MULAW, 0x00, -32124}, {WAVE_FORMAT_MULAW, 0x80, 32124}};
    for (const auto& c : cases) {
        ACMConverter conv;
        conv.Open(FormatBytes(c.tag, 2, 8000, 2, 8), MakePcm16Format(8000, 2));
        // Five bytes with a block size of 2 make two whole blocks and one spare byte. Four bytes
        // are consumed, and each becomes a 16-bit sample, hence 8 bytes out.
        std::vector<BYTE> src(5, c.code), dst;
        ACMSTREAMHEADER h;
        conv.PrepareHeader(h, src, dst);
        EXPECT_EQ(dst.size(), 8u);  // two whole stereo blocks
        conv.Convert(h);
        EXPECT_TRUE(h.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
        EXPECT_EQ(h.cbSrcLengthUsed, 4u);
        // An assertion rather than an expectation, because the copy below reads 8 bytes from dst.
        ASSERT_EQ(h.cbDstLengthUsed, 8u);
        std::int16_t out[4];
        std::memcpy(out, dst.data(), 8);
        // Every source byte is the same code, so both channels of both frames must hold the same
        // value.
        for (auto v : out) EXPECT_EQ(v, c.value) << c.tag << " " << int(c.code);
        conv.UnprepareHeader(h);
        EXPECT_THROW(conv.Convert(h), ACMConverter::Error);  // no longer prepared
    }
}
