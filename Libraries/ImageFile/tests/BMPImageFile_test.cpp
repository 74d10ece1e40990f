/*
 * Checks the BMP reader against ImageMagick's own decoding and against small files built byte by
 * byte. MakeBmp assembles a file in memory and LoadBytes takes it through LoadImageFile into a
 * WinBitmap, whose rows are top-down, so a bottom-up file must come out flipped. Refusals are
 * compared by exact message text, which makes the wording part of what is tested. The last test
 * drives BMPImageFile directly, OpenRead before ReadImage, with a sink that stores its rows bottom
 * row first.
 */
#include "Libraries/ImageFile/BMPImageFile.h"

#include "Libraries/ImageFile/tests/TestSupport.h"

using namespace imagetest;

namespace {
// A bitmap file with an information header of headerSize bytes (40 and up) or a core
// header (12); palette entries are blue, green, red (plus reserved for information headers).
std::vector<BYTE> MakeBmp(unsigned headerSize, int width, int height, int bits, unsigned compression,
                          const std::vector<BYTE>& palette, const std::vector<BYTE>& pixels) {
    std::vector<BYTE> f{'B', 'M'};
    // Pixels start after the 14-byte file header, the information header and the palette: 14 + 40
    // + 1024 = 1078 for a full 8-bit palette.
    unsigned offset = 14 + headerSize + unsigned(palette.size());
    Put32(f, offset + unsigned(pixels.size()));
    Put32(f, 0);
    Put32(f, offset);
    Put32(f, headerSize);
    if (headerSize == 12) {
        // A core header holds 16-bit sides and has no compression field, so the compression
        // argument is ignored here.
        Put16(f, width), Put16(f, height), Put16(f, 1), Put16(f, bits);
    } else {
        // A negative height wraps to its two's complement bit pattern, which is how a top-down
        // file is marked.
        Put32(f, unsigned(width)), Put32(f, unsigned(height)), Put16(f, 1), Put16(f, bits);
        Put32(f, compression), Put32(f, unsigned(pixels.size())), Put32(f, 2835), Put32(f, 2835);
        Put32(f, 0), Put32(f, 0);
        // The fields above fill exactly 40 header bytes; longer headers (64, 108, 124) get zeros
        // for the rest, so that the palette begins where the offset expects it.
        f.resize(14 + headerSize, 0);
    }
    f.insert(f.end(), palette.begin(), palette.end());
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// Goes through the registry by extension, as a program's load does; a reader's exception passes to
// the caller and fails the test.
WinBitmap LoadBytes(const std::vector<BYTE>& bytes) {
    IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
    WinBitmap picture;
    LoadImageFile(picture, stream, L"bmp");
    return picture;
}
}  // namespace

TEST(BMPImageFile, ReadsWhatImageMagickWrites) {
    struct Case {
        const char* name;
        const char* make;  // ImageMagick options before the output
        int bits;          // depth of the picture we make
    } cases[] = {
        {"bmp3_1", "-type bilevel BMP3:", 1},
        {"bmp3_4", "-colors 16 -type palette -compress none BMP3:", 8},
        {"bmp3_8", "-colors 200 -type palette -compress none BMP3:", 8},
        {"bmp3_rle8", "-colors 200 -type palette -compress RLE BMP3:", 8},
        {"bmp3_24", "-type truecolor BMP3:", 24},
        {"bmp3_32", "-alpha set -channel A -fx 'i/w' +channel -define bmp3:alpha=true BMP3:", 32},
        {"bmp2_1", "-type bilevel BMP2:", 1},
        {"bmp2_4", "-colors 16 -type palette BMP2:", 8},
        {"bmp2_8", "-colors 200 -type palette BMP2:", 8},
        {"bmp2_24", "-type truecolor BMP2:", 24},
        {"bmp5_24", "-type truecolor BMP:", 24},
        {"bmp5_32", "-alpha set -channel A -fx 'i/w' +channel BMP:", 32},
        {"bmp5_8", "-colors 100 -type palette BMP:", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = TempPath(std::string(c.name) + ".bmp");
        // The fixed seed repeats the same picture each run. A width of 61 exercises row padding:
        // 183 bytes become 184 at 24 bits, and at 4 bits the last byte is half used. The format
        // prefix joins the quoted path into one shell word.
        Convert("-seed 7 -size 61x37 plasma:fractal " + std::string(c.make) + "'" + path + "'");
        WinBitmap picture;
        LoadImageFileFromPath(picture, Utf8ToWide(path));
        EXPECT_EQ(picture.BitsPerPixel(), c.bits);
        // ImageMagick decodes the same file for reference, so lossy palette reduction while
        // writing does not count as a difference.
        EXPECT_EQ(CompareRgba(ToRgba(picture), ConvertToRgba(path), 61), "");
        std::filesystem::remove(path);
    }
}

TEST(BMPImageFile, HeadersAndDepthsAcceptedOrRefused) {
    std::vector<BYTE> palette(2 * 4, 0);
    // Four bytes hold one padded row of a one-pixel-wide picture at each depth up to 32 bits. The
    // 40000-wide case also gets only these, so its expected message shows that the cap is checked
    // before the data length.
    std::vector<BYTE> row1(4, 0);
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        const char* error;  // empty: read
    } cases[] = {
        {"core 1-bit", MakeBmp(12, 1, 1, 1, 0, std::vector<BYTE>(6, 0), row1), ""},
        {"v4 header", MakeBmp(108, 1, 1, 24, 0, {}, row1), ""},
        {"v5 header", MakeBmp(124, 1, 1, 24, 0, {}, row1), ""},
        {"header 64", MakeBmp(64, 1, 1, 24, 0, {}, row1), "invalid bitmap header"},
        {"16 bits", MakeBmp(40, 1, 1, 16, 0, {}, row1), "unsupported bit depth"},
        {"2 bits", MakeBmp(40, 1, 1, 2, 0, palette, row1), "unsupported bit depth"},
        {"jpeg compression", MakeBmp(40, 1, 1, 24, 4, {}, row1), "unsupported bitmap compression"},
        {"rle8 on 24 bits", MakeBmp(40, 1, 1, 24, 1, {}, row1), "unsupported bitmap compression"},
        {"zero width", MakeBmp(40, 0, 1, 24, 0, {}, row1), "invalid bitmap header"},
        {"over the cap", MakeBmp(40, 40000, 1, 24, 0, {}, row1), ImageFile::kTooLargeText},
        {"rows cut short", MakeBmp(40, 3, 2, 24, 0, {}, std::vector<BYTE>(20, 0)), "Unexpected end of file"},
        {"header cut short", std::vector<BYTE>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1},
         "Unexpected end of file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IFVectorStream stream(c.file);
        WinBitmap picture;
        // A vector stream raises its own text for reads past its end; the checks against
        // the stream size come first.
        std::string error = ErrorOf([&] { LoadImageFile(picture, stream, L"bmp"); });
        EXPECT_EQ(error, c.error);
    }
}

TEST(BMPImageFile, RowsOfEveryLayoutLandWhereTheyBelong) {
    // 24 bits, width 3: 12-byte rows. Bottom-up: the first file row is the bottom row.
    std::vector<BYTE> rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                              11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    // A positive height stores the bottom row first, so the 1 that opens the data lands in Row(1).
    // Byte 8 is the last one before the three padding bytes.
    WinBitmap up = LoadBytes(MakeBmp(40, 3, 2, 24, 0, {}, rows));
    EXPECT_EQ(up.Row(1)[0], 1);
    EXPECT_EQ(up.Row(0)[8], 19);
    // With height -2 the file is top-down and the rows keep their order.
    WinBitmap down = LoadBytes(MakeBmp(40, 3, -2, 24, 0, {}, rows));
    EXPECT_EQ(down.Row(0)[0], 1);
    EXPECT_EQ(down.Row(1)[8], 19);

    // 8 bits: the palette reaches the picture in its own order.
    std::vector<BYTE> palette;
    // Entry 200 is blue 200, green 255 - 200 = 55, red 200 / 2 = 100, the same order as RGBQUAD's
    // fields.
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0});
    WinBitmap indexed = LoadBytes(MakeBmp(40, 1, 1, 8, 0, palette, {200, 0, 0, 0}));
    ASSERT_EQ(indexed.GetPalette().size(), 256u);
    EXPECT_EQ(indexed.GetPalette()[200], (RGBQUAD{200, 55, 100, 0}));
    EXPECT_EQ(indexed.Row(0)[0], 200);

    // 4 bits become one index a byte.
    std::vector<BYTE> palette16(16 * 4, 0);
    // The high nibble is the left pixel: 0x12 gives 1 and 2, 0x30 gives 3, and its low nibble lies
    // beyond the width.
    WinBitmap nibbles = LoadBytes(MakeBmp(40, 3, 1, 4, 0, palette16, {0x12, 0x30, 0, 0}));
    EXPECT_EQ(nibbles.BitsPerPixel(), 8);
    EXPECT_EQ(std::vector<BYTE>(nibbles.Row(0), nibbles.Row(0) + 3), (std::vector<BYTE>{1, 2, 3}));
}

