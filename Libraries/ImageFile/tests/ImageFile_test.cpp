/*
 * Tests the routines that ImageFile offers to its format readers: sample tables, unpacking of
 * packed rows and interlaced pixels, channel reordering, byte swapping and the exception types.
 * Bare supplies empty overrides so that the base can be created without a stream. Most checks
 * compare small buffers with results worked out by hand.
 */
#include "Libraries/ImageFile/ImageFile.h"

#include <gtest/gtest.h>

namespace {
// The base alone, for its shared routines.
class Bare : public ImageFile {
  public:
    Bare() : ImageFile(nullptr) {}
    void OpenRead(CameraInfo*, std::vector<BYTE>*) override {}
    void OpenWrite(bool) override {}
    void ReadImage(ImageOut&) override {}
};
}  // namespace

// MapScale spreads the samples over 0 to 255, so 2 bits step by 255 / 3 = 85 and 4 bits by 17.
// MapShift moves the bits to the top, so 1 becomes 64 and the largest value is 192. MapIndex keeps
// the number.
TEST(ImageFileSamples, TablesForEveryMapping) {
    struct Case {
        int bits, mapping;
        bool invert;
        std::vector<BYTE> table;
    } cases[] = {
        {2, ImageFile::MapScale, false, {0, 85, 170, 255}},
        {2, ImageFile::MapScale, true, {255, 170, 85, 0}},
        {1, ImageFile::MapScale, false, {0, 255}},
        {2, ImageFile::MapShift, false, {0, 64, 128, 192}},
        {2, ImageFile::MapIndex, false, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Bare file;
        file.BuildSampleTable(c.bits, c.mapping, c.invert);
        EXPECT_EQ(file.sampleTable, c.table) << c.bits << " " << c.mapping << " " << c.invert;
    }
    Bare file;
    file.BuildSampleTable(4, ImageFile::MapScale, false);
    EXPECT_EQ(file.sampleTable[1], 17);
    EXPECT_EQ(file.sampleTable[15], 255);
}

TEST(ImageFileSamples, UnpackingRows) {
    struct Case {
        const char* name;
        std::vector<BYTE> source;
        int count, bits, mapping;
        bool invert;
        std::vector<BYTE> expected;
        // Counts bytes, not samples: nine raw 1-bit samples fill 2 bytes.
        int written;
    } cases[] = {
        {"4 bits index", {0x12, 0x30}, 3, 4, ImageFile::MapIndex, false, {1, 2, 3}, 3},
        {"1 bit raw", {0xA5, 0x80}, 9, 1, ImageFile::MapRaw, false, {0xA5, 0x80}, 2},
        {"1 bit raw inverted", {0xA5}, 8, 1, ImageFile::MapRaw, true, {0x5A}, 1},
        {"2 bits scaled", {0x1B}, 4, 2, ImageFile::MapScale, false, {0, 85, 170, 255}, 4},
        {"6 bits", {0x04, 0x20, 0xC4}, 4, 6, ImageFile::MapIndex, false, {1, 2, 3, 4}, 4},
        {"12 bits", {0xAB, 0xCD, 0xEF}, 2, 12, ImageFile::MapScale, false, {0xAB, 0xDE}, 2},
        {"16 bits high byte", {0x34, 0x12, 0x78, 0x56}, 2, 16, ImageFile::MapScale, false, {0x12, 0x56}, 2},
        {"24 bits", {1, 2, 3}, 1, 24, ImageFile::MapScale, false, {3}, 1},
        {"32 bits", {1, 2, 3, 4}, 1, 32, ImageFile::MapScale, false, {1, 2, 3, 4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bare file;
        // The filler 0xEE shows below whether a byte past the reported length was touched.
        std::vector<BYTE> out(16, 0xEE);
        int written = file.UnpackSamples(out.data(), c.source.data(), c.count, c.bits, c.mapping, c.invert);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + written), c.expected);
        EXPECT_EQ(out[written], 0xEE);
    }
}

TEST(ImageFileSamples, InterlacedPixelsAndChannelFixes) {
    Bare file;
    // Bits 3 and 11 of the destination: set and cleared; the rest untouched.
    std::vector<BYTE> row = {0x00, 0xFF};
    BYTE source = 0x80;
    // Two 1-bit pixels go to every 8th position from 3 on. The source bits 1 and 0 set 0x10 in the
    // first byte and clear it in the second.
    file.UnpackPixels(row.data(), &source, 2, 1, 1, 8, 3, ImageFile::MapRaw);
    EXPECT_EQ(row, (std::vector<BYTE>{0x10, 0xEF}));
    // The same call with 2 bits per sample must be refused for raw mapping.
    EXPECT_THROW(file.UnpackPixels(row.data(), &source, 2, 2, 1, 8, 3, ImageFile::MapRaw),
                 ImageFile::Exception);

    std::vector<BYTE> pixels(6, 0);
    BYTE rgb[] = {1, 2, 3, 4, 5, 6};
    // One pixel of three channels goes to pixel 1 in steps of 2, so pixel 0 keeps its zeros.
    file.UnpackPixels(pixels.data(), rgb, 1, 8, 3, 2, 1, ImageFile::MapScale);
    EXPECT_EQ(pixels, (std::vector<BYTE>{0, 0, 0, 1, 2, 3}));

    // The expansion is in place, so the buffer needs 4 bytes per pixel from the start. The first
    // pixel's result covers the bytes where the second grey and alpha pair was, which must not be
    // lost.
    std::vector<BYTE> grey = {10, 200, 20, 100, 0, 0, 0, 0};
    ImageFile::ExpandGreyAlpha(grey.data(), 2);
    EXPECT_EQ(grey, (std::vector<BYTE>{10, 10, 10, 200, 20, 20, 20, 100}));
    std::vector<BYTE> three = {1, 2, 3, 4, 5, 6};
    ImageFile::SwapRedBlue24(three.data(), 2);
    EXPECT_EQ(three, (std::vector<BYTE>{3, 2, 1, 6, 5, 4}));
    WORD w = 0x1234;
    ByteSwap16(w);
    EXPECT_EQ(w, 0x3412);
    DWORD d = 0x12345678;
    ByteSwap32(d);
    EXPECT_EQ(d, 0x78563412u);
}

TEST(ImageFileErrors, NotImplementedAndPartialRead) {
    Bare file;
    // Gives WriteImage a valid argument; the base is expected to throw whatever the source holds.
    class NoSource : public ImageFile::ImageIn {
        const BYTE* RowAddress(int) override { return nullptr; }
        int BitsPerPixel() override { return 24; }
        void GetSize(int& w, int& h) override { w = h = 1; }
    } source;
    try {
        file.WriteImage(source);
        FAIL();
    } catch (const ImageFile::Exception& e) {
        EXPECT_STREQ(e.what(), "Not implemented");
        EXPECT_NE(std::wstring(e.GetDetail()).find(L"ImageFile::WriteImage"), std::wstring::npos);
    }
    ImageFile::Exception cause(L"bad scan", VEX_WHERE("Decoder::Scan"));
    // The warning takes over the message and detail of its cause and adds the number of rows.
    ImageFile::PartialReadWarning warning(48, cause);
    EXPECT_STREQ(warning.what(), "bad scan");
    EXPECT_EQ(warning.rows, 48);
    EXPECT_STREQ(warning.GetDetail(), cause.GetDetail());
}
