// Camera data, the thumbnail and the ICC profile that the decoder picks up from a stream.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Libraries/ImageFile/CameraInfo.h"
#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/IppJpegE.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"

using namespace jpegtest;

namespace {

// Builds JPEG streams in memory and checks what the decoder finds in them besides the main
// picture. A small grey encoding is split after its two-byte start marker, and APP1 or APP2
// segments made by the helpers go in between. ReadHeader runs on the joined bytes before any other
// call on a decoder, and the thumbnail and pixel calls then work from what it found. One test
// reads an intact Exif block, one overwrites single fields in it, and one has ICC chunks but no
// Exif.
std::vector<BYTE> EncodeGrey(int w, int h) {
    std::vector<BYTE> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BYTE(i * 7);
    IppJpegEncoder e;
    e.Create({w, h, 1, JC_GRAY, w, pixels.data()});
    std::vector<BYTE> out;
    int size = 0;
    e.Encode(out, size);
    out.resize(size_t(size));
    return out;
}

// A little-endian Exif block: IFD0 (orientation, model, date, Exif pointer), the Exif
// directory, IFD1 naming the thumbnail, then the thumbnail itself.
struct ExifBlock {
    std::vector<BYTE> b;
    void U16(unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8)}); }
    void U32(unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }
    // Overwrites four bytes already in the block, so at + 4 must not pass its end. The value is
    // copied in the host's byte order, which equals that of U32 on a little-endian machine.
    void Set32(size_t at, unsigned v) { std::memcpy(b.data() + at, &v, 4); }
    // Appends one 12-byte directory entry. The value field holds the data itself if that fits in
    // four bytes, as orientation 6 does, and otherwise an offset from the start of the block, as
    // 62 for the six-byte model name.
    void Entry(unsigned tag, unsigned type, unsigned count, unsigned value) {
        U16(tag), U16(type), U32(count), U32(value);
    }

    // Position of IFD0's link to the next directory, 8 + 2 + 48 = 58, and of the first thumbnail
    // byte, 228.
    size_t ifd0Next = 0, thumbnailAt = 0;

    // The offsets are written as constants, so the parts must be appended in this order and at
    // these sizes; the checks at 88 and 198 catch a shift. A thumbnailOffset of 0 stands for the
    // real position.
    ExifBlock(const std::vector<BYTE>& thumbnail, unsigned thumbnailOffset = 0) {
        b = {'I', 'I', 42, 0};
        U32(8);
        // IFD0 at 8: 4 entries -> 2 + 48 + 4 = 54 bytes, data from 62.
        U16(4);
        Entry(274, 3, 1, 6);
        Entry(272, 2, 6, 62);
        Entry(306, 2, 20, 68);
        Entry(34665, 4, 1, 88);
        ifd0Next = b.size();
        // Stays 0 until the position of IFD1 is reached, when Set32 fills it in.
        U32(0);
        b.insert(b.end(), {'C', 'a', 'n', 'o', 'n', 0});
        const char* date = "2024:05:06 07:08:09";
        // 19 characters and the closing zero make the 20 bytes that the entry for tag 306
        // announces.
        b.insert(b.end(), date, date + 20);
        // Exif IFD at 88: 6 entries -> 2 + 72 + 4 = 78 bytes, data from 166.
        EXPECT_EQ(b.size(), 88u);
        U16(6);
        Entry(37386, 5, 1, 166);               // focal length 71/2
        Entry(33437, 5, 1, 174);               // f-number 28/10
        Entry(33434, 5, 1, 182);               // exposure 1/250
        Entry(34855, 3, 2, 400 | 400u << 16);  // ISO given twice, as some cameras do
        Entry(37380, 10, 1, 190);              // bias -1/3
        Entry(40961, 3, 1, 1);
        U32(0);
        // Four numerator and denominator pairs of 8 bytes each, at 166, 174, 182 and 190, which
        // are the offsets named in the entries above.
        U32(71), U32(2), U32(28), U32(10), U32(1), U32(250), U32(unsigned(-1)), U32(3);
        // IFD1 at 198.
        EXPECT_EQ(b.size(), 198u);
        Set32(ifd0Next, 198);
        U16(2);
        thumbnailAt = 198 + 2 + 24 + 4;
        Entry(513, 4, 1, thumbnailOffset ? thumbnailOffset : unsigned(thumbnailAt));
        Entry(514, 4, 1, unsigned(thumbnail.size()));
        U32(0);
        b.insert(b.end(), thumbnail.begin(), thumbnail.end());
    }
};

