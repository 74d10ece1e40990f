/*
 * Tests the icon reader on files made by icotool and on icons assembled byte by byte. BitmapImage
 * builds one image, MakeIcon puts a directory in front of such images, and LoadIcon decodes the
 * result from memory. The tests cover which image of several is chosen, how mask and alpha become
 * the alpha channel, and which error each malformed file gives. The first test needs icotool and
 * ImageMagick; the others use only built bytes.
 */
#include "Libraries/ImageFile/IconImageFile.h"

#include "Libraries/ImageFile/tests/PngBuilder.h"
#include "Libraries/ImageFile/tests/TestSupport.h"

using namespace imagetest;

namespace {
const char* kIcotool = "/usr/bin/icotool";

struct Image {
    // MakeIcon writes these numbers into the directory without comparing them with the header in
    // data, so a test can make the two disagree.
    int width, height, bits;  // bits as the directory states them
    std::vector<BYTE> data;   // the image at its offset
};

// A bitmap image: header, palette for up to 8 bits, colour rows bottom-up, mask.
std::vector<BYTE> BitmapImage(int width, int height, int bits, BYTE fill, BYTE maskFill) {
    std::vector<BYTE> d;
    // The header states twice the height because the colour rows and the mask rows are counted
    // together.
    Put32(d, 40), Put32(d, unsigned(width)), Put32(d, unsigned(height * 2)), Put16(d, 1), Put16(d, bits);
    Put32(d, 0), Put32(d, 0), Put32(d, 0), Put32(d, 0), Put32(d, 0), Put32(d, 0);
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i) d.insert(d.end(), {BYTE(i), BYTE(i), BYTE(255 - i), 0});
    // Rows are padded to 4 bytes: 2 pixels of 24 bits take 6 bytes and become 8, and their mask
    // row takes 1 byte and becomes 4.
    int rowBytes = ((width * bits + 7) / 8 + 3) & ~3;
    d.insert(d.end(), std::size_t(rowBytes) * height, fill);
    int maskBytes = ((width + 7) / 8 + 3) & ~3;
    d.insert(d.end(), std::size_t(maskBytes) * height, maskFill);
    return d;
}

std::vector<BYTE> MakeIcon(const std::vector<Image>& images, int type = 1) {
    std::vector<BYTE> f;
    Put16(f, 0), Put16(f, type), Put16(f, unsigned(images.size()));
    // The images start after the 6-byte header and 16 bytes per entry: with two images the first
    // is at 38, and if it has 1096 bytes the second is at 1134.
    unsigned offset = 6 + 16 * unsigned(images.size());
    for (const Image& i : images) {
        // The directory has one byte for each dimension, so a size of 256 is written as 0.
        f.insert(f.end(), {BYTE(i.width & 0xFF), BYTE(i.height & 0xFF), 0, 0});
        Put16(f, 1), Put16(f, i.bits), Put32(f, unsigned(i.data.size())), Put32(f, offset);
        offset += unsigned(i.data.size());
    }
    for (const Image& i : images) f.insert(f.end(), i.data.begin(), i.data.end());
    return f;
}

WinBitmap LoadIcon(const std::vector<BYTE>& bytes) {
    IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
    WinBitmap picture;
    LoadImageFile(picture, stream, L"ico");
    return picture;
}
}  // namespace

// Each case packs PNG files into one icon, checks by the width which image was chosen, and
// compares its pixels with ImageMagick's reading of the same image.
TEST(IconImageFile, ReadsWhatIcotoolMakes) {
    ASSERT_TRUE(HaveTool(kIcotool)) << "icotool missing: install icoutils";
    struct Case {
        const char* name;
        std::string sources;  // icotool arguments with the PNG files
        int width;            // the image that must be chosen
    } cases[] = {
        {"8 bits", "-b 8 s16.png -b 8 s32.png", 32},
        {"24 and 32 bits", "-b 24 s48.png -b 32 s32.png", 32},
        {"24 bits with a mask", "-b 24 a48.png -b 24 s16.png", 48},
        {"8 bits with a mask", "-b 8 m32.png", 32},
        {"32 bits with alpha", "-b 32 a16.png -b 32 a48.png", 48},
        {"png entry", "-b 32 s48.png -r a256.png", 256},
    };
    std::string dir = TempPath("icons");
    std::filesystem::create_directories(dir);
    for (int size : {16, 32, 48}) {
        std::string s = std::to_string(size);
        Convert("-seed 3 -size " + s + "x" + s + " plasma:fractal -colors 100 PNG32:'" + dir + "/s" + s +
                ".png'");
        // Alpha rises from left to right here, so partial transparency is tested and not only on
        // and off.
        Convert("-seed 3 -size " + s + "x" + s +
                " plasma:fractal -alpha set -channel A -fx 'i/w' +channel PNG32:'" + dir + "/a" + s +
                ".png'");
    }
    // Alpha is 0 in the first 10 columns and full elsewhere, which a 1-bit mask can hold without
    // loss.
    Convert(
        "-seed 3 -size 32x32 plasma:fractal -colors 100 -alpha set -channel A -fx 'i<10?0:1' +channel "
        "PNG32:'" +
        dir + "/m32.png'");
    Convert("-seed 3 -size 256x256 plasma:fractal -alpha set -channel A -fx 'j/h' +channel PNG32:'" + dir +
            "/a256.png'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ico = dir + "/x.ico";
        ASSERT_EQ(std::system(("cd '" + dir + "' && " + kIcotool + " -c -o x.ico " + c.sources).c_str()), 0);
        WinBitmap picture;
        LoadImageFileFromPath(picture, Utf8ToWide(ico));
        ASSERT_EQ(picture.Width(), c.width);
        // ImageMagick reads every image; the chosen one is compared with its own.
        std::vector<BYTE> all = ConvertToRgba(ico);
        std::string index = std::to_string(0);
        std::vector<BYTE> expected;
        // ImageMagick's index of the chosen image is not assumed: the first reading with width x
        // width x 4 bytes is taken, 4096 for 32 pixels. That is enough because the images within a
        // case differ in size.
        for (int i = 0; i < 4 && expected.size() != std::size_t(c.width) * c.width * 4; ++i) {
            expected = RunCommand(std::string(kConvert) + " '" + ico + "[" + std::to_string(i) +
                                  "]' -depth 8 rgba:-");
        }
        EXPECT_EQ(CompareRgba(ToRgba(picture), expected, c.width), "");
    }
    std::filesystem::remove_all(dir);
}

