/*
 * Checks loading pictures from memory streams, file paths and resources, where an extension
 * decides which registered reader gets the bytes. Most inputs are built in memory, so the expected
 * sizes and pixel values follow from numbers in the tests themselves. Failures are compared as
 * text through ErrorOf, with an empty string standing for success. Pixel bytes are indexed blue
 * first, so index 0 is blue and index 2 is red.
 */
#include "Libraries/ImageFile/WinBitmapFile.h"

#include "Libraries/ImageFile/ImageFileRegistry.h"
#include "Libraries/ImageFile/tests/PngBuilder.h"
#include "Libraries/ImageFile/tests/TestSupport.h"
#include "platform/olepicture/CPicture.h"
#include "platform/olepicture/tests/WmfBuilder.h"

using namespace imagetest;

namespace {
// Two RGB pixels in one row: the leading 0 in the data is the row's filter byte, then (1, 2, 3)
// and (4, 5, 6). Loaded blue first, the row begins with 3.
std::vector<BYTE> TinyPng() {
    return pngtest::MakePng({{"IHDR", pngtest::Ihdr(2, 1, 8, 2)},
                             {"IDAT", pngtest::Deflate({0, 1, 2, 3, 4, 5, 6})},
                             {"IEND", {}}});
}

int fakeOpens = 0;
// Reports a 2-channel, 16-bit picture without touching the stream, so a test can see what the
// loader makes of that format. The counter shows how often a reader was opened.
class FakeReader : public ImageFile {
  public:
    using ImageFile::ImageFile;
    void OpenRead(CameraInfo*, std::vector<BYTE>*) override {
        ++fakeOpens;
        width = outputWidth = 2, height = outputHeight = 2, channels = 2, bitsPerPixel = 16;
    }
    void OpenWrite(bool) override {}
    void ReadImage(ImageOut&) override {}
};
ImageFile* MakeFake(ImageFileStream* stream) {
    return new FakeReader(stream);
}
}  // namespace

// Every case gets the same PNG bytes, so the error tells which reader was picked: gif and bmp
// reach their own readers, which reject the data. The lookup on a stream is exact, so upper case
// or a trailing space finds no reader.
TEST(WinBitmapFile, ExtensionsChooseTheReader) {
    std::vector<BYTE> png = TinyPng();
    struct Case {
        const wchar_t* extension;
        const char* error;
    } cases[] = {{L"png", ""},
                 {L"jpe", "Unsupported image file format"},
                 {L"gif ", "Unsupported image file format"},
                 {L"PNG", "Unsupported image file format"},
                 {L"gif", "Failed to open image file (neither a GIF picture nor a placeable metafile)"},
                 {L"bmp", "invalid bitmap header"}};
    for (const Case& c : cases) {
        IFMemoryStream stream(png.data(), UINT(png.size()));
        WinBitmap picture;
        EXPECT_EQ(ErrorOf([&] { LoadImageFile(picture, stream, c.extension); }), c.error)
            << WideToUtf8(c.extension);
    }

    // A path's extension is lower-cased.
    std::string path = TempPath("photo.PNG");
    WriteFile(path, png);
    WinBitmap picture;
    LoadImageFileFromPath(picture, Utf8ToWide(path));
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Row(0)[0], 3);
    std::filesystem::remove(path);
}

TEST(WinBitmapFile, RegisteringReplacesAndTwoChannelsGiveThirtyTwoBits) {
    RegisterImageFileType(&MakeFake, L"fake");
    std::vector<BYTE> none(4, 0);
    IFMemoryStream stream(none.data(), 4);
    WinBitmap picture;
    LoadImageFile(picture, stream, L"fake");
    EXPECT_EQ(picture.BitsPerPixel(), 32);
    EXPECT_EQ(fakeOpens, 1);
    // The fake name now leads to the PNG reader, so the same four zero bytes that loaded before
    // fail on their signature.
    RegisterImageFileType(FindImageFileType(L"png"), L"fake");
    EXPECT_EQ(ErrorOf([&] { LoadImageFile(picture, stream, L"fake"); }), "invalid png signature");
}

