/*
 * Runs the PNG reader, and the chunk and filter code beneath it, against two kinds of input: files
 * made by ImageMagick, and files put together chunk by chunk with one chosen property or fault.
 * The first kind is compared with ImageMagick's own reading of the same file, the second with
 * bytes worked out by hand or with the exact error text. Most tests go through LoadPng or
 * LoadError, which use the general loader. Where rows must survive a failed read, the reader is
 * driven directly into a GreySink. The last tests call the chunk, header and filter classes
 * without a picture.
 */
#include "Libraries/ImageFile/PNGImageFile.h"

#include "Libraries/ImageFile/tests/PngBuilder.h"
#include "Libraries/ImageFile/tests/TestSupport.h"

using namespace imagetest;
using pngtest::Chunk;
using pngtest::Deflate;
using pngtest::Ihdr;
using pngtest::MakePng;

namespace {
// The stream reads straight from the caller's bytes, so both live until the load is over. An error
// leaves this function as an exception, which is why tests that expect one go through LoadError.
WinBitmap LoadPng(const std::vector<BYTE>& bytes, CameraInfo* camera = nullptr) {
    IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
    WinBitmap picture;
    LoadImageFile(picture, stream, L"png", camera);
    return picture;
}

// Gives the error text of a load, or an empty string when it succeeds, so that one table can hold
// good and broken files side by side.
std::string LoadError(const std::vector<BYTE>& bytes) {
    WinBitmap picture;
    return ErrorOf([&] { picture = LoadPng(bytes); });
}

// IHDR fields of a file: depth, colour type, interlace.
std::vector<int> HeaderOf(const std::vector<BYTE>& file) {
    // The signature takes 8 bytes, the chunk length and type 8 more, so IHDR data start at 16:
    // width at 16, height at 20, depth at 24, colour type at 25, interlace at 28. A shorter file
    // gives an empty list, which fails the comparison instead of reading past the end.
    if (file.size() < 29) return {};
    return {file[24], file[25], file[28]};
}

// The fixed seed makes each run work on the same picture. A width of 61 is no multiple of 8, so
// rows of 1, 2 or 4 bits end in a partly used byte. These fragments are joined by plain
// concatenation, hence the space at the end.
const char* kPlasma = "-seed 7 -size 61x37 plasma:fractal ";
// Alpha rises from 0 at the left edge to 60/61 at the right, so a reader that drops or inverts
// alpha shows up in the comparison.
const char* kAlphaRamp = "-alpha set -channel A -fx 'i/w' +channel ";
// Three colours need 2 bits per index, which is what makes the palette2 case come out at that
// depth.
const char* kThreeColours =
    "-size 61x37 xc:red -fill blue -draw 'rectangle 3,3 20,20' -fill green -draw 'rectangle 30,3 40,20' ";
}  // namespace

