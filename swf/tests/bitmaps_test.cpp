/*
 * Checks image tags by writing them to a stream and looking at the bytes. JPEG data stays with the
 * caller and is only referred to, so it must outlive each write; lossless pixels are compressed
 * inside the constructor and may go once it returns. The movie numbers its two tags 1 and 2, while
 * a tag built alone has its id set by hand.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "swf/Bitmaps.h"
#include "swf/ErrorSWF.h"
#include "swf/Movie.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::ToHex;

std::vector<std::uint8_t> Content(FTag& tag) {
    FOutputStream s;
    tag.Write(s);
    return s.GetContent();
}

std::string Head(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    return ToHex({bytes.begin(), bytes.begin() + n});
}

TEST(Bitmaps, JpegTagsHoldTheBytesByReference) {
    std::vector<std::uint8_t> jpeg(1000, 0xD8), alpha(50, 0xAA);
    FMovie movie(8);
    auto* j2 = movie.AddDefineBitsJPEG2(jpeg.data(), jpeg.size());
    auto* j3 = movie.AddDefineBitsJPEG3(jpeg.data(), jpeg.size(), alpha.data(), alpha.size());

    auto b2 = Content(*j2);
    // 6 header bytes, the u16 id and the data; the length EA 03 is 1002, the header not counted.
    ASSERT_EQ(b2.size(), 6u + 2 + 1000);
    EXPECT_EQ(Head(b2, 8), "7F 05 EA 03 00 00 01 00");
    EXPECT_EQ(b2.back(), 0xD8);

    auto b3 = Content(*j3);
    // 1056 is 2 for the id, 4 for the alpha offset, 1000 and 50. The offset E8 03 equals the JPEG
    // size, as the alpha data comes right after it.
    ASSERT_EQ(b3.size(), 6u + 1056);
    EXPECT_EQ(Head(b3, 12), "FF 08 20 04 00 00 02 00 E8 03 00 00");
    EXPECT_EQ(b3[12], 0xD8);
    EXPECT_EQ(b3[12 + 999], 0xD8);
    EXPECT_EQ(b3[12 + 1000], 0xAA);

    FOutputStream s;
    j2->Write(s);
    EXPECT_EQ(s.ChunkCount(), 1u);  // not copied
}

TEST(Bitmaps, LosslessPixelsAreCompressedAtOnce) {
    std::vector<std::uint8_t> pixels = {0xFF, 0x10, 0x20, 0x30, 0x80, 0x40, 0x00, 0x00};
    FTagDefineBitsLossless2 tag(5, 2, 1, 0, nullptr, pixels.data());
    pixels.assign(pixels.size(), 0);  // the caller may release its pixels
    tag.id = 9;
    auto bytes = Content(tag);
    // Long header even for a tiny bitmap, id, format 5, width 2, height 1, zlib stream.
    EXPECT_EQ(Head(bytes, 13), ToHex({0x3F, 0x09, std::uint8_t(bytes.size() - 6), 0, 0, 0, 0x09, 0x00, 0x05,
                                      0x02, 0x00, 0x01, 0x00}));
    std::vector<std::uint8_t> back(8);
    uLongf n = back.size();
    // The zlib stream starts after 6 + 2 + 1 + 2 + 2 = 13 bytes.
    ASSERT_EQ(uncompress(back.data(), &n, bytes.data() + 13, bytes.size() - 13), Z_OK);
    EXPECT_EQ(ToHex(back), "FF 10 20 30 80 40 00 00");
}

TEST(Bitmaps, LosslessRefusesWhatItCannotWrite) {
    std::uint8_t px[4] = {};
    EXPECT_THROW(FTagDefineBitsLossless2(3, 1, 1, 0, nullptr, px), ErrorSWF);
    // Width and height are written as u16, so 70000 doesn't fit.
    EXPECT_THROW(FTagDefineBitsLossless2(5, 70000, 1, 0, nullptr, px), ErrorSWF);
    EXPECT_THROW(FTagDefineBitsLossless2(5, 0, 1, 0, nullptr, px), ErrorSWF);
}

}  // namespace
}  // namespace swf
