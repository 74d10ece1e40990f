/*
 * Writes bitmaps as PNG and has the result judged by others as well as by our own reader. pngcheck
 * tests the structure and ImageMagick the pixels, so a mistake that writer and reader share can't
 * cancel out. MakePicture supplies repeatable pixels and WritePng turns a bitmap into file bytes
 * in memory.
 */
#include <cstring>
#include <random>

#include "Libraries/ImageFile/PNGImageFile.h"
#include "Libraries/ImageFile/tests/TestSupport.h"

using namespace imagetest;

namespace {
const char* kPngcheck = "/usr/bin/pngcheck";

// Smooth gradients with noisy patches, so that every filter gets chosen somewhere.
WinBitmap MakePicture(int width, int height, int bits, unsigned seed) {
    WinBitmap picture(width, height, bits);
    std::mt19937 random(seed);
    // Bytes in use per row, rounded up: 37 pixels of 1 bit take 5.
    int bytes = (width * bits + 7) / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = picture.Row(y);
        for (int i = 0; i < bytes; ++i) {
            // Patches are 16 bytes wide and 8 rows high, one in three noisy. In row 0 bytes 0 to
            // 15 are noise, 16 to 47 smooth, 48 to 63 noise again.
            bool noisy = ((i / 16) + (y / 8)) % 3 == 0;
            row[i] = noisy ? BYTE(random()) : BYTE(i * 3 + y * 2);
        }
    }
    return picture;
}

std::vector<BYTE> WritePng(const WinBitmap& picture) {
    IFVectorStream out;
    PNGImageFile writer(&out);
    // Must come before WriteImage. The source only points to the picture, which has to outlive the
    // writing.
    writer.OpenWrite(false);
    WinBitmapIFSource source(&picture);
    writer.WriteImage(source);
    return out.Bytes();
}
}  // namespace

TEST(PNGWrite, FilesPassPngcheckAndReadBackEqual) {
    ASSERT_TRUE(HaveTool(kPngcheck)) << "pngcheck missing: install pngcheck";
    struct Case {
        int width, height, bits;
    } cases[] = {{37, 23, 1}, {37, 23, 8}, {37, 23, 24}, {37, 23, 32}, {1, 1, 24}, {1, 5, 8}, {400, 300, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
        WinBitmap picture = MakePicture(c.width, c.height, c.bits, unsigned(c.width * c.bits));
        std::vector<BYTE> png = WritePng(picture);
        std::string path = TempPath("written.png");
        WriteFile(path, png);
        // The exit status is the verdict; the listing is thrown away.
        EXPECT_EQ(std::system((std::string(kPngcheck) + " -v '" + path + "' >/dev/null").c_str()), 0);
        std::vector<BYTE> expected = ToRgba(picture);
        EXPECT_EQ(CompareRgba(ConvertToRgba(path), expected, c.width), "");

        IFMemoryStream stream(png.data(), UINT(png.size()));
        WinBitmap back;
        LoadImageFile(back, stream, L"png");
        // The depth must survive too, which a comparison of RGBA values alone would not notice.
        EXPECT_EQ(back.BitsPerPixel(), c.bits);
        EXPECT_EQ(CompareRgba(ToRgba(back), expected, c.width), "");
        std::filesystem::remove(path);
    }
}

TEST(PNGWrite, StoresRedFirstAndRefusesOtherDepths) {
    WinBitmap picture(3, 1, 24);
    // Memory order is blue, green, red, so each pixel is blue 1, green 2, red 3.
    for (int i = 0; i < 9; ++i) picture.Row(0)[i] = BYTE(i % 3 + 1);
    std::vector<BYTE> png = WritePng(picture);
    // The samples as stored: ImageMagick's RGB reading gives 3, 2, 1 for every pixel.
    std::string path = TempPath("rgb.png");
    WriteFile(path, png);
    EXPECT_EQ(RunCommand(std::string(kConvert) + " '" + path + "' -depth 8 rgb:-"),
              (std::vector<BYTE>{3, 2, 1, 3, 2, 1, 3, 2, 1}));
    std::filesystem::remove(path);

    std::vector<RGBQUAD> palette(16);
    WinBitmap four(2, 2, 4, palette.data());
    IFVectorStream out;
    PNGImageFile writer(&out);
    WinBitmapIFSource source(&four);
    // A 4-bit picture is valid in memory, but the writer refuses it.
    EXPECT_EQ(ErrorOf([&] { writer.WriteImage(source); }), "unsupported bit depth");
}

TEST(PNGWrite, ColourPalettesAreKept) {
    for (int bits : {1, 8}) {
        SCOPED_TRACE(bits);
        std::vector<RGBQUAD> palette(std::size_t(1) << bits);
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = RGBQUAD{BYTE(i * 7), BYTE(255 - i), BYTE(i ^ 0x55), 0};
        WinBitmap picture(19, 7, bits, palette.data());
        WinBitmap pattern = MakePicture(19, 7, bits, 3);
        // Copies whole rows, padding included. Both bitmaps have the same width and depth, so
        // their strides agree.
        for (int y = 0; y < 7; ++y) std::memcpy(picture.Row(y), pattern.Row(y), picture.Stride());
        std::string path = TempPath("palette.png");
        WriteFile(path, WritePng(picture));
        EXPECT_EQ(std::system((std::string(kPngcheck) + " -v '" + path + "' >/dev/null").c_str()), 0);
        EXPECT_EQ(CompareRgba(ConvertToRgba(path), ToRgba(picture), 19), "");
        std::filesystem::remove(path);
    }
}