TEST(WinBitmapFile, InfoWithoutDecodingResetsTheCameraRecord) {
    std::vector<BYTE> png = TinyPng();
    IFMemoryStream stream(png.data(), UINT(png.size()));
    CameraInfo camera;
    // Both fields start with values other than the expected ones, so the checks below prove that
    // the query overwrites them even though a PNG made here carries no camera data.
    camera.isoSpeed = 400;
    camera.exposureBias = 1;
    ImageFileInfo info = GetImageFileInfo(stream, L"png", &camera);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(info.channels, 3);
    EXPECT_EQ(info.bitsPerPixel, 24);
    EXPECT_EQ(camera.isoSpeed, 0);
    EXPECT_EQ(camera.exposureBias, FLT_MAX);
}

TEST(WinBitmapFile, GifAndWmfThroughThePictureObject) {
    std::string gif = TempPath("picture.gif");
    Convert("-size 7x5 xc:orange '" + gif + "'");
    WinBitmap fromGif;
    LoadImageFileFromPath(fromGif, Utf8ToWide(gif));
    EXPECT_EQ(fromGif.BitsPerPixel(), 24);
    EXPECT_EQ(fromGif.Width(), 7);
    EXPECT_EQ(CompareRgba(ToRgba(fromGif), ConvertToRgba(gif), 7), "");
    std::filesystem::remove(gif);

    // 1440 units at 1440 units per inch make one inch, which is 96 pixels at 96 per inch. The info
    // query and the load share one stream, so the load must also work after a query.
    auto wmf = wmftest::MakeWmf(1440, 1440, 1440, {{0, 0, 1440, 1440, 0x00FF00}});
    IFMemoryStream stream(wmf.data(), UINT(wmf.size()));
    ImageFileInfo info = GetImageFileInfo(stream, L"wmf");
    EXPECT_EQ(info.width, 96);
    EXPECT_EQ(info.channels, 3);
    WinBitmap fromWmf;
    LoadImageFile(fromWmf, stream, L"wmf");
    EXPECT_EQ(fromWmf.PixelAt(48, 48)[1], 255);
    EXPECT_EQ(fromWmf.PixelAt(48, 48)[0], 0);

    // A metafile claiming 20,000 x 20,000 pixels becomes a picture of the size it is drawn at.
    auto huge = wmftest::MakeWmf(20000, 20000, 96,
                                 {{0, 0, 20000, 10000, 0x0000FF}, {0, 10000, 20000, 20000, 0xFF0000}});
    IFMemoryStream hugeStream(huge.data(), UINT(huge.size()));
    WinBitmap fromHuge;
    LoadImageFile(fromHuge, hugeStream, L"wmf");
    // At 96 units per inch the 20000 units would be 20000 pixels a side, so this size shows the
    // limit applied. The two colours then show that the whole drawing was scaled down, not cropped
    // to its top left corner.
    EXPECT_EQ(fromHuge.Width(), CPicture::kMaxDrawnSide);
    EXPECT_EQ(fromHuge.Height(), CPicture::kMaxDrawnSide);
    EXPECT_EQ(fromHuge.PixelAt(10, 10)[2], 255);  // red top half
    EXPECT_EQ(fromHuge.PixelAt(10, 10)[0], 0);
    EXPECT_EQ(fromHuge.PixelAt(10, CPicture::kMaxDrawnSide - 10)[0], 255);  // blue bottom half
    EXPECT_EQ(fromHuge.PixelAt(10, CPicture::kMaxDrawnSide - 10)[2], 0);

    // A damaged picture names its cause.
    auto cut = wmf;
    // The end record of a metafile is its last 6 bytes, so this cut removes exactly that record.
    cut.resize(cut.size() - 6);
    IFMemoryStream cutStream(cut.data(), UINT(cut.size()));
    EXPECT_EQ(ErrorOf([&] { LoadImageFile(fromWmf, cutStream, L"wmf"); }),
              "Failed to open image file (the metafile has no end record)");
}

TEST(WinBitmapFile, PicturesAmongTheResources) {
    WinBitmap picture;
    LoadImageResource(picture, 120, L"png");
    // An assertion that ends the test, so the pixels below aren't read from a picture of the wrong
    // width.
    ASSERT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.PixelAt(1, 1)[0], 255);  // blue
    EXPECT_EQ(picture.PixelAt(0, 0)[2], 255);  // red
}

TEST(WinBitmapFile, MissingResources) {
    WinBitmap picture;
    EXPECT_EQ(ErrorOf([&] { LoadImageResource(picture, 9999, L"png"); }), "resource does not exist");
    // The stream's constructor itself must fail, before anything is read.
    EXPECT_EQ(ErrorOf([&] { IFResourceStream stream(9999, L"png"); }), "resource does not exist");
}
