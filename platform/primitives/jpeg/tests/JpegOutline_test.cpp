// The outline of a JPEG stream from its markers: scans counted and their blocks summed over
// streams written by hand (the walk reads no coded data, so none needs to decode), coded
// data with stuffed zeros, restart and fill bytes skipped, segments holding marker bytes
// skipped by their length, and the walk's stops.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/primitives/jpeg/JpegOutline.h"

using primitives::jpeg::OutlineStream;
using primitives::jpeg::StreamOutline;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Segment(Bytes& b, std::uint8_t marker, const Bytes& payload) {
    const std::size_t length = payload.size() + 2;
    b.insert(b.end(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)});
    b.insert(b.end(), payload.begin(), payload.end());
}

// A frame of width x height with components (id, h, v).
Bytes Frame(std::uint8_t marker, int width, int height, const std::vector<std::array<int, 3>>& components) {
    Bytes b = {0xFF, 0xD8};
    Bytes f = {8,
               std::uint8_t(height >> 8),
               std::uint8_t(height),
               std::uint8_t(width >> 8),
               std::uint8_t(width),
               std::uint8_t(components.size())};
    for (const auto& c : components)
        f.insert(f.end(), {std::uint8_t(c[0]), std::uint8_t(c[1] << 4 | c[2]), 0});
    Segment(b, marker, f);
    return b;
}

// A scan of the components named, followed by coded data.
void Scan(Bytes& b, const std::vector<int>& ids, const Bytes& data = {0x12, 0x34}) {
    Bytes s = {std::uint8_t(ids.size())};
    for (int id : ids) s.insert(s.end(), {std::uint8_t(id), 0});
    s.insert(s.end(), {0, 63, 0});
    Segment(b, 0xDA, s);
    b.insert(b.end(), data.begin(), data.end());
}

void End(Bytes& b) {
    b.insert(b.end(), {0xFF, 0xD9});
}

const std::vector<std::array<int, 3>> kYCbCr420 = {{1, 2, 2}, {2, 1, 1}, {3, 1, 1}};

}  // namespace

TEST(JpegOutline, CountsScansAndTheBlocksTheyGoOver) {
    // 100 x 50 at 4:2:0: Y 13 x 7 blocks, Cb and Cr 7 x 4 each; MCUs of 16 x 16: 7 x 4 of 6 blocks.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> scans;
        std::uint64_t blocks;
    } cases[] = {
        {"baseline, interleaved", {{1, 2, 3}}, 7 * 4 * 6},
        {"one component a scan", {{1}, {2}, {3}}, 13 * 7 + 7 * 4 + 7 * 4},
        {"progressive, the same bands again",
         {{1, 2, 3}, {1}, {1}, {2}, {3}},
         7 * 4 * 6 + 2 * 13 * 7 + 2 * 7 * 4},
        {"a scan naming no component of the frame", {{9}}, 0},
    };
    for (const Case& c : cases) {
        Bytes b = Frame(0xC2, 100, 50, kYCbCr420);
        for (const auto& scan : c.scans) Scan(b, scan);
        End(b);
        const StreamOutline o = OutlineStream(b.data(), b.size());
        EXPECT_TRUE(o.frame) << c.name;
        EXPECT_EQ(o.width, 100) << c.name;
        EXPECT_EQ(o.height, 50) << c.name;
        EXPECT_EQ(o.components, 3) << c.name;
        EXPECT_EQ(o.scans, int(c.scans.size())) << c.name;
        EXPECT_EQ(o.scanBlocks, c.blocks) << c.name;
        EXPECT_TRUE(o.ended) << c.name;
    }
}

TEST(JpegOutline, SkipsCodedDataAndSegmentsToTheirEnds) {
    Bytes b = {0xFF, 0xD8};
    // Marker bytes inside a segment are its payload: an application segment holding a scan
    // header and an end of image.
    Segment(b, 0xE1, {0xFF, 0xDA, 0x00, 0x08, 0xFF, 0xD9});
    Bytes frame = Frame(0xC0, 8, 8, {{1, 1, 1}});
    b.insert(b.end(), frame.begin() + 2, frame.end());
    // Coded data with stuffed zeros, restart markers and fill bytes before the next marker.
    Scan(b, {1}, {0xFF, 0x00, 0x01, 0xFF, 0xD0, 0x02, 0xFF, 0xFF, 0xFF, 0xD7, 0x03, 0xFF});
    Segment(b, 0xC4, {0xFF, 0xDA});  // a table segment between scans, marker bytes inside
    Scan(b, {1});
    End(b);
    const StreamOutline o = OutlineStream(b.data(), b.size());
    EXPECT_EQ(o.scans, 2);
    EXPECT_EQ(o.scanBlocks, 2u);
    EXPECT_TRUE(o.ended);
}

TEST(JpegOutline, StopsAtTheEndTheLimitOrWhatIsNoStream) {
    Bytes many = Frame(0xC2, 16, 16, {{1, 1, 1}});
    for (int i = 0; i < 10; ++i) Scan(many, {1});
    End(many);
    EXPECT_EQ(OutlineStream(many.data(), many.size(), 4).scans, 5);  // the one past the limit
    EXPECT_FALSE(OutlineStream(many.data(), many.size(), 4).ended);
    EXPECT_EQ(OutlineStream(many.data(), many.size()).scans, 10);

    // Cut short: inside a scan's data, inside a segment's length, before the frame.
    for (std::size_t keep : {many.size() - 2, std::size_t(22), std::size_t(5), std::size_t(2)}) {
        const StreamOutline o = OutlineStream(many.data(), keep);
        EXPECT_FALSE(o.ended) << keep;
        EXPECT_LE(o.scans, 10) << keep;
    }
    EXPECT_FALSE(OutlineStream(many.data(), 5).frame);

    // Anything not starting with a start of image, and a segment of a length below its own.
    const Bytes png = {0x89, 'P', 'N', 'G', 0xFF, 0xDA, 0, 2};
    EXPECT_EQ(OutlineStream(png.data(), png.size()).scans, 0);
    const Bytes bad = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xDA, 0, 8};
    EXPECT_EQ(OutlineStream(bad.data(), bad.size()).scans, 0);
}