TEST(BMPImageFile, BitfieldsAfterAnInformationHeader) {
    // Red in the low byte, blue in the third, and a 4-bit alpha at the top.
    std::vector<BYTE> masks;
    // Passed as the palette, the four masks land directly after the 40-byte header and are counted
    // in the pixel offset.
    Put32(masks, 0x000000FF), Put32(masks, 0x0000FF00), Put32(masks, 0x00FF0000), Put32(masks, 0xF0000000);
    std::vector<BYTE> pixel = {10, 20, 30, 0x80};
    WinBitmap picture = LoadBytes(MakeBmp(40, 1, 1, 32, 6, masks, pixel));
    // Memory order is blue, green, red, alpha, hence 30, 20, 10. The alpha nibble 8 of 15 is
    // widened to 8 * 255 / 15 = 136.
    EXPECT_EQ(std::vector<BYTE>(picture.Row(0), picture.Row(0) + 4), (std::vector<BYTE>{30, 20, 10, 136}));
}

TEST(BMPImageFile, ThirtyTwoBitsWithoutAlphaAreOpaque) {
    // Both fourth bytes are zero; taken as alpha they would hide the whole picture, so the reader
    // makes it opaque.
    std::vector<BYTE> noAlpha = {10, 20, 30, 0, 40, 50, 60, 0};
    WinBitmap opaque = LoadBytes(MakeBmp(40, 2, 1, 32, 0, {}, noAlpha));
    EXPECT_EQ(opaque.GetAlphaMode(), 0);
    EXPECT_EQ(opaque.Row(0)[3], 255);
    EXPECT_EQ(opaque.Row(0)[7], 255);
    EXPECT_EQ(opaque.Row(0)[4], 40);
    std::vector<BYTE> someAlpha = {10, 20, 30, 0, 40, 50, 60, 128};
    WinBitmap kept = LoadBytes(MakeBmp(40, 2, 1, 32, 0, {}, someAlpha));
    // One nonzero alpha anywhere makes the channel real, and then the zero of the first pixel must
    // stay.
    EXPECT_EQ(kept.Row(0)[3], 0);
    EXPECT_EQ(kept.Row(0)[7], 128);
}

