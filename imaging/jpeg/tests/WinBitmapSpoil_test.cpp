// The movie encoder end to end: tables, layout, djpeg decoding at the quality of cjpeg's
// own 4:2:0 streams, growth past the movie builder's buffer and failures that reach the caller.
#include <gtest/gtest.h>

#include <random>

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/WinBitmapSpoil.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"

using namespace jpegtest;

namespace {

// Bitmap rows hold blue first while Picture holds red first, hence 2 - c. The picture must have
// three channels.
WinBitmap ToBitmap(const Picture& p) {
    WinBitmap b(p.width, p.height, 24);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) b.Row(y)[3 * x + c] = p.at(x, y, 2 - c);
    return b;
}

// Without changedEntry the palette is a plain grey ramp and the pixels run through it, wrapping at
// 256. With it, that entry turns red and every pixel uses it, so the whole picture is one colour
// that only the palette reveals.
WinBitmap GreyBitmap(int w, int h, int changedEntry = -1) {
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    if (changedEntry >= 0) ramp[changedEntry] = RGBQUAD{0, 0, 255, 0};  // pure red
    WinBitmap b(w, h, 8, ramp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Row(y)[x] = BYTE(changedEntry >= 0 ? changedEntry : (x * 9 + y * 3) & 0xFF);
    return b;
}

// The encoder writes into the caller's buffer, whose size on entry is just a starting capacity.
// Afterwards the buffer holds the stream, and the return value is a copy of it.
std::vector<BYTE> Movie(const WinBitmap& picture, int quality, std::vector<BYTE>& buffer) {
    JpegBitmapSpoil spoil(&buffer);
    spoil.SetQuality(quality);
    // Encoding goes through a base reference, as in code that knows only JpegBitmap.
    JpegBitmap& base = spoil;
    base.Encode(picture);
    EXPECT_EQ(spoil.Width(), picture.Width());
    return buffer;
}

// Lists the segment markers up to the start of scan, adding the byte that tells tables or
// component counts apart. It stops there because entropy-coded data follow, which have no segment
// lengths to step by.
std::vector<BYTE> Markers(const std::vector<BYTE>& b) {
    std::vector<BYTE> m;
    // The start-of-image marker is two bytes without a length, so the walk begins after it.
    size_t i = 2;
    m.push_back(0xD8);
    while (i + 4 <= b.size() && b[i] == 0xFF) {
        m.push_back(b[i + 1]);
        // The first byte after a Huffman segment's length holds the table class in its high half
        // and the table number in its low half: 0x10 is AC table 0.
        if (b[i + 1] == 0xC4) m.push_back(b[i + 4]);
        if (b[i + 1] == 0xC0 || b[i + 1] == 0xC1) m.push_back(b[i + 9]);  // component count
        if (b[i + 1] == 0xDA) break;
        // The big-endian length counts its own two bytes but not the marker. Length bytes 00 43
        // mean 67, so the step is 69.
        i += 2 + (size_t(b[i + 2]) << 8 | b[i + 3]);
    }
    return m;
}

}  // namespace

// A grey palette must give one component and one set of tables, colour three components and two
// sets. At quality 1 the quantization values need 16 bits, which baseline JPEG does not allow, so
// the frame marker becomes 0xC1.
TEST(WinBitmapSpoil, StreamLayoutByPictureKind) {
    struct Case {
        const char* name;
        WinBitmap picture;
        int quality;
        std::vector<BYTE> markers;
    } cases[] = {
        {"grey palette", GreyBitmap(10, 10), 75, {0xD8, 0xE0, 0xDB, 0xC0, 1, 0xC4, 0x00, 0xC4, 0x10, 0xDA}},
        {"colour",
         ToBitmap(MakePhoto(17, 9)),
         75,
         {0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 3, 0xC4, 0x00, 0xC4, 0x10, 0xC4, 0x01, 0xC4, 0x11, 0xDA}},
        {"coarse tables are 16-bit",
         GreyBitmap(8, 8),
         1,
         {0xD8, 0xE0, 0xDB, 0xC1, 1, 0xC4, 0x00, 0xC4, 0x10, 0xDA}},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> buffer(4096);
        const auto stream = Movie(c.picture, c.quality, buffer);
        EXPECT_EQ(Markers(stream), c.markers) << c.name;
        ASSERT_GE(stream.size(), 4u);
        // The stream must end in the end-of-image marker, which also shows that the buffer was cut
        // to the stream's length and not left at 4096.
        EXPECT_EQ(stream[stream.size() - 2], 0xFF);
        EXPECT_EQ(stream.back(), 0xD9);
    }
}

