// The "jpg" picture reader: description, whole and eighth-size delivery into WinBitmaps,
// the Exif thumbnail and directory, and loading through the file-type registry.
#include <gtest/gtest.h>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/ImageFile/TiffDirectory.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"
#include "platform/primitives/jpeg/tests/RepeatedScans.h"
#include "platform/PictureLimits.h"

using namespace jpegtest;

namespace {

std::vector<BYTE> Made(const Scratch& dir, const std::string& how, int w, int h) {
    WritePnm(dir("in.ppm"), MakePhoto(w, h));
    const std::string command =
        how == "cmyk" ? std::string(kConvert) + " " + dir("in.ppm") + " -colorspace CMYK " + dir("o.jpg")
                      : std::string(kCjpeg) + " " + how + " -outfile " + dir("o.jpg") + " " + dir("in.ppm");
    EXPECT_EQ(Shell(command), 0);
    return ReadFile(dir("o.jpg"));
}

// An Exif APP1 whose first directory holds the Exif pointer (or not) to a directory of
// one SHORT tag, ColorSpace = 1.
std::vector<BYTE> WithExif(const std::vector<BYTE>& jpeg, bool pointer) {
    std::vector<BYTE> t = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0};
    if (pointer)
        t.insert(t.end(), {0x69, 0x87, 4, 0, 1, 0, 0, 0, 26, 0, 0, 0});
    else
        t.insert(t.end(), {0x12, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    t.insert(t.end(), {0, 0, 0, 0});
    t.insert(t.end(), {1, 0, 0x01, 0xA0, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    std::vector<BYTE> out(jpeg.begin(), jpeg.begin() + 2);
    const size_t length = 2 + 6 + t.size();
    out.insert(out.end(), {0xFF, 0xE1, BYTE(length >> 8), BYTE(length), 'E', 'x', 'i', 'f', 0, 0});
    out.insert(out.end(), t.begin(), t.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace

TEST(JpegImageFile, DescribesAndDeliversWholeAndEighth) {
    RequireTool(kCjpeg);
    RequireTool(kConvert);
    struct Case {
        const char* how;
        int channels;
    } cases[] = {{"-sample 2x2", 3}, {"-grayscale", 1}, {"cmyk", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Scratch dir;
        const auto bytes = Made(dir, c.how, 160, 96);
        IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
        JpegImageFile file(&stream);
        file.OpenRead(nullptr, nullptr);
        EXPECT_EQ(file.width, 160);
        EXPECT_EQ(file.height, 96);
        EXPECT_EQ(file.channels, c.channels);
        EXPECT_EQ(file.bitsPerPixel, 8 * c.channels);
        EXPECT_EQ(file.alphaMode, 0);
        for (int scale : {1, 8}) {
            WinBitmap picture(160 / scale, 96 / scale, 8 * c.channels);
            WinBitmapIFImage sink(&picture);
            JpegImageFile again(&stream);
            again.OpenRead(nullptr, nullptr);
            again.ReadImage(sink);
            // Not left blank: the photo's middle row has varied samples.
            const BYTE* row = picture.Row(picture.Height() / 2);
            EXPECT_NE(row[0], row[picture.Stride() / 2]);
        }
        WinBitmap wrong(100, 96, 8 * c.channels);
        WinBitmapIFImage sink(&wrong);
        EXPECT_THROW(file.ReadImage(sink), ImageFile::Exception);
    }
}

TEST(JpegImageFile, MetadataAndWriting) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto plain = Made(dir, "-sample 2x2", 32, 16);
    struct Case {
        std::vector<BYTE> bytes;
        size_t tags;
    } cases[] = {{plain, 0}, {WithExif(plain, false), 0}, {WithExif(plain, true), 1}};
    for (const auto& c : cases) {
        IFMemoryStream stream(c.bytes.data(), UINT(c.bytes.size()));
        JpegImageFile file(&stream);
        file.OpenRead(nullptr, nullptr);
        ImageFile::ThumbnailInfo info;
        EXPECT_FALSE(file.GetThumbnailInfo(info));
        tiff::Directory directory;
        file.ReadMetadata(directory);
        EXPECT_EQ(directory.tags.size(), c.tags);
        WORD colorSpace = 0;
        if (c.tags) {
            EXPECT_TRUE(directory.GetTag(40961, colorSpace));
            EXPECT_EQ(colorSpace, 1);
        }
        try {
            file.OpenWrite(false);
            ADD_FAILURE();
        } catch (const ImageFile::Exception& e) {
            EXPECT_STREQ(e.what(), "Not implemented");
        }
    }
}

// A file longer than the largest picture the program keeps would take uncompressed is
// refused before any of it is read, however it starts, and said to be too long, not to hold
// too large a picture: here one whose frame header says 4,896 x 3,264 (17.9 Mpixels).
TEST(JpegImageFile, RefusesAFileLongerThanAnyPictureItCouldShow) {
    Scratch dir;
    const std::uintmax_t length = std::uintmax_t(picture::kMaxPixels) * 4 + 1;
    WriteFile(dir("long.jpg"), {0xFF, 0xD8, 0xFF, 0xC0, 0, 17,   8, 0x0C, 0xC0, 0x13, 0x20,
                                3,    1,    0x11, 0,    2, 0x11, 1, 3,    0x11, 1});
    std::filesystem::resize_file(dir("long.jpg"), length);  // sparse: no disk taken
    IFCFileStream stream(dir("long.jpg"));
    JpegImageFile file(&stream);
    try {
        file.OpenRead(nullptr, nullptr);
        ADD_FAILURE() << "opened";
    } catch (const ImageFile::Exception& e) {
        EXPECT_STREQ(e.what(), JpegImageFile::kFileTooLargeText);
    }
}

TEST(JpegImageFile, LoadsThroughTheRegistry) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto bytes = Made(dir, "-sample 2x1", 50, 30);
    WriteFile(dir("photo.JPEG"), bytes);
    RegisterJpegImageFile();
    WinBitmap picture;
    CameraInfo camera;
    const std::string path = dir("photo.JPEG");
    LoadImageFileFromPath(picture, std::wstring(path.begin(), path.end()), &camera);
    EXPECT_EQ(picture.Width(), 50);
    EXPECT_EQ(picture.Height(), 30);
    EXPECT_EQ(picture.BitsPerPixel(), 24);
}

// What a user reads about a file the decoder fails on: a file that ends early, whether in
// its header, before the first row or part way (then with the rows read), and words under
// a picture's name.
TEST(JpegImageFile, FailuresSayWhatIsWrongWithTheFile) {
    RequireTool(kCjpeg);
    Scratch dir;
    // Noise, so that a row of blocks takes far more bytes than the header's check asks for.
    Picture noise{320, 240, 3, std::vector<BYTE>(320 * 240 * 3)};
    unsigned state = 7;
    for (BYTE& b : noise.pixels) b = BYTE((state = state * 1103515245u + 12345u) >> 24);
    WritePnm(dir("noise.ppm"), noise);
    ASSERT_EQ(Shell(std::string(kCjpeg) + " -outfile " + dir("noise.jpg") + " " + dir("noise.ppm")), 0);
    const auto photo = ReadFile(dir("noise.jpg"));
    std::size_t scan = 0;
    while (scan + 3 < photo.size() && !(photo[scan] == 0xFF && photo[scan + 1] == 0xDA)) ++scan;
    const std::size_t firstRow = scan + 2 + (photo[scan + 2] << 8 | photo[scan + 3]) + 1000;
    ASSERT_LT(firstRow, photo.size() / 8);
    const std::wstring endsEarly = L"The file ends early: the picture in it is cut short or damaged.";
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        std::wstring message;
        bool partial;
    } cases[] = {
        {"cut in the header", {photo.begin(), photo.begin() + 100}, endsEarly, false},
        {"cut before the first row",
         {photo.begin(), photo.begin() + std::ptrdiff_t(firstRow)},
         endsEarly,
         false},
        {"cut halfway", {photo.begin(), photo.begin() + photo.size() / 2}, endsEarly, true},
        {"words",
         {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
         L"The file is not a JPEG picture.",
         false},
        {"more scans than it reads", jpegscans::RepeatFirstAcScans(Made(dir, "-progressive", 64, 48), 500),
         L"The picture in the file is made of more scans than the program reads (more than 500).", false},
    };
    for (const auto& c : cases) {
        IFMemoryStream stream(c.bytes.data(), UINT(c.bytes.size()));
        std::wstring message;
        bool partial = false;
        try {
            JpegImageFile file(&stream);
            file.OpenRead(nullptr, nullptr);
            WinBitmap picture(file.width, file.height, 24);
            WinBitmapIFImage sink(&picture);
            file.ReadImage(sink);
        } catch (const ImageFile::PartialReadWarning& w) {
            message = ExceptionMessage(w);
            partial = w.rows > 0;
        } catch (const ImageFile::Exception& e) {
            message = ExceptionMessage(e);
        }
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(partial, c.partial) << c.name;
    }
}

TEST(JpegImageFile, ExifThumbnailAndCameraData) {
    // exif.jpg of the fuzz corpus: orientation 6, model "Canon", ISO 200, grey thumbnail.
    const auto bytes = ReadFile(std::string(TEST_SOURCE_DIR) + "/tests/data/fuzz-corpus/exif.jpg");
    ASSERT_FALSE(bytes.empty());
    IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
    JpegImageFile file(&stream);
    CameraInfo camera;
    file.OpenRead(&camera, nullptr);
    EXPECT_EQ(camera.orientation, 6);
    EXPECT_EQ(camera.camera, "Canon");
    EXPECT_EQ(camera.isoSpeed, 200);
    EXPECT_EQ(camera.colorSpace, 1);
    ImageFile::ThumbnailInfo info;
    ASSERT_TRUE(file.GetThumbnailInfo(info));
    EXPECT_EQ(info.width, 24);
    EXPECT_EQ(info.height, 17);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bitsPerPixel, 8);
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    WinBitmap thumbnail(24, 17, 8, ramp);
    WinBitmapIFImage sink(&thumbnail);
    file.ReadThumbnail(sink);
    EXPECT_NE(thumbnail.Row(0)[0], thumbnail.Row(16)[23]);  // a gradient, not a blank
}