TEST(BMPImageFile, RunLengthRowsWithDeltasAndAbsoluteRuns) {
    std::vector<BYTE> palette16(16 * 4, 0);
    // 6 x 3 pixels, 4 bits: bottom row "run of 3 of 1,2 / absolute 4,5,6"; then a delta of
    // (1, 1) skips to the top row at x = 1, where a run of 2 of 7 follows.
    std::vector<BYTE> rle = {3, 0x12, 0, 3, 0x45, 0x60, 0, 0, 0, 2, 1, 1, 2, 0x77, 0, 1};
    // The three absolute nibbles fill two bytes, an even count, so no padding byte follows. The
    // end of line (0, 0) moves to the middle row, from which the delta climbs one more.
    WinBitmap picture = LoadBytes(MakeBmp(40, 6, 3, 4, 2, palette16, rle));
    ASSERT_EQ(picture.BitsPerPixel(), 8);
    auto row = [&](int y) { return std::vector<BYTE>(picture.Row(y), picture.Row(y) + 6); };
    EXPECT_EQ(row(2), (std::vector<BYTE>{1, 2, 1, 4, 5, 6}));
    // Pixels passed over by the delta keep index 0.
    EXPECT_EQ(row(1), (std::vector<BYTE>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(0), (std::vector<BYTE>{0, 7, 7, 0, 0, 0}));
    // Data that stops inside a run is an error, not a read past the end.
    std::vector<BYTE> cut = {0, 5, 1, 2};
    IFVectorStream stream(MakeBmp(40, 6, 3, 4, 2, palette16, cut));
    WinBitmap failed;
    EXPECT_EQ(ErrorOf([&] { LoadImageFile(failed, stream, L"bmp"); }), "Unexpected end of file");
}

namespace {
// Rows back to back, bottom row first, as device-independent bitmaps keep them.
class BottomUpSink : public ImageFile::ImageOut {
  public:
    BottomUpSink(int width, int height, int bits)
        : width_(width),
          height_(height),
          bits_(bits),
          stride_(int(ImageFile::PaddedRowBytes(width, bits))),
          pixels_(std::size_t(stride_) * height) {}
    // Callers count y from the top while memory starts at the bottom: with height 2, row 0 lies
    // one stride into the block.
    BYTE* RowAddress(int y) override { return pixels_.data() + std::size_t(height_ - 1 - y) * stride_; }
    int BitsPerPixel() override { return bits_; }
    int RowStride() override { return stride_; }
    // The sink is used with 24-bit pictures, which carry no palette to keep.
    void SetPalette(const BYTE*) override {}
    void GetSize(int& w, int& h) override { w = width_, h = height_; }
    bool IsBottomUpBlock() override { return true; }

  private:
    int width_, height_, bits_, stride_;
    std::vector<BYTE> pixels_;
};
}  // namespace

TEST(BMPImageFile, BottomUpSinksTakeTheRowsInOneBlock) {
    std::vector<BYTE> rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                              11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    // Both file orders must give an upright picture: height 2 matches the sink's layout, -2 needs
    // its rows reversed.
    for (int height : {2, -2}) {
        SCOPED_TRACE(height);
        std::vector<BYTE> file = MakeBmp(40, 3, height, 24, 0, {}, rows);
        IFMemoryStream stream(file.data(), UINT(file.size()));
        BMPImageFile reader(&stream);
        // OpenRead parses the headers; ReadImage relies on what it found.
        reader.OpenRead(nullptr, nullptr);
        BottomUpSink sink(3, 2, 24);
        reader.ReadImage(sink);
        int top = height > 0 ? 11 : 1;
        EXPECT_EQ(sink.RowAddress(0)[0], top);
        // The bottom row is the file's first for height 2, ending in 9, and its second for -2,
        // ending in 19.
        EXPECT_EQ(sink.RowAddress(1)[8], height > 0 ? 9 : 19);
    }
    // A sink of another size is refused rather than overrun.
    std::vector<BYTE> file = MakeBmp(40, 3, 2, 24, 0, {}, rows);
    IFMemoryStream stream(file.data(), UINT(file.size()));
    BMPImageFile reader(&stream);
    reader.OpenRead(nullptr, nullptr);
    // One row more than the file has: the sizes must match exactly, even where the sink has room
    // to spare.
    BottomUpSink wrongSize(3, 3, 24);
    EXPECT_EQ(ErrorOf([&] { reader.ReadImage(wrongSize); }), "picture does not match the file");
}
