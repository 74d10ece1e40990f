// Loading a picture no larger than it is shown: the reduction chosen, the picture against
// djpeg's reduced decoding, pictures that are not JPEG, and damaged data on reused memory.
#include <gtest/gtest.h>

#include "Libraries/ImageFile/ExtraImageFileTypes.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "imaging/jpeg/ReducedImageLoad.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"
#include "support/StringConvert.h"

using namespace jpegtest;

namespace {

// Top-down red, green, blue of a 24-bit picture (grey of an 8-bit one).
Picture FromBitmap(const WinBitmap& b) {
    const int channels = b.BitsPerPixel() == 8 ? 1 : 3;
    Picture p{b.Width(), b.Height(), channels, std::vector<BYTE>(size_t(b.Width()) * b.Height() * channels)};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            for (int c = 0; c < channels; ++c)
                p.at(x, y, c) = channels == 1 ? b.Row(y)[x] : b.Row(y)[3 * x + 2 - c];
    return p;
}

}  // namespace

TEST(ReducedImageLoad, ChoosesTheLargestReductionThatStillCovers) {
    struct Case {
        int width, height, minWidth, minHeight, reduction;
    } cases[] = {
        {4000, 3000, 1280, 960, 2}, {4000, 3000, 1000, 750, 4},  {4000, 3000, 500, 375, 8},
        {4000, 3000, 501, 375, 4},  {4000, 3000, 4000, 3000, 1}, {4000, 3000, 5000, 100, 1},
        {3000, 4000, 1280, 960, 2}, {100, 60, 0, 0, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReductionCovering(c.width, c.height, c.minWidth, c.minHeight), c.reduction)
            << c.width << "x" << c.height << " shown at " << c.minWidth << "x" << c.minHeight;
}

TEST(ReducedImageLoad, JpegPicturesDecodeReducedAsDjpegDoes) {
    RequireTool(kCjpeg);
    RequireTool(kDjpeg);
    RegisterJpegImageFile();
    Scratch dir;
    WritePnm(dir("in.ppm"), MakePhoto(161, 97));
    ASSERT_EQ(Shell(std::string(kCjpeg) + " -sample 2x2 -outfile " + dir("a.jpg") + " " + dir("in.ppm")), 0);
    struct Case {
        int minWidth, minHeight, reduction, width, height;
    } cases[] = {{80, 48, 2, 81, 49}, {40, 20, 4, 41, 25}, {20, 12, 8, 21, 13}, {161, 97, 1, 161, 97}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reduction);
        WinBitmap picture;
        EXPECT_EQ(LoadImageFileAtLeastFromPath(picture, Utf8ToWide(dir("a.jpg")), c.minWidth, c.minHeight),
                  c.reduction);
        ASSERT_EQ(picture.Width(), c.width);
        ASSERT_EQ(picture.Height(), c.height);
        EXPECT_EQ(picture.BitsPerPixel(), 24);
        const std::string ref = dir("ref.ppm");
        ASSERT_EQ(Shell(std::string(kDjpeg) + " -scale 1/" + std::to_string(c.reduction) + " -pnm -outfile " +
                        ref + " " + dir("a.jpg")),
                  0);
        EXPECT_GE(Psnr(FromBitmap(picture), ReadPnm(ref)), 40.0);
    }
}

TEST(ReducedImageLoad, OtherPicturesLoadWhole) {
    RequireTool(kConvert);
    Scratch dir;
    WritePnm(dir("in.ppm"), MakePhoto(64, 40));
    ASSERT_EQ(Shell(std::string(kConvert) + " " + dir("in.ppm") + " " + dir("a.png")), 0);
    WinBitmap picture;
    EXPECT_EQ(LoadImageFileAtLeastFromPath(picture, Utf8ToWide(dir("a.png")), 8, 5), 1);
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 40);
}

// GIF pictures, and TIFF pictures of 8 bits a pixel or more, reduce as JPEG pictures do
// (each pixel the mean of those it covers: the readers' tests); a 1-bit TIFF loads whole.
TEST(ReducedImageLoad, GifAndTiffPicturesReduceToo) {
    RequireTool(kConvert);
    RegisterExtraImageFileTypes();
    Scratch dir;
    WritePnm(dir("in.ppm"), MakePhoto(64, 40));
    struct Case {
        const char* file;
        const char* options;
        int reduction, width, height, bits;
    } cases[] = {
        {"a.gif", "", 8, 8, 5, 24},
        {"a.tif", "-compress lzw", 8, 8, 5, 24},
        {"grey.tif", "-colorspace gray -compress zip", 8, 8, 5, 8},
        {"bilevel.tif", "-type bilevel -compress group4", 1, 64, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Shell(std::string(kConvert) + " " + dir("in.ppm") + " " + c.options + " " + dir(c.file)),
                  0);
        WinBitmap picture;
        EXPECT_EQ(LoadImageFileAtLeastFromPath(picture, Utf8ToWide(dir(c.file)), 8, 5), c.reduction);
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        EXPECT_EQ(picture.BitsPerPixel(), c.bits);
    }
}

// The picture's memory is not cleared before decoding: a picture whose data end early
// still shows black, not an earlier picture, where nothing was decoded.
TEST(ReducedImageLoad, RowsNotDecodedAreBlackOnReusedMemory) {
    RequireTool(kCjpeg);
    RegisterJpegImageFile();
    Scratch dir;
    WritePnm(dir("in.ppm"), MakePhoto(1200, 900));
    ASSERT_EQ(Shell(std::string(kCjpeg) + " -sample 2x2 -outfile " + dir("a.jpg") + " " + dir("in.ppm")), 0);
    auto bytes = ReadFile(dir("a.jpg"));
    bytes.resize(bytes.size() / 3);
    for (int reduction : {1, 2}) {
        SCOPED_TRACE(reduction);
        const int width = 1200 / reduction, height = 900 / reduction;
        {
            // Memory of the same size, left full of another picture's bytes.
            WinBitmap earlier(width, height, 24);
            std::fill_n(earlier.Bits(), earlier.ImageBytes(), BYTE(0xAB));
        }
        IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
        WinBitmap picture;
        int rows = -1;
        try {
            LoadImageFileAtLeast(picture, stream, L"jpg", width, height);
        } catch (const ImageFile::PartialReadWarning& w) {
            rows = w.rows;
        }
        ASSERT_GT(rows, 0);
        ASSERT_EQ(picture.Height(), height);
        for (int y = 0; y < height; ++y) {
            const BYTE* row = picture.Row(y);
            ASSERT_EQ(std::count(row, row + 3 * width, BYTE(0xAB)) > 3 * width / 2, false) << "row " << y;
        }
        const BYTE* bottom = picture.Row(height - 1);
        EXPECT_EQ(std::count(bottom, bottom + 3 * width, BYTE(0)), 3 * width);
    }
}