// Each case has ImageMagick write a file, confirms from the header that it is of the kind wanted,
// then compares our pixels with ImageMagick's reading of it.
TEST(PNGImageFile, ReadsEveryKindImageMagickWrites) {
    struct Case {
        const char* name;
        std::string make;  // ImageMagick arguments before the output
        // What IHDR must say. Colour types are those of PNG: 0 grey, 2 RGB, 3 palette, 4 grey with
        // alpha, 6 RGB with alpha.
        int depth, colorType, interlace;
        // Not the file's depth: grey of 2, 4 and 16 bits and palettes of 2 and 4 bits become 8
        // bits, RGB becomes 24, and alpha or a tRNS chunk leads to 32. Only 1-bit pictures without
        // transparency stay at 1.
        int bits;           // depth of the picture we make
        int tolerance = 0;  // 16-bit samples give their high byte; ImageMagick rounds
    } cases[] = {
        {"grey1", std::string(kPlasma) + "-colorspace gray -define png:color-type=0 -define png:bit-depth=1",
         1, 0, 0, 1},
        {"grey2", std::string(kPlasma) + "-colorspace gray -define png:color-type=0 -define png:bit-depth=2",
         2, 0, 0, 8},
        {"grey4", std::string(kPlasma) + "-colorspace gray -define png:color-type=0 -define png:bit-depth=4",
         4, 0, 0, 8},
        {"grey8", std::string(kPlasma) + "-colorspace gray -define png:color-type=0 -define png:bit-depth=8",
         8, 0, 0, 8},
        {"grey16",
         std::string(kPlasma) + "-colorspace gray -define png:color-type=0 -define png:bit-depth=16", 16, 0,
         0, 8, 1},
        {"grey1 interlaced",
         std::string(kPlasma) +
             "-colorspace gray -define png:color-type=0 -define png:bit-depth=1 -interlace PNG",
         1, 0, 1, 1},
        {"grey2 interlaced",
         std::string(kPlasma) +
             "-colorspace gray -define png:color-type=0 -define png:bit-depth=2 -interlace PNG",
         2, 0, 1, 8},
        {"palette2", std::string(kThreeColours) + "-type palette", 2, 3, 0, 8},
        {"palette4", std::string(kPlasma) + "-colors 12 -type palette", 4, 3, 0, 8},
        {"palette4 interlaced", std::string(kPlasma) + "-colors 12 -type palette -interlace PNG", 4, 3, 1, 8},
        {"palette8", std::string(kPlasma) + "-colors 200 PNG8:", 8, 3, 0, 8},
        {"palette8 interlaced", std::string(kPlasma) + "-colors 200 -interlace PNG PNG8:", 8, 3, 1, 8},
        {"rgb8", std::string(kPlasma) + "PNG24:", 8, 2, 0, 24},
        {"rgb16", std::string(kPlasma) + "PNG48:", 16, 2, 0, 24, 1},
        {"rgb8 interlaced", std::string(kPlasma) + "-interlace PNG PNG24:", 8, 2, 1, 24},
        {"rgba8", std::string(kPlasma) + kAlphaRamp + "PNG32:", 8, 6, 0, 32},
        {"rgba16", std::string(kPlasma) + kAlphaRamp + "PNG64:", 16, 6, 0, 32, 1},
        {"rgba16 interlaced", std::string(kPlasma) + kAlphaRamp + "-interlace PNG PNG64:", 16, 6, 1, 32, 1},
        {"grey alpha8",
         std::string(kPlasma) + "-colorspace gray " + kAlphaRamp +
             "-define png:color-type=4 -define png:bit-depth=8",
         8, 4, 0, 32},
        {"grey alpha16",
         std::string(kPlasma) + "-colorspace gray " + kAlphaRamp +
             "-define png:color-type=4 -define png:bit-depth=16",
         16, 4, 0, 32, 1},
        {"palette8 tRNS", std::string(kThreeColours) + "-transparent blue PNG8:", 8, 3, 0, 32},
        {"rgb8 tRNS", std::string(kThreeColours) + "-transparent blue PNG24:", 8, 2, 0, 32},
        {"grey8 tRNS",
         "-size 61x37 xc:gray30 -fill gray70 -draw 'rectangle 3,3 20,20' -transparent gray70 -define "
         "png:color-type=0",
         8, 0, 0, 32},
        {"grey1 tRNS",
         "-size 61x37 xc:black -fill white -draw 'rectangle 3,3 20,20' -transparent black -define "
         "png:color-type=0 -define png:bit-depth=1",
         1, 0, 0, 32},
        {"one pixel interlaced", "-size 1x1 xc:red -interlace PNG PNG24:", 8, 2, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = TempPath("matrix.png");
        // Arguments ending in a format prefix ("PNG8:") take the path right after it.
        Convert(c.make + (c.make.ends_with(":") ? "" : " ") + "'" + path + "'");
        std::vector<BYTE> file = ReadFile(path);
        // ImageMagick may settle on another depth or colour type than the options suggest. Without
        // this check such a case would still pass while testing a different format from the one it
        // names.
        ASSERT_EQ(HeaderOf(file), (std::vector<int>{c.depth, c.colorType, c.interlace}))
            << "fixture not as meant";
        WinBitmap picture = LoadPng(file);
        EXPECT_EQ(picture.BitsPerPixel(), c.bits);
        // CompareRgba gives an empty text when no sample differs by more than the tolerance, and
        // otherwise a text that shows in the failure.
        EXPECT_EQ(CompareRgba(ToRgba(picture), ConvertToRgba(path), picture.Width(), c.tolerance), "");
        // The cases share one path, so the file goes before the next case writes its own.
        std::filesystem::remove(path);
    }
}

// Small hand-made files whose pixel values can be worked out on paper. They pin down bit order,
// scaling of low depths and the ways a tRNS chunk turns into alpha.
TEST(PNGImageFile, LowDepthsAndTransparencyGiveTheirValues) {
    // 1-bit palette, 9 x 2, plain and interlaced: ImageMagick reads it the same way.
    std::vector<BYTE> palette = {200, 10, 10, 10, 10, 200};
    // Nine 1-bit pixels take two bytes, so with the filter byte a row is 3 bytes long. 0xA5 0x80
    // is 1 0 1 0 0 1 0 1 and then 1; the low 7 bits of the second byte are padding.
    std::vector<BYTE> rows = {0, 0xA5, 0x80, 0, 0x3C, 0x00};
    for (int interlace : {0, 1}) {
        SCOPED_TRACE(interlace);
        std::vector<BYTE> raw = rows;
        if (interlace) {
            // Adam7 of 9 x 2: pass 1 (x 0, 8 of row 0), pass 2 (x 4), pass 4 (x 2, 6),
            // pass 6 (x 1, 3, 5, 7), pass 7 (row 1).
            auto bit = [&](int x, int y) { return (rows[y * 3 + 1 + x / 8] >> (7 - x % 8)) & 1; };
            // Each line is one pass row: a filter byte, then its pixels packed from the high bit
            // down. For row 0 pass 1 holds 1 1 = 0xC0, pass 2 holds 0, pass 4 holds 1 0 = 0x80 and
            // pass 6 holds 0 0 1 1 = 0x30. Passes 3 and 5 start at rows 4 and 2, which a picture
            // two rows high lacks, so they add no bytes at all.
            raw = {0,      BYTE(bit(0, 0) << 7 | bit(8, 0) << 6),
                   0,      BYTE(bit(4, 0) << 7),
                   0,      BYTE(bit(2, 0) << 7 | bit(6, 0) << 6),
                   0,      BYTE(bit(1, 0) << 7 | bit(3, 0) << 6 | bit(5, 0) << 5 | bit(7, 0) << 4),
                   0,      rows[4],
                   rows[5]};
        }
        auto file = MakePng(
            {{"IHDR", Ihdr(9, 2, 1, 3, interlace)}, {"PLTE", palette}, {"IDAT", Deflate(raw)}, {"IEND", {}}});
        std::string path = TempPath("palette1.png");
        WriteFile(path, file);
        WinBitmap picture = LoadPng(file);
        EXPECT_EQ(picture.BitsPerPixel(), 1);
        EXPECT_EQ(CompareRgba(ToRgba(picture), ConvertToRgba(path), 9), "");
    }

    // 2-bit grey scales to 0, 85, 170, 255.
    WinBitmap grey2 =
        LoadPng(MakePng({{"IHDR", Ihdr(4, 1, 2, 0)}, {"IDAT", Deflate({0, 0x1B})}, {"IEND", {}}}));
    // 0x1B is 00 01 10 11 in binary, the samples 0 to 3, and each is multiplied by 85 so that the
    // largest becomes 255.
    EXPECT_EQ(std::vector<BYTE>(grey2.Row(0), grey2.Row(0) + 4), (std::vector<BYTE>{0, 85, 170, 255}));

    // 1-bit grey with black transparent: white stays white.
    WinBitmap grey1 = LoadPng(
        MakePng({{"IHDR", Ihdr(2, 1, 1, 0)}, {"tRNS", {0, 0}}, {"IDAT", Deflate({0, 0x40})}, {"IEND", {}}}));
    // Stops here on another depth, since the next check reads 8 bytes, which is two pixels only at
    // 32 bits. The data byte 0x40 holds the pixels 0 and 1, and the key is 0.
    ASSERT_EQ(grey1.BitsPerPixel(), 32);
    EXPECT_EQ(std::vector<BYTE>(grey1.Row(0), grey1.Row(0) + 8),
              (std::vector<BYTE>{0, 0, 0, 0, 255, 255, 255, 255}));

    // RGB with tRNS (10, 20, 30): alpha 0 for exactly that colour.
    WinBitmap keyed = LoadPng(MakePng({{"IHDR", Ihdr(2, 1, 8, 2)},
                                       {"tRNS", {0, 10, 0, 20, 0, 30}},
                                       {"IDAT", Deflate({0, 10, 20, 30, 10, 20, 31})},
                                       {"IEND", {}}}));
    // Pixels lie in memory as blue, green, red, alpha. The second pixel differs from the key by
    // one in blue alone and must stay opaque; the first keeps its colour and loses only its alpha.
    EXPECT_EQ(std::vector<BYTE>(keyed.Row(0), keyed.Row(0) + 8),
              (std::vector<BYTE>{30, 20, 10, 0, 31, 20, 10, 255}));

    // 16-bit grey with tRNS: the whole sample is the key.
    WinBitmap grey16 = LoadPng(MakePng({{"IHDR", Ihdr(2, 1, 16, 0)},
                                        {"tRNS", {0x12, 0x34}},
                                        {"IDAT", Deflate({0, 0x12, 0x34, 0x12, 0x35})},
                                        {"IEND", {}}}));
    // The samples 0x1234 and 0x1235 share the high byte 0x12, the part that is kept. Matching
    // against the key after that reduction would make both pixels transparent, so the match has to
    // use the full 16 bits.
    EXPECT_EQ(grey16.Row(0)[3], 0);
    EXPECT_EQ(grey16.Row(0)[7], 255);
    EXPECT_EQ(grey16.Row(0)[4], 0x12);

    // Palette with a short tRNS: entries past it are opaque.
    WinBitmap paletteAlpha = LoadPng(MakePng({{"IHDR", Ihdr(2, 1, 8, 3)},
                                              {"PLTE", {1, 2, 3, 4, 5, 6}},
                                              {"tRNS", {7}},
                                              {"IDAT", Deflate({0, 0, 1})},
                                              {"IEND", {}}}));
    // Index 0 takes its alpha 7 from tRNS. Index 1 has no entry there and gets 255.
    EXPECT_EQ(std::vector<BYTE>(paletteAlpha.Row(0), paletteAlpha.Row(0) + 8),
              (std::vector<BYTE>{3, 2, 1, 7, 6, 5, 4, 255}));
}

// Each case breaks one rule of the format and names the text expected for it; an empty text means
// the file must load. The valid neighbours of a limit are in the table too, so that a check can't
// become too strict unnoticed.
TEST(PNGImageFile, RefusesBrokenFilesWithTheirTexts) {
    // One row for the 1 x 1 RGB header below: filter byte 0 and a single pixel. Cases that change
    // the header fail before these data matter.
    auto idat = Deflate({0, 1, 2, 3});
    auto ihdr = Ihdr(1, 1, 8, 2);
    // PNG allows keywords of 1 to 79 bytes. The zero pushed next is the separator that ends the
    // keyword and doesn't count towards that length.
    std::vector<BYTE> keyword79(79, 'k'), keyword80(80, 'k');
    keyword79.push_back(0), keyword80.push_back(0);
    auto badCrc = MakePng({{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}});
    // The IHDR data end at offset 28, so the CRC covers offsets 29 to 32.
    badCrc[30] ^= 1;  // inside the IHDR CRC
    auto badDataCrc = MakePng({{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}});
    // The empty IEND chunk takes the last 12 bytes, which puts the end of the IDAT CRC at size -
    // 13.
    badDataCrc[badDataCrc.size() - 13] ^= 1;  // the last byte of the IDAT CRC
    auto truncated = MakePng({{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}});
    // Leaves 6 of the 12 bytes of IEND: its length and half of its type. The image data are whole,
    // so this shows that a missing end is still reported.
    truncated.resize(truncated.size() - 6);
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        const char* error;
    } cases[] = {
        {"good", MakePng({{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}}), ""},
        {"signature", std::vector<BYTE>{137, 80, 78, 71, 13, 10, 26, 11, 0, 0, 0, 0},
         "invalid png signature"},
        {"first not IHDR", MakePng({{"gAMA", {0, 0, 0, 1}}, {"IHDR", ihdr}}), "invalid png header"},
        {"rgb of 4 bits", MakePng({{"IHDR", Ihdr(1, 1, 4, 2)}, {"IDAT", idat}}), "invalid png header"},
        // Past the cap a picture is too large, also past the header's own limit of 65,536.
        {"width 65537", MakePng({{"IHDR", Ihdr(65537, 1, 8, 2)}, {"IDAT", idat}}), ImageFile::kTooLargeText},
        {"height 4 billion", MakePng({{"IHDR", Ihdr(1, 0xFFFFFFFF, 8, 2)}, {"IDAT", idat}}),
         ImageFile::kTooLargeText},
        {"over the cap", MakePng({{"IHDR", Ihdr(65536, 1, 8, 2)}, {"IDAT", idat}}), ImageFile::kTooLargeText},
        {"over the cap, 4 bits of rgb", MakePng({{"IHDR", Ihdr(40000, 1, 4, 2)}, {"IDAT", idat}}),
         ImageFile::kTooLargeText},
        {"size no data could fill",
         MakePng({{"IHDR", Ihdr(20000, 20000, 8, 6)}, {"IDAT", idat}, {"IEND", {}}}),
         "Unexpected end of file"},
        {"IHDR of 12 bytes", MakePng({{"IHDR", std::vector<BYTE>(ihdr.begin(), ihdr.end() - 1)}}),
         "invalid chunk data size"},
        {"crc", badCrc, "crc error reading chunk"},
        {"image data crc", badDataCrc, "crc error reading chunk"},
        {"gAMA after PLTE",
         MakePng({{"IHDR", ihdr}, {"PLTE", {1, 2, 3}}, {"gAMA", {0, 0, 0, 1}}, {"IDAT", idat}}),
         "invalid chunk order"},
        {"two gAMA",
         MakePng({{"IHDR", ihdr}, {"gAMA", {0, 0, 0, 1}}, {"gAMA", {0, 0, 0, 1}}, {"IDAT", idat}}),
         "invalid chunk order"},
        {"IEND first", MakePng({{"IHDR", ihdr}, {"IEND", {}}}), "invalid chunk order"},
        {"hIST without PLTE", MakePng({{"IHDR", ihdr}, {"hIST", {0, 0}}, {"IDAT", idat}}),
         "invalid chunk order"},
        {"gAMA of 3 bytes", MakePng({{"IHDR", ihdr}, {"gAMA", {0, 0, 1}}, {"IDAT", idat}}),
         "invalid chunk data size"},
        {"no palette", MakePng({{"IHDR", Ihdr(1, 1, 8, 3)}, {"IDAT", idat}}), "no palette supplied"},
        {"palette in grey", MakePng({{"IHDR", Ihdr(1, 1, 8, 0)}, {"PLTE", {1, 2, 3}}, {"IDAT", idat}}),
         "palette in non-palette image"},
        {"bKGD before PLTE",
         MakePng({{"IHDR", Ihdr(1, 1, 8, 3)}, {"bKGD", {0}}, {"PLTE", {1, 2, 3}}, {"IDAT", idat}}),
         "palette in non-palette image"},
        {"tRNS before a suggested palette",
         MakePng({{"IHDR", ihdr}, {"tRNS", {0, 0, 0, 0, 0, 0}}, {"PLTE", {1, 2, 3}}, {"IDAT", idat}}),
         "palette in non-palette image"},
        {"suggested palette in rgb",
         MakePng({{"IHDR", ihdr}, {"PLTE", {1, 2, 3}}, {"IDAT", idat}, {"IEND", {}}}), ""},
        {"palette of 4 bytes", MakePng({{"IHDR", Ihdr(1, 1, 8, 3)}, {"PLTE", {1, 2, 3, 4}}, {"IDAT", idat}}),
         "bad palette size"},
        {"palette past the depth",
         MakePng({{"IHDR", Ihdr(1, 1, 1, 3)}, {"PLTE", std::vector<BYTE>(9, 0)}, {"IDAT", idat}}),
         "bad palette size"},
        {"tRNS in rgba", MakePng({{"IHDR", Ihdr(1, 1, 8, 6)}, {"tRNS", {0, 0}}, {"IDAT", idat}}),
         "invalid simple transparency"},
        {"tRNS of 4 in rgb", MakePng({{"IHDR", ihdr}, {"tRNS", {0, 0, 0, 0}}, {"IDAT", idat}}),
         "invalid simple transparency"},
        {"tRNS past palette",
         MakePng({{"IHDR", Ihdr(1, 1, 8, 3)}, {"PLTE", {1, 2, 3}}, {"tRNS", {0, 0}}, {"IDAT", idat}}),
         "invalid palette size"},
        {"keyword of 79", MakePng({{"IHDR", ihdr}, {"tEXt", keyword79}, {"IDAT", idat}, {"IEND", {}}}), ""},
        {"keyword of 80", MakePng({{"IHDR", ihdr}, {"tEXt", keyword80}, {"IDAT", idat}}),
         "invalid string chunk keyword"},
        {"empty keyword", MakePng({{"IHDR", ihdr}, {"tEXt", {0, 'a'}}, {"IDAT", idat}}),
         "invalid string chunk keyword"},
        {"zTXt method 0", MakePng({{"IHDR", ihdr}, {"zTXt", {'k', 0, 0, 1}}, {"IDAT", idat}, {"IEND", {}}}),
         ""},
        {"zTXt method 1", MakePng({{"IHDR", ihdr}, {"zTXt", {'k', 0, 1, 1}}, {"IDAT", idat}}),
         "invalid string chunk"},
        {"tEXt after data", MakePng({{"IHDR", ihdr}, {"IDAT", idat}, {"tEXt", {'k', 0, 'v'}}, {"IEND", {}}}),
         ""},
        {"gAMA after data", MakePng({{"IHDR", ihdr}, {"IDAT", idat}, {"gAMA", {0, 0, 0, 1}}, {"IEND", {}}}),
         "invalid chunk after IEND"},
        {"filter 5", MakePng({{"IHDR", ihdr}, {"IDAT", Deflate({5, 1, 2, 3})}, {"IEND", {}}}),
         "invalid filter code"},
        {"not zlib", MakePng({{"IHDR", ihdr}, {"IDAT", {1, 2, 3, 4, 5}}, {"IEND", {}}}),
         "zlib inflate - bad data"},
        {"cut short", truncated, "Unexpected end of file"},
        {"chunk longer than the file", MakePng({{"IHDR", ihdr}, {"IDAT", idat}}), "Unexpected end of file"},
    };
    // The signature (8) and the IHDR chunk (25) come to 33 bytes, so offset 36 is the low byte of
    // the IDAT length. The case is found by its position: anything added to the table has to go
    // before it.
    cases[std::size(cases) - 1].file[33 + 3] += 100;  // the IDAT length
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadError(c.file), c.error);
    }
}