TEST(IconImageFile, ChoosesTheDeepestThenTheLargestThenTheFirst) {
    auto img = [](int w, int h, int bits, BYTE fill) {
        // The data is 8-bit whatever depth the directory states, so the depth rule is tested on
        // the directory's number alone. The fill is the palette index of every pixel and tells
        // afterwards which image was read.
        return Image{w, h, bits, BitmapImage(w, h, 8, fill, 0)};
    };
    struct Case {
        const char* name;
        std::vector<Image> images;
        int chosenFill;
    } cases[] = {
        {"larger wins", {img(16, 16, 8, 1), img(32, 32, 8, 2)}, 2},
        {"deeper wins over larger", {img(32, 32, 8, 1), img(48, 48, 4, 2)}, 1},
        {"first of equals", {img(32, 32, 8, 1), img(32, 32, 8, 2)}, 1},
        {"equal areas keep order", {img(16, 64, 8, 1), img(32, 32, 8, 2)}, 1},
        {"bit count 0 last", {img(16, 16, 0, 1), img(8, 8, 8, 2)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinBitmap picture = LoadIcon(MakeIcon(c.images));
        ASSERT_EQ(picture.BitsPerPixel(), 32);
        // Palette entry i is (blue i, green i, red 255 - i).
        EXPECT_EQ(picture.Row(0)[0], c.chosenFill);
    }
}

TEST(IconImageFile, MaskAndOwnAlpha) {
    // 24 bits, mask all clear but the first pixel of the top row (the last mask row).
    auto data = BitmapImage(2, 2, 24, 7, 0);
    // The last mask row is the final 4 bytes and its high bit is the leftmost pixel. Rows are
    // stored bottom-up, so this is the top left pixel of the picture.
    data[data.size() - 4] = 0x80;
    WinBitmap masked = LoadIcon(MakeIcon({{2, 2, 24, data}}));
    EXPECT_EQ(masked.Row(0)[3], 0);
    EXPECT_EQ(masked.Row(0)[0], 7);  // colour stays
    EXPECT_EQ(masked.Row(0)[7], 255);
    EXPECT_EQ(masked.Row(1)[3], 255);
    // 32 bits keep their alpha whatever the mask says.
    WinBitmap own = LoadIcon(MakeIcon({{2, 2, 32, BitmapImage(2, 2, 32, 9, 0xFF)}}));
    EXPECT_EQ(own.Row(0)[3], 9);
}

TEST(IconImageFile, RefusesWhatItCannotRead) {
    auto good = BitmapImage(4, 4, 8, 1, 0);
    auto cut = good;
    // The 4 x 4 image ends with 16 mask bytes, so cutting 10 leaves the colour rows whole and
    // shortens only the mask.
    cut.resize(cut.size() - 10);
    std::vector<BYTE> brokenPng = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The PNG signature and the header chunk's length and name are right, but zeros fill the rest,
    // also where the chunk's CRC belongs.
    brokenPng.resize(48, 0);
    // Each of the 31 images is well formed, so only their number can be the reason for the
    // refusal.
    std::vector<Image> tooMany(31, Image{1, 1, 8, BitmapImage(1, 1, 8, 0, 0)});
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        const char* error;
    } cases[] = {
        {"cursor", MakeIcon({{4, 4, 8, good}}, 2), "Bad icon file format"},
        {"no images", MakeIcon({}), "Bad icon file format"},
        {"31 images", MakeIcon(tooMany), "Bad icon file format"},
        {"neither bitmap nor png", MakeIcon({{4, 4, 8, std::vector<BYTE>(60, 1)}}), "Bad icon file format"},
        {"4 bits", MakeIcon({{4, 4, 4, BitmapImage(4, 4, 4, 0, 0)}}), "unsupported bit depth in icon file"},
        {"rows cut short", MakeIcon({{4, 4, 8, cut}}), "Error reading file"},
        {"png entry broken", MakeIcon({{4, 4, 32, brokenPng}}), "crc error reading chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinBitmap picture;
        EXPECT_EQ(ErrorOf([&] { picture = LoadIcon(c.file); }), c.error);
    }
}
