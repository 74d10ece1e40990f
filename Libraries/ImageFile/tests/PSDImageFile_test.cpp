// The PSD reader against ImageMagick's files and reading, and the writer read back by both.
#include <gtest/gtest.h>

#include "Libraries/ImageFile/PSDImageFile.h"
#include "Libraries/ImageFile/tests/FormatPeers.h"

using namespace formats;

namespace {

// Red, green and blue only: ImageMagick 6 reads the merged picture of a layered PSD with
// alpha shifted (its own files included), so such pictures are checked against the source.
std::vector<BYTE> Colours(const std::vector<BYTE>& rgba) {
    std::vector<BYTE> out;
    for (std::size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3) out.push_back(rgba[i]);
    return out;
}

const std::string kPsdPlasma = " -seed 7 -size 29x17 plasma:fractal ";
const std::string kAlpha = " -alpha set -channel A -fx 'i/w' +channel ";

TEST(PsdPeers, ImageMagickFilesDecodeAsImageMagickReadsThem) {
    RequireTool(kConvert);
    struct Case {
        const char* name;
        std::string options;
        int tolerance;  // 16-bit: ours is the high byte, ImageMagick rounds
        int bits;
    } cases[] = {
        {"rgb8_raw", "-depth 8 -compress none", 0, 24},
        {"rgb8_rle", "-depth 8 -compress rle", 0, 24},
        {"rgb16_raw", "-depth 16 -compress none", 1, 24},
        {"rgb16_rle", "-depth 16 -compress rle", 1, 24},
        {"grey8_rle", "-colorspace gray -depth 8 -compress rle", 0, 8},
        {"grey16_raw", "-colorspace gray -depth 16 -compress none", 1, 8},
        {"rgba8_rle", "-depth 8" + kAlpha + "-compress rle", 0, 32},
        {"grey_alpha8_raw", "-colorspace gray -depth 8" + kAlpha + "-compress none", 0, 32},
        {"grey_alpha16_rle", "-colorspace gray -depth 16" + kAlpha + "-compress rle", 1, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Temp(std::string(c.name) + ".psd");
        if (!Shell(kConvert + kPsdPlasma + c.options + " " + path)) continue;
        WinBitmap picture;
        ASSERT_EQ(FailureOf([&] { picture = Load(path, L"psd"); }), "");
        EXPECT_EQ(picture.BitsPerPixel(), c.bits);
        if (c.bits == 32) {
            // The source as ImageMagick made it, alpha included.
            const std::string png = Temp(std::string(c.name) + ".png");
            ASSERT_TRUE(Shell(kConvert + kPsdPlasma + c.options + " PNG64:" + png));
            EXPECT_LE(MaxDifference(ToRgba(picture), MagickRgba(png)), c.tolerance + 1);
        } else {
            EXPECT_LE(MaxDifference(ToRgba(picture), MagickRgba(path + "[0]")), c.tolerance);
        }
    }
}

TEST(PsdPeers, WrittenFilesOpenInImageMagickWithTheSamePixels) {
    for (const char* type : {"PNG24", "PNG32"}) {
        SCOPED_TRACE(type);
        const std::string png = Temp(std::string(type) + ".png"), psd = Temp(std::string(type) + "_ours.psd");
        ASSERT_TRUE(Shell(kConvert + kPsdPlasma + "-depth 8" + (std::string(type) == "PNG32" ? kAlpha : "") +
                          " " + type + ":" + png));
        WinBitmap source = Load(png, L"png");
        IFVectorStream stream;
        PSDImageFile writer(&stream);
        WinBitmapIFSource in(&source);
        writer.WriteImage(in);
        WriteFile(psd, stream.Bytes());
        EXPECT_EQ(MaxDifference(Colours(MagickRgba(psd + "[0]")), Colours(ToRgba(source))), 0);
        EXPECT_EQ(MaxDifference(ToRgba(Load(psd, L"psd")), ToRgba(source)), 0);
    }
}

TEST(PsdHostile, DamagedFilesFailCleanly) {
    RegisterExtraImageFileTypes();
    const std::string path = Temp("cut.psd");
    ASSERT_TRUE(Shell(kConvert + kPsdPlasma + "-depth 8 -compress rle " + path));
    std::vector<BYTE> whole = ReadFile(path);
    auto read = [](std::vector<BYTE> bytes) {
        return FailureOf([&] {
            IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
            WinBitmap picture;
            LoadImageFile(picture, stream, L"psd");
        });
    };
    std::vector<BYTE> cmyk = whole, zip = whole, huge = whole, signature = whole;
    cmyk[25] = 4;
    signature[0] = 'X';
    huge[14] = 0x7F;
    struct {
        const char* name;
        std::vector<BYTE> bytes;
        const char* message;
    } cases[] = {
        {"cut", std::vector<BYTE>(whole.begin(), whole.end() - 40), "unexpected end of file"},
        {"cmyk", cmyk, "color model not supported"},
        {"signature", signature, "not a psd file"},
        {"huge", huge, ImageFile::kTooLargeText},
        {"header_only", std::vector<BYTE>(whole.begin(), whole.begin() + 20), "not a psd file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.bytes), c.message);
    }
}

// Data that cannot fill the 30,000 x 13,000 RGB pixels claimed (600 raw bytes, or rows of
// one run of 128 bytes each) are refused when the file is opened, before the caller makes a
// picture of 1.2 GB.
TEST(PsdHostile, TinyFilesClaimingHugePicturesAreRefusedAtOpening) {
    RegisterExtraImageFileTypes();
    auto file = [](WORD compression, const std::vector<BYTE>& data) {
        std::vector<BYTE> f = {'8', 'B', 'P', 'S',  0,    1, 0, 0,    0,    0, 0, 0, 0,
                               3,   0,   0,   0x32, 0xC8, 0, 0, 0x75, 0x30, 0, 8, 0, 3};
        f.insert(f.end(), 12, 0);  // three empty sections
        f.push_back(BYTE(compression >> 8)), f.push_back(BYTE(compression));
        f.insert(f.end(), data.begin(), data.end());
        return f;
    };
    // Run-length: a row byte count of 2 for each of 3 x 13,000 rows, each row one run.
    std::vector<BYTE> counts;
    for (int i = 0; i < 3 * 13000; ++i) counts.insert(counts.end(), {0, 2});
    std::vector<BYTE> runs = counts;
    for (int i = 0; i < 3 * 13000; ++i) runs.insert(runs.end(), {0x81, 7});
    for (const auto& bytes : {file(0, std::vector<BYTE>(600, 9)), file(1, runs)}) {
        IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
        EXPECT_EQ(FailureOf([&] { OpenImageFile(stream, L"psd"); }), "unexpected end of file");
    }
}

}  // namespace
