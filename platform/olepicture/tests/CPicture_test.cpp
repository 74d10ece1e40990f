/*
 * Checks how CPicture loads, measures and refuses pictures, through its public calls alone. GIFs
 * are made by ImageMagick's convert program and compared with its own decoding, or written out as
 * bytes where a header must hold exact values; metafiles come from wmftest::MakeWmf. The helpers
 * pass data as byte vectors, and the two GIF tables are shared by the tests that compare pixels.
 * The tests that make GIFs assert first that convert is installed, so a machine without it gets a
 * failure and not a silent pass.
 */
#include "platform/olepicture/CPicture.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/olepicture/tests/WmfBuilder.h"

namespace {
const char* kConvert = "/usr/bin/convert-im6.q16";

// Collects the command's standard output in blocks until end of file. The exit status is not
// looked at: a command that fails or cannot start gives few or no bytes, which the caller notices
// by comparing the count with the one it expects.
std::vector<BYTE> RunCommand(const std::string& command) {
    std::vector<BYTE> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    BYTE buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
    pclose(pipe);
    return out;
}

// A file that cannot be opened gives an empty vector, so the failure appears in the load that
// follows.
std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A GIF that ImageMagick makes from the options; its path.
std::string MakeGif(const std::string& name, const std::string& options) {
    // The same name gives the same path, so a later call overwrites the earlier GIF; read the
    // bytes before making the next one. The path stands in single quotes for the shell, so a name
    // must not hold an apostrophe.
    const std::string gif = ::testing::TempDir() + "/cpicture_" + name + ".gif";
    // The options are left unquoted because the shell has to split them into arguments, which is
    // why the animated case escapes its parentheses. A failure here is recorded but does not stop
    // the caller.
    EXPECT_EQ(std::system((std::string(kConvert) + " " + options + " '" + gif + "'").c_str()), 0) << options;
    return gif;
}
struct GifCase {
    // Shown in the failure trace; GifFirstFrameMatchesImageMagick also puts it in the file name,
    // so the entries of kGifs must suit MakeGif's quoting.
    const char* name;
    const char* make;  // ImageMagick's options
};
// Frames covering their screens.
const GifCase kGifs[] = {
    {"plain", "-size 37x23 gradient:red-blue -colors 200"},
    {"interlaced", "-size 40x19 plasma:fractal -seed 4 -colors 64 -interlace GIF"},
    {"transparent", "-size 20x20 xc:none -fill green -draw 'circle 10,10 10,4'"},
    {"animated", "-size 16x9 xc:yellow \\( -size 16x9 xc:blue \\) -set delay 10"},
};
// Frames that leave part of their screens to the background.
const GifCase kPlacedFrames[] = {
    {"frame on a larger screen", "-size 13x9 plasma:fractal -seed 2 -colors 32 -repage 30x21+6+5"},
    {"frame off the screen's edge", "-size 20x12 plasma:fractal -seed 3 -colors 16 -repage 25x15+11+7"},
};
}  // namespace

TEST(CPicture, GifFirstFrameMatchesImageMagick) {
    ASSERT_EQ(access(kConvert, X_OK), 0) << "ImageMagick (imagemagick) is needed";
    for (const GifCase& c : kGifs) {
        SCOPED_TRACE(c.name);
        const std::string gif = MakeGif(c.name, c.make);
        std::vector<BYTE> bytes = ReadFile(gif);
        CPicture picture;
        ASSERT_TRUE(picture.Load(bytes.data(), UINT(bytes.size())));
        // The suffix [0] picks the first frame, and rgb: at depth 8 writes bare triples with no
        // header: 37 x 23 pixels give 2553 bytes.
        std::vector<BYTE> expected = RunCommand(std::string(kConvert) + " '" + gif + "[0]' -depth 8 rgb:-");
        QImage* image = picture.GetImage();
        ASSERT_NE(image, nullptr);
        // This must hold before the loops run, since they index the expected bytes by the image's
        // own width and height.
        ASSERT_EQ(std::size_t(image->width()) * image->height() * 3, expected.size());
        SIZE size = picture.GetSizeInPixels();
        EXPECT_EQ(size.cx, image->width());
        EXPECT_EQ(size.cy, image->height());
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                QRgb p = image->pixel(x, y);
                const BYTE* e = &expected[(std::size_t(y) * image->width() + x) * 3];
                ASSERT_EQ(qRed(p), e[0]) << x << "," << y;
                ASSERT_EQ(qGreen(p), e[1]) << x << "," << y;
                ASSERT_EQ(qBlue(p), e[2]) << x << "," << y;
            }
    }
}