// A zlib stream that ends properly but too early is accepted. This differs from the 20,000 x
// 20,000 case above, whose few bytes could not come near filling the size claimed and which is
// refused.
TEST(PNGImageFile, MissingRowsKeepWhatThePictureHeld) {
    // Two rows announced, one given: no error, the second row stays zero.
    auto file = MakePng({{"IHDR", Ihdr(2, 2, 8, 0)}, {"IDAT", Deflate({0, 7, 8})}, {"IEND", {}}});
    WinBitmap picture = LoadPng(file);
    EXPECT_EQ(picture.Row(0)[1], 8);
    EXPECT_EQ(picture.Row(1)[0], 0);
}

namespace {
// 8-bit rows that keep what was delivered when the reading fails.
class GreySink : public ImageFile::ImageOut {
  public:
    // The vector starts at zero, and the damage test relies on it: a row never delivered reads as
    // zeros. That is why its pixel values start at 1.
    GreySink(int width, int height) : width_(width), height_(height), pixels(std::size_t(width) * height) {}
    // Rows run from the top without padding. The reader writes straight into this vector, so it
    // must not be resized during a read.
    BYTE* RowAddress(int y) override { return pixels.data() + std::size_t(y) * width_; }
    int BitsPerPixel() override { return 8; }
    int RowStride() override { return width_; }
    // The pictures sent here are grey, and the samples themselves are compared, so a palette can
    // be ignored.
    void SetPalette(const BYTE*) override {}
    void GetSize(int& w, int& h) override { w = width_, h = height_; }
    bool IsBottomUpBlock() override { return false; }