// The bitmap has 8 bits a pixel, yet its one red entry must make the encoder write three
// components; treating it as grey would lose the colour.
TEST(WinBitmapSpoil, PaletteColoursAreKept) {
    std::vector<BYTE> buffer(4096);
    const auto stream = Movie(GreyBitmap(16, 16, 7), 90, buffer);
    IppJpegDecoder d;
    JpegImageParams p;
    d.ReadHeader(stream.data(), uint32_t(stream.size()), p);
    ASSERT_EQ(p.channels, 3);
    std::vector<BYTE> px(16 * 16 * 3);
    // A row is 16 pixels of 3 bytes, hence the step of 48. In BGR order px[2] is red, and the
    // tolerance of 6 allows for lossy coding.
    p.color = JC_BGR, p.step = 48, p.pixels = px.data();
    d.ReadData(p);
    EXPECT_NEAR(px[2], 255, 6);  // red
    EXPECT_NEAR(px[1], 0, 6);
    EXPECT_NEAR(px[0], 0, 6);
}

// Both streams are measured against the source photo, with the same subsampling and integer
// transform, so the 0.3 dB margin covers the encoders alone. Neither 203 nor 141 is a multiple of
// 16, so blocks that overhang the right and bottom edges are tested too.
TEST(WinBitmapSpoil, DjpegDecodesAtCjpegsQuality) {
    RequireTool(kCjpeg);
    RequireTool(kDjpeg);
    for (int q : {40, 60, 75, 90, 100}) {
        SCOPED_TRACE(q);
        Scratch dir;
        const Picture photo = MakePhoto(203, 141, 3, 5);
        std::vector<BYTE> buffer(1024);
        WriteFile(dir("m.jpg"), Movie(ToBitmap(photo), q, buffer));
        ASSERT_EQ(Shell(std::string(kDjpeg) + " -dct int -pnm -outfile " + dir("m.pnm") + " " + dir("m.jpg")),
                  0);
        WritePnm(dir("in.ppm"), photo);
        ASSERT_EQ(Shell(std::string(kCjpeg) + " -sample 2x2 -dct int -quality " + std::to_string(q) +
                        " -outfile " + dir("c.jpg") + " " + dir("in.ppm")),
                  0);
        ASSERT_EQ(Shell(std::string(kDjpeg) + " -dct int -pnm -outfile " + dir("c.pnm") + " " + dir("c.jpg")),
                  0);
        EXPECT_GE(Psnr(ReadPnm(dir("m.pnm")), photo), Psnr(ReadPnm(dir("c.pnm")), photo) - 0.3);
    }
}

TEST(WinBitmapSpoil, GrowsPastTheBuilderBufferAndReportsFailures) {
    RequireTool(kDjpeg);
    Scratch dir;
    Picture noise{512, 512, 3, std::vector<BYTE>(512 * 512 * 3)};
    std::mt19937 rng(3);
    // Random samples barely compress at quality 100, so 786432 bytes of pixels surely outgrow the
    // 4096-byte buffer. The fixed seed keeps the run repeatable.
    for (auto& b : noise.pixels) b = BYTE(rng());
    std::vector<BYTE> buffer(4096);
    const auto stream = Movie(ToBitmap(noise), 100, buffer);
    EXPECT_GT(stream.size(), 4096u);
    WriteFile(dir("n.jpg"), stream);
    EXPECT_EQ(Shell(std::string(kDjpeg) + " -pnm -outfile " + dir("n.pnm") + " " + dir("n.jpg")), 0);

    // A picture the encoder cannot take: the caller hears of it and no partial stream stays.
    JpegBitmapSpoil spoil(&buffer);
    try {
        spoil.Encode(WinBitmap());
        ADD_FAILURE();
    } catch (const verbose_exception& e) {
        EXPECT_STREQ(e.what(), "Jpeg compression error");
    }
    EXPECT_TRUE(buffer.empty());
    // The emptied buffer serves the next picture.
    const auto again = Movie(GreyBitmap(8, 8), 75, buffer);
    EXPECT_EQ(again.back(), 0xD9);
}