TEST(CPicture, WmfOfOneInchMeasuresNinetySixPixels) {
    // 1440 units at 1440 a inch: 2540 HIMETRIC.
    auto wmf = wmftest::MakeWmf(1440, 720, 1440, {{0, 0, 720, 720, 0x0000FF}, {720, 0, 1440, 720, 0xFF0000}});
    CPicture picture;
    ASSERT_TRUE(picture.Load(wmf.data(), UINT(wmf.size())));
    EXPECT_EQ(picture.Width(), 2540);
    EXPECT_EQ(picture.Height(), 1270);
    // At 96 dots per inch, 2540 HIMETRIC are 96 pixels and 1270 are 1270 * 96 / 2540 = 48.
    SIZE size = picture.GetSizeInPixels(96, 96);
    EXPECT_EQ(size.cx, 96);
    EXPECT_EQ(size.cy, 48);
    QImage* image = picture.GetImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 96);
    // Left half red, right half blue, away from the edges.
    EXPECT_EQ(image->pixel(20, 24), qRgb(255, 0, 0));
    EXPECT_EQ(image->pixel(76, 24), qRgb(0, 0, 255));
}

TEST(CPicture, BadBytesLeaveItEmpty) {
    // One object takes all three bad loads in turn, so the later ones also show that an earlier
    // failure leaves nothing behind that a size could come from.
    CPicture picture;
    EXPECT_EQ(picture.GetSizeInPixels().cx, 0);
    const BYTE junk[] = "GIF89a\x10\x00\x10\x00garbage";
    EXPECT_FALSE(picture.Load(junk, sizeof junk));
    EXPECT_TRUE(picture.IsEmpty());
    auto wmf = wmftest::MakeWmf(100, 100, 1440, {{0, 0, 50, 50, 0}});
    // The end record is 6 bytes long; the 2 that remain are too few for CheckRecords to read a
    // size and a function, so its loop stops without having met the end.
    wmf.resize(wmf.size() - 4);  // the end record cut off
    EXPECT_FALSE(picture.Load(wmf.data(), UINT(wmf.size())));
    const BYTE text[] = "not a picture";
    EXPECT_FALSE(picture.Load(text, sizeof text));
    SIZE size = picture.GetSizeInPixels();
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
}

TEST(CPicture, RepeatedWmfLoadsKeepNoRasters) {
    // 10 x 10 inches: a raster of 960 x 960 pixels (3.7 MB) for every load.
    auto wmf = wmftest::MakeWmf(14400, 14400, 1440, {{0, 0, 7200, 7200, 0x00FF00}});
    auto heap = [] {
        struct mallinfo2 info = mallinfo2();
        // Large blocks may be mapped directly instead of coming from the heap arenas, and uordblks
        // leaves those out; hblkhd adds them, so a raster counts either way.
        return info.uordblks + info.hblkhd;
    };
    {
        // Whatever the first load sets up once and keeps must already be in the starting figure,
        // or it would count as growth.
        CPicture warmUp;
        ASSERT_TRUE(warmUp.Load(wmf.data(), UINT(wmf.size())));
    }
    std::size_t before = heap();
    for (int i = 0; i < 10; ++i) {
        CPicture picture;
        ASSERT_TRUE(picture.Load(wmf.data(), UINT(wmf.size())));
    }
    // A raster takes 960 * 960 * 4 = 3,686,400 bytes, so ten kept ones would add about 37 MB. The
    // limit leaves room for small changes in the heap but not for two rasters.
    EXPECT_LT(heap(), before + 4'000'000);
}