  private:
    int width_, height_;

  public:
    // Open to the test, which looks at the rows after the reader has thrown.
    std::vector<BYTE> pixels;
};

// A zlib stream of the bytes, then, after a full flush, a block of the reserved type.
std::vector<BYTE> DeflateThenBadBlock(const std::vector<BYTE>& raw) {
    // The spare 64 bytes hold the zlib header, the block overhead and the flush marker for the few
    // bytes passed here. A much larger input would need a bound computed from its size.
    std::vector<BYTE> out(raw.size() + 64);
    z_stream z{};
    deflateInit(&z, 9);
    z.next_in = const_cast<BYTE*>(raw.data()), z.avail_in = uInt(raw.size());
    z.next_out = out.data(), z.avail_out = uInt(out.size());
    // A full flush finishes the current block on a byte boundary without marking it as the last
    // one. The next byte appended is therefore read as the header of a new block.
    deflate(&z, Z_FULL_FLUSH);
    // avail_out now counts the bytes left unused, so the difference is the length written.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    out.push_back(0x07);  // last block, type 3
    return out;
}

// The IDAT chunks of a zlib stream cut into pieces of the size.
std::vector<Chunk> Idats(const std::vector<BYTE>& stream, std::size_t piece) {
    std::vector<Chunk> chunks;
    // The last piece may be shorter. A size of 1 gives one chunk per byte, the hardest split for a
    // reader that has to carry its state across chunks. The size must not be 0, or the loop would
    // not advance.
    for (std::size_t at = 0; at < stream.size(); at += piece)
        chunks.push_back(
            {"IDAT", {stream.begin() + at, stream.begin() + std::min(stream.size(), at + piece)}});
    return chunks;
}

// The file offset of the CRC of the chunk with the index (the signature is not one).
std::size_t CrcOffset(const std::vector<BYTE>& file, int index) {
    // Starts behind the 8-byte signature and steps from chunk to chunk, 12 bytes (length, type and
    // CRC) plus the data each time. Index 0 is IHDR, whose CRC comes out at 8 + 8 + 13 = 29.
    // Nothing checks the end of the file, so the index must belong to a chunk that exists.
    std::size_t at = 8;
    for (;; --index) {
        std::size_t length =
            std::size_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (index == 0) return at + 8 + length;
        at += 12 + length;
    }
}
}  // namespace