// Keeps the segments in the order given; jpeg must hold at least its two marker bytes, since both
// copies split it there.
std::vector<BYTE> WithSegments(const std::vector<BYTE>& jpeg,
                               const std::vector<std::vector<BYTE>>& segments) {
    std::vector<BYTE> out(jpeg.begin(), jpeg.begin() + 2);
    for (const auto& s : segments) out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The length counts its own two bytes, the id and the body, but not 0xFF and the marker: an ICC
// chunk with a 14-byte id and 3 bytes of data gets 19. The sum has to fit in 16 bits.
std::vector<BYTE> App(BYTE marker, const std::string& id, const std::vector<BYTE>& body) {
    const size_t length = 2 + id.size() + body.size();
    std::vector<BYTE> s(id.begin(), id.end());
    s.insert(s.begin(), {0xFF, marker, BYTE(length >> 8), BYTE(length)});
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

std::vector<BYTE> Exif(const ExifBlock& e) {
    // The explicit length 6 keeps both zero bytes, where a plain C string would end at the first.
    return App(0xE1, std::string("Exif\0\0", 6), e.b);
}

}  // namespace

TEST(IppJpegExif, CameraDataAndThumbnail) {
    const auto main = EncodeGrey(64, 32), thumb = EncodeGrey(16, 8);
    const auto stream = WithSegments(main, {Exif(ExifBlock(thumb))});
    IppJpegDecoder d;
    JpegImageParams p;
    CameraInfo info;
    // Differs from the 6 in the block, so the check below shows that the value was really read.
    info.orientation = 3;
    d.ReadHeader(stream.data(), uint32_t(stream.size()), p, &info);
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(info.orientation, 6);
    EXPECT_EQ(info.camera, "Canon");
    EXPECT_STREQ(info.date, "2024:05:06 07:08:09");
    // 71/2 is 35.5, so the expected 36 needs rounding, not truncation.
    EXPECT_EQ(info.focalLength, 36);
    EXPECT_FLOAT_EQ(info.fNumber, 2.8f);
    EXPECT_FLOAT_EQ(info.exposureTime, 0.004f);
    EXPECT_EQ(info.isoSpeed, 400);
    EXPECT_NEAR(info.exposureBias, -1.0 / 3, 1e-6);
    EXPECT_EQ(info.colorSpace, 1);

    JpegImageParams t;
    ASSERT_TRUE(d.ReadThumbnailHeader(t));
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 8);
    std::vector<BYTE> pixels(16 * 8);
    // The header call gives the size; the caller still has to supply the row step and the buffer
    // before the samples are read.
    t.step = 16, t.pixels = pixels.data();
    EXPECT_TRUE(d.ReadThumbnailData(t));
    // The same as the thumbnail decoded on its own.
    IppJpegDecoder alone;
    JpegImageParams a;
    alone.ReadHeader(thumb.data(), uint32_t(thumb.size()), a);
    std::vector<BYTE> expected(16 * 8);
    a.step = 16, a.pixels = expected.data();
    alone.ReadData(a);
    EXPECT_EQ(pixels, expected);
}

// The damaged fields lie in IFD1 at 198, after its two-byte count: 208 is the value of tag 513
// (thumbnail offset), 220 that of tag 514 (its length), and 224 the link to a next directory. A
// link from IFD1 back to IFD0 still leaves the thumbnail readable, as IFD1 was reached first.
TEST(IppJpegExif, HostileBlocks) {
    const auto main = EncodeGrey(64, 32), thumb = EncodeGrey(16, 8);
    struct Case {
        const char* name;
        std::function<void(ExifBlock&)> damage;
        int thumbnail;  // 1 present, 0 absent, -1 "stream error" when asked for
    } cases[] = {
        {"intact", [](ExifBlock&) {}, 1},
        {"IFD0 links to itself", [](ExifBlock& e) { e.Set32(e.ifd0Next, 8); }, 0},
        {"IFD1 links back to IFD0", [](ExifBlock& e) { e.Set32(198 + 2 + 24, 8); }, 1},
        {"thumbnail beyond the segment", [](ExifBlock& e) { e.Set32(198 + 2 + 8, 60000); }, -1},
        {"thumbnail length beyond the segment", [](ExifBlock& e) { e.Set32(198 + 2 + 12 + 8, 0x7FFFFFF0); },
         -1},
    };
    for (const auto& c : cases) {
        ExifBlock block(thumb);
        // Has to come before Exif(block), which copies the bytes into the segment.
        c.damage(block);
        const auto stream = WithSegments(main, {Exif(block)});
        IppJpegDecoder d;
        JpegImageParams p, t;
        CameraInfo info;
        d.ReadHeader(stream.data(), uint32_t(stream.size()), p, &info);
        EXPECT_EQ(info.orientation, 6) << c.name;
        if (c.thumbnail >= 0) {
            EXPECT_EQ(d.ReadThumbnailHeader(t), c.thumbnail == 1) << c.name;
        } else {
            EXPECT_THROW(d.ReadThumbnailHeader(t), IppJpeg::Error) << c.name;
        }
        // The main picture decodes in every case.
        std::vector<BYTE> pixels(64 * 32);
        // Uses the same decoder after the thumbnail call, even one that threw, so that call must
        // not disturb the main picture's state.
        p.step = 64, p.pixels = pixels.data();
        EXPECT_TRUE(d.ReadData(p)) << c.name;
    }
}

TEST(IppJpegExif, NoExifKeepsDefaultsAndIccChunksAreJoined) {
    const auto main = EncodeGrey(16, 16);
    // The two bytes after the id's closing zero number the chunks, 1 of 2 and 2 of 2, which makes
    // the id 14 bytes long.
    const auto stream = WithSegments(main, {App(0xE2, std::string("ICC_PROFILE\0\1\2", 14), {1, 2, 3}),
                                            App(0xE2, std::string("ICC_PROFILE\0\2\2", 14), {4, 5})});
    IppJpegDecoder d;
    JpegImageParams p, t;
    CameraInfo info;
    info.orientation = 8;
    // Old content that must be replaced, not added to. The orientation of 8 above likewise has to
    // fall back to 1 without Exif.
    std::vector<BYTE> icc = {9, 9};
    d.ReadHeader(stream.data(), uint32_t(stream.size()), p, &info, &icc);
    EXPECT_EQ(info.orientation, 1);
    EXPECT_EQ(icc, (std::vector<BYTE>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(d.ReadThumbnailHeader(t));
}