TEST(CPicture, EachFailureSaysWhy) {
    std::vector<BYTE> gif;
    ASSERT_EQ(access(kConvert, X_OK), 0) << "ImageMagick (imagemagick) is needed";
    std::string path = ::testing::TempDir() + "/cpicture_failures.gif";
    ASSERT_EQ(std::system((std::string(kConvert) + " -size 30x20 plasma:fractal -colors 64 " + path).c_str()),
              0);
    gif = ReadFile(path);
    // Takes its bytes by value, so the GIF and the metafile stay whole for the other cases.
    // Keeping 8 bytes of the GIF leaves the six of the signature and only two of the screen
    // descriptor.
    auto cut = [](std::vector<BYTE> bytes, std::size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    // A screen descriptor with a global colour table of 2 entries, then the trailer.
    std::vector<BYTE> noFrame = {'G',  'I', 'F', '8', '9', 'a', 4,   0,   4,   0,
                                 0x80, 0,   0,   0,   0,   0,   255, 255, 255, 0x3B};
    auto wmf = wmftest::MakeWmf(100, 100, 1440, {{0, 0, 50, 50, 0}});
    // Takes away exactly the end record, so the list stops cleanly between two records, unlike a
    // cut in the middle of one.
    auto noEnd = cut(wmf, wmf.size() - 6);
    auto badRecord = wmf;
    // The records start after the 22-byte placeable header and the 18-byte standard one. This is
    // the low byte of the first size, 5 for SetWindowOrg with its two parameters; 2 is below the
    // minimum of 3.
    badRecord[22 + 18] = 2;  // the first record claims 2 words
    // This metafile and the next have sound record lists, so they get past CheckRecords and fail
    // on the header values that LoadWmf tests afterwards.
    auto emptyFrame = wmftest::MakeWmf(0, 100, 1440, {});
    auto noInch = wmftest::MakeWmf(100, 100, 0, {});
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        const wchar_t* reason;
    } cases[] = {
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         L"neither a GIF picture nor a placeable metafile"},
        {"gif cut in the pixels", cut(gif, gif.size() - 40),
         L"the GIF data end before the picture is complete"},
        {"gif cut in the header", cut(gif, 8), L"the GIF screen descriptor is missing"},
        {"gif without a frame", noFrame, L"the GIF holds no picture"},
        {"wmf without an end record", noEnd, L"the metafile has no end record"},
        {"wmf record too short", badRecord, L"a metafile record is damaged"},
        {"wmf of no width", emptyFrame, L"the metafile's frame is empty"},
        {"wmf of no units", noInch, L"the metafile gives no units per inch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPicture picture;
        EXPECT_FALSE(picture.Load(c.bytes.data(), UINT(c.bytes.size())));
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(picture.FailureText(), c.reason);
    }
    // The counterpart to the cases: a load that succeeds must give no reason.
    CPicture picture;
    ASSERT_TRUE(picture.Load(gif.data(), UINT(gif.size())));
    EXPECT_EQ(picture.FailureText(), L"");
}

TEST(CPicture, HugeScreenOfATinyGifIsCutToTheFrame) {
    // 20,000 x 20,000 screen with a global table of black and white; one white pixel at 5, 7.
    std::vector<BYTE> gif = {'G', 'I', 'F', '8', '9', 'a', 0x20, 0x4E, 0x20, 0x4E, 0x80, 0,
                             0,   0,   0,   0,   255, 255, 255,  ',',  5,    0,    7,    0,
                             1,   0,   1,   0,   0,   2,   2,    0x4C, 0x01, 0,    ';'};
    CPicture picture;
    ASSERT_TRUE(picture.Load(gif.data(), UINT(gif.size())));
    QImage* image = picture.GetImage();
    ASSERT_NE(image, nullptr);
    // The image covers the frame alone; at 4 bytes a pixel the full screen would take 1.6 GB.
    EXPECT_EQ(image->size(), QSize(1, 1));
    EXPECT_EQ(image->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.GetSizeInPixels().cx, 1);
}