// Stores one small picture in many ways and checks both the error and how many rows arrived before
// it. What a caller keeps of a damaged file is thus part of what is tested.
TEST(PNGImageFile, ImageDataGiveTheRowsTheyHoldHoweverStoredOrDamaged) {
    // 4 x 6 grey, pixel (x, y) 10 y + x + 1; rows of the stored stream end at its byte 11 + 5 y.
    // A row is delivered once whole, unless the inflating that completed it met the damage.
    const int width = 4, height = 6;
    // The inflated form of the first rows: filter byte 0 and four samples, 5 bytes a row. Counts
    // other than 6 make the streams that end too early or run on too long.
    auto rows = [&](int count) {
        std::vector<BYTE> raw;
        for (int y = 0; y < count; ++y) {
            raw.push_back(0);
            for (int x = 0; x < width; ++x) raw.push_back(BYTE(10 * y + x + 1));
        }
        return raw;
    };
    std::vector<BYTE> raw = rows(height);
    std::vector<BYTE> stored(compressBound(uLong(raw.size())));
    uLongf storedSize = uLongf(stored.size());
    // Level 0 stores the bytes as they are, so a position in the stream can be tied to a row. The
    // zlib header takes 2 bytes and the block header 5, so row 0 fills bytes 7 to 11 and row 2
    // ends at byte 21.
    compress2(stored.data(), &storedSize, raw.data(), uLong(raw.size()), 0);
    stored.resize(storedSize);
    // Adam7 of the same picture: passes 1, 3, 4, 5, 6 and 7 (pass 2 has no column).
    std::vector<BYTE> interlaced;
    // One line per pass: first column, column step, first row, row step.
    const int kAdam7[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                              {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    for (const auto& p : kAdam7) {
        // A pass without columns has no rows in the file either. Without this test pass 2, which
        // starts at column 4, would add filter bytes for empty rows and shift what follows. A pass
        // without rows needs no such test, as its loop doesn't run.
        if (p[0] >= width) continue;
        for (int y = p[2]; y < height; y += p[3]) {
            interlaced.push_back(0);
            for (int x = p[0]; x < width; x += p[1]) interlaced.push_back(BYTE(10 * y + x + 1));
        }
    }
    // Puts IHDR in front, so the IDAT chunk at position n of the list is chunk n + 1 of the file.
    // The CRC cases below count on that.
    auto file = [&](std::vector<Chunk> idats, int interlace = 0) {
        idats.insert(idats.begin(), Chunk{"IHDR", Ihdr(width, height, 8, 0, interlace)});
        idats.push_back({"IEND", {}});
        return MakePng(idats);
    };
    auto badCrc = [](std::vector<BYTE> f, int chunk) {
        // Works on a copy and changes one bit of the stored CRC, leaving the chunk's data intact.
        f[CrcOffset(f, chunk)] ^= 1;
        return f;
    };
    std::vector<BYTE> badFilter = raw;
    // Rows are 5 bytes long, so byte 15 is the filter byte of row 3. The three rows before it must
    // still arrive.
    badFilter[15] = 7;  // row 3
    std::vector<BYTE> wrongChecksum = Deflate(raw);
    // A zlib stream ends with the checksum of its inflated bytes. The rows themselves are right,
    // yet the last one is lost because the same inflating step completes it and finds the
    // mismatch.
    wrongChecksum.back() ^= 1;
    // The whole stream sits in the first chunk and the second is surplus. By then the rows are
    // complete, so a bad CRC on that second chunk must not turn into an error.
    std::vector<Chunk> trailing = Idats(Deflate(raw), 1000);
    trailing.push_back({"IDAT", {1, 2, 3}});

    struct Case {
        const char* name;
        std::vector<BYTE> file;
        // Follows from where the damage lies. Cutting the stored stream to 24 bytes leaves bytes
        // 22 and 23 for row 3, too few, so 3 rows arrive. With one byte per chunk, byte 21
        // completes row 2 and is used before its chunk's CRC is checked, so 3 arrive there as
        // well.
        int rows;  // rows delivered; the others stay zero
        const char* error;
    } cases[] = {
        {"in one chunk", file(Idats(Deflate(raw), 1000)), 6, ""},
        {"in one-byte chunks", file(Idats(Deflate(raw), 1)), 6, ""},
        {"interlaced, in one-byte chunks", file(Idats(Deflate(interlaced), 1), 1), 6, ""},
        {"inflating short", file(Idats(Deflate(rows(4)), 1000)), 4, ""},
        {"inflating long", file(Idats(Deflate(rows(8)), 1000)), 6, ""},
        {"cut inside row 3", file(Idats({stored.begin(), stored.begin() + 24}, 1000)), 3, ""},
        {"wrong checksum", file(Idats(wrongChecksum, 1000)), 5, "zlib inflate - bad data"},
        {"bad block after row 2", file(Idats(DeflateThenBadBlock(rows(3)), 1000)), 2,
         "zlib inflate - bad data"},
        {"bad filter in row 3", file(Idats(Deflate(badFilter), 1000)), 3, "invalid filter code"},
        {"bad CRC of the chunk ending row 2", badCrc(file(Idats(stored, 1)), 1 + 21), 3,
         "crc error reading chunk"},
        {"bad CRC of a chunk after the last row", badCrc(file(trailing), 2), 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IFMemoryStream stream(c.file.data(), UINT(c.file.size()));
        // Uses the reader without the general loader, so that the sink and its rows outlive the
        // error.
        PNGImageFile reader(&stream);
        GreySink sink(width, height);
        std::string error = ErrorOf([&] {
            // Opening reads the header that ReadImage depends on, so it comes first. It stands
            // inside ErrorOf so that an error from either step is caught.
            reader.OpenRead(nullptr, nullptr);
            reader.ReadImage(sink);
        });
        EXPECT_EQ(error, c.error);
        // Built from the same formula as the source, with zeros for the missing rows. The whole
        // buffer is compared, so a half-written or surplus row fails too.
        std::vector<BYTE> expected(sink.pixels.size(), 0);
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < width; ++x) expected[y * width + x] = BYTE(10 * y + x + 1);
        EXPECT_EQ(sink.pixels, expected);
    }
}

// A chunk of image data must be readable even when it exceeds the limit for chunks held in memory.
TEST(PNGImageFile, ImageDataInOneChunkOfAnySize) {
    // 33.6 MB of stored (uncompressed) rows in a single IDAT: more than a kept chunk may hold.
    const unsigned side = 2900;
    std::vector<BYTE> raw;
    raw.reserve(std::size_t(side) * (side * 4 + 1));
    for (unsigned y = 0; y < side; ++y) {
        raw.push_back(0);
        // The value depends on both column and row, so a row put in the wrong place or shifted
        // sideways would show.
        for (unsigned x = 0; x < side * 4; ++x) raw.push_back(BYTE(x * 7 + y));
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<BYTE> idat(size);
    // Stored without compression, as rows this regular would otherwise shrink far below the size
    // wanted. compressBound gives only an upper limit, so the buffer is cut to the size written.
    compress2(idat.data(), &size, raw.data(), uLong(raw.size()), 0);
    idat.resize(size);
    // Guards the point of the test: if the limit were raised above this size, the load would pass
    // without proving anything.
    ASSERT_GT(idat.size(), PNGImageFile::kMaxChunkData);
    WinBitmap picture = LoadPng(MakePng({{"IHDR", Ihdr(side, side, 8, 6)}, {"IDAT", idat}, {"IEND", {}}}));
    // Red is the sample at x = 0, so it is the low byte of 2899, which is 83. Blue, checked next,
    // is at x = 2 and adds 2 * 7, which gives 97.
    EXPECT_EQ(picture.Row(side - 1)[2], BYTE(side - 1));  // red of the last row's first pixel
    EXPECT_EQ(picture.Row(side - 1)[0], BYTE(14 + side - 1));
}

TEST(PNGImageFile, TimeChunkFillsTheDateText) {
    CameraInfo camera;
    // Stale values on purpose: the load must clear them, although this file holds nothing about
    // orientation or camera.
    camera.orientation = 6;
    camera.camera = "old";
    auto file = MakePng({{"IHDR", Ihdr(1, 1, 8, 0)},
                         {"tIME", {0x07, 0xE6, 3, 9, 14, 5, 59}},
                         {"IDAT", Deflate({0, 1})},
                         {"IEND", {}}});
    LoadPng(file, &camera);
    // The year is stored high byte first, 0x07E6 = 2022, and the other fields are one byte each.
    // Month, day and minutes are padded to two digits.
    EXPECT_STREQ(camera.date, "2022:03:09 14:05:59");
    EXPECT_EQ(camera.orientation, 1);  // reset before the reader fills it
    EXPECT_EQ(camera.camera, "");
}

TEST(PNGChunks, CrcTextAndHeaderRules) {
    IFVectorStream out;
    // An empty chunk is still 12 bytes: length 0, the type and the CRC. The CRC runs over type and
    // data, here just the four letters, and the length is left out of it.
    PNGImageFile::Chunk::Write(out, PNGImageFile::Type('I', 'E', 'N', 'D'), nullptr, 0);
    EXPECT_EQ(out.Bytes(), (std::vector<BYTE>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

    // The explicit length of 9 keeps the zero between keyword and text; a plain C string would end
    // after "Title".
    auto file = MakePng({{"IHDR", Ihdr(1, 1, 8, 0)},
                         {"tEXt", pngtest::Text(std::string("Title\0Sky", 9))},
                         {"IDAT", Deflate({0, 1})},
                         {"IEND", {}}});
    IFMemoryStream stream(file.data(), UINT(file.size()));
    PNGImageFile reader(&stream);
    // No ReadImage follows: text placed before the image data is available once the file is open.
    reader.OpenRead(nullptr, nullptr);
    EXPECT_EQ(reader.text.texts["Title"], "Sky");

    PNGImageFile::Header h;
    // 65,536 is the largest width the header rule accepts. The limit on the size of a picture is
    // separate, which is why a file this wide is refused above with the too-large text and not as
    // a bad header.
    h.width = 0x10000, h.height = 1, h.bitDepth = 8, h.colorType = 2;
    EXPECT_TRUE(PNGImageFile::CheckHeader(h));
    h.width = 0x10001;
    EXPECT_FALSE(PNGImageFile::CheckHeader(h));
}

TEST(PNGFilters, WriterChoosesByTheSpreadOfResiduals) {
    // The constructor takes bits per pixel, which sets how far back the left neighbour lies: one
    // byte here, three for the 24-bit reader below.
    PNGImageFile::FilterEngineWrite engine(8);
    // Counts the samples only. The rows passed to Filter have one more byte in front, which
    // receives the filter type.
    engine.SetRowBytes(6);
    std::vector<BYTE> row = {0, 9, 9, 9, 9, 9, 9};
    engine.Filter(row.data());
    EXPECT_EQ(row[0], 0);  // one repeated value: None scores 0 and stays
    row = {0, 1, 50, 3, 200, 5, 90};
    // Filter works in place and replaces the samples by residuals. This result isn't checked; the
    // call is there to make the row the engine's previous one.
    engine.Filter(row.data());
    std::vector<BYTE> same = {0, 1, 50, 3, 200, 5, 90};
    engine.Filter(same.data());
    // Zero residuals are possible only if the engine kept the previous row as it was before
    // filtering. The fresh copy is needed because row now holds residuals.
    EXPECT_EQ(same[0], 2);  // equal to the previous row: Up, all residuals 0
    EXPECT_EQ(std::vector<BYTE>(same.begin() + 1, same.end()), std::vector<BYTE>(6, 0));
    row = {0, 10, 20, 30, 40, 50, 60};
    engine.Filter(row.data());
    // Choosing by spread means that equal residuals win even when they aren't small: 10 - 0, 20 -
    // 10 and so on all give 10.
    EXPECT_EQ(row[0], 1);  // a ramp: Sub leaves 10 everywhere
    EXPECT_EQ(row[3], 10);

    // Reading undoes every filter type.
    PNGImageFile::FilterEngine reader(24);
    reader.SetRowBytes(6);
    // Starts with its own filter byte, like the row being undone, so sample i lies at the same
    // index in both.
    std::vector<BYTE> previous = {0, 10, 20, 30, 40, 50, 60};
    struct Case {
        // Each list turns back into 1 to 6, modulo 256. For the fourth sample, left is 1, above is
        // 40 and above left is 10. Average predicts (1 + 40) / 2 = 20, and 4 - 20 gives 240. Paeth
        // picks 40, the nearest to 1 + 40 - 10 = 31, and 4 - 40 gives 220. The first three samples
        // have no left neighbour, which counts as 0.
        BYTE type;
        std::vector<BYTE> filtered;
    } cases[] = {{0, {1, 2, 3, 4, 5, 6}},
                 {1, {1, 2, 3, 3, 3, 3}},
                 {2, {247, 238, 229, 220, 211, 202}},
                 {3, {252, 248, 244, 240, 235, 231}},
                 {4, {247, 238, 229, 220, 241, 232}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        std::vector<BYTE> r = {c.type};
        r.insert(r.end(), c.filtered.begin(), c.filtered.end());
        reader.Filter(r.data(), previous.data());
        EXPECT_EQ(std::vector<BYTE>(r.begin() + 1, r.end()), (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
    }
}