// A GIF drawn reduced is the whole drawing's mean over each square (fewer pixels at the
// right and bottom edges), whether read top to bottom or interlaced, with background where
// the frame leaves the screen uncovered; its size read from the headers is the whole one.
TEST(CPicture, ReducedGifsAreTheMeansOfTheWholeDrawing) {
    ASSERT_EQ(access(kConvert, X_OK), 0) << "ImageMagick (imagemagick) is needed";
    std::vector<GifCase> cases(std::begin(kGifs), std::end(kGifs));
    cases.insert(cases.end(), std::begin(kPlacedFrames), std::end(kPlacedFrames));
    for (const GifCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one file, which is safe because its bytes are in memory before the
        // next case overwrites it.
        std::vector<BYTE> bytes = ReadFile(MakeGif("reduced", c.make));
        CPicture whole;
        ASSERT_TRUE(whole.Load(bytes.data(), UINT(bytes.size())));
        const QImage& all = *whole.GetImage();
        SIZE measured{};
        EXPECT_TRUE(CPicture().MeasureGif(bytes.data(), UINT(bytes.size()), measured));
        EXPECT_EQ(measured.cx, all.width());
        EXPECT_EQ(measured.cy, all.height());
        for (int reduction : {2, 4, 8}) {
            SCOPED_TRACE(reduction);
            CPicture reduced;
            ASSERT_TRUE(reduced.Load(bytes.data(), UINT(bytes.size()), reduction));
            const QImage& part = *reduced.GetImage();
            // Rounded up, so a partly filled square still gets a pixel: 37 columns reduced by 8
            // give (37 + 7) / 8 = 5, the last one covering 5 columns.
            ASSERT_EQ(part.width(), (all.width() + reduction - 1) / reduction);
            ASSERT_EQ(part.height(), (all.height() + reduction - 1) / reduction);
            EXPECT_EQ(reduced.GetSizeInPixels().cx, all.width());
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) {
                    // The area is counted, not taken as reduction squared, because squares at the
                    // right and bottom are clipped: in the 37 x 23 picture reduced by 8, the
                    // corner square holds 5 * 7 = 35 pixels.
                    int sum[3] = {}, area = 0;
                    for (int v = y * reduction; v < std::min(all.height(), (y + 1) * reduction); ++v)
                        for (int u = x * reduction; u < std::min(all.width(), (x + 1) * reduction); ++u) {
                            const QRgb p = all.pixel(u, v);
                            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), ++area;
                        }
                    // Adding half the area rounds to the nearest value: a sum of 90 over 35 pixels
                    // gives (90 + 17) / 35 = 3, where plain division gives 2. The match is exact,
                    // so the loader has to round the same way.
                    const QRgb mean = qRgb((sum[0] + area / 2) / area, (sum[1] + area / 2) / area,
                                           (sum[2] + area / 2) / area);
                    ASSERT_EQ(part.pixel(x, y), mean) << x << "," << y;
                }
        }
    }
}

// The headers alone give the size: a GIF whose pixel data are cut off measures, one whose
// screen is over the cap measures and says why it would not load.
TEST(CPicture, GifSizeFromTheHeadersAlone) {
    std::vector<BYTE> gif = {'G', 'I', 'F',  '8',  '9',  'a', 0x30, 0x75, 0x64, 0,    0x80,
                             0,   0,   0,    0,    0,    255, 255,  255,  ',',  0,    0,
                             0,   0,   0x30, 0x75, 0x64, 0,   0,    2,    2,    0x4C, 0x01};
    struct Case {
        const char* name;
        int width;
        bool measures;
        const wchar_t* reason;
    } cases[] = {
        {"300 x 100, data cut off", 300, true, L""},
        {"30,001 x 100", 30001, false, L"the GIF picture is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = gif;
        // Offset 6 holds the screen's width and 24 the frame's, both low byte first; they change
        // together so that the frame still fills the screen. 300 is stored as 0x2C, 0x01.
        for (std::size_t at : {std::size_t(6), std::size_t(24)})
            bytes[at] = BYTE(c.width), bytes[at + 1] = BYTE(c.width >> 8);
        CPicture picture;
        SIZE size{};
        EXPECT_EQ(picture.MeasureGif(bytes.data(), UINT(bytes.size()), size), c.measures);
        // The size is filled in even when MeasureGif returns false for a picture that is too
        // large.
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, 100);
        EXPECT_EQ(picture.FailureText(), c.reason);
        // Both fail to load, even reduced by 8: one for its missing pixel data, the other for its
        // width.
        EXPECT_FALSE(picture.Load(bytes.data(), UINT(bytes.size()), 8));
    }
}

TEST(CPicture, LargeMetafilesAreDrawnAtABoundedSize) {
    // 20,000 x 10,000 pixels at 96 dots per inch: left half red, right half blue.
    auto wmf = wmftest::MakeWmf(20000, 10000, 96,
                                {{0, 0, 10000, 10000, 0x0000FF}, {10000, 0, 20000, 10000, 0xFF0000}});
    CPicture picture;
    ASSERT_TRUE(picture.Load(wmf.data(), UINT(wmf.size())));
    // LoadWmf takes the natural size from the header before it shrinks the drawing: 20,000 pixels
    // become 529,167 HIMETRIC, which convert back to 20,000.
    SIZE natural = picture.GetSizeInPixels();
    EXPECT_EQ(natural.cx, 20000);
    EXPECT_EQ(natural.cy, 10000);
    QImage* image = picture.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), CPicture::kMaxDrawnSide);
    EXPECT_EQ(image->height(), CPicture::kMaxDrawnSide / 2);
    // Both samples lie far from the middle, where the colours meet, so scaling cannot blend them.
    EXPECT_EQ(image->pixel(100, 1000), qRgb(255, 0, 0));
    EXPECT_EQ(image->pixel(CPicture::kMaxDrawnSide - 100, 1000), qRgb(0, 0, 255));
}
