// pics2swf's MP3 reading on frames made here: which bytes are frames.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "tools/pics2swf/Mp3Stream.h"

namespace {

using ByteBuffer = std::vector<std::uint8_t>;

// One MPEG-2 Layer III frame, 22,050 Hz, 32 kbit/s, mono: 72000 * 32 / 22050 = 104 bytes.
ByteBuffer Frame(std::uint8_t fill, const char* tag = nullptr) {
    ByteBuffer f(104, fill);
    // The first four bytes alone decide the frame's length, so the fill behind them can be
    // anything, and the 104 bytes above must agree with this header.
    const std::uint8_t header[] = {0xFF, 0xF3, 0x40, 0xC4};  // no CRC, bit rate index 4, mono
    std::memcpy(f.data(), header, 4);
    if (tag) std::memcpy(f.data() + 4 + 9, tag, 4);  // after the side information
    return f;
}

void Append(ByteBuffer& to, const ByteBuffer& more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST(Mp3Stream, FramesBetweenTags) {
    // The tag's size field counts only what follows its ten header bytes, so 10 + 5 puts the first
    // frame at byte 15.
    ByteBuffer file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5};  // ID3v2 with 5 bytes
    Append(file, Frame(0, "Info"));
    for (int i = 0; i < 3; ++i) Append(file, Frame(0x11 * (i + 1)));
    ByteBuffer cut = Frame(0x77);
    // The header still promises 104 bytes but only 50 follow, so this frame must be dropped
    // without an error.
    cut.resize(50);
    struct Case {
        const char* name;
        ByteBuffer tail;
    } cases[] = {{"plain", {}}, {"ID3v1", ByteBuffer(128, 0)}, {"cut short", cut}};
    std::memcpy(cases[1].tail.data(), "TAG", 3);
    for (const auto& c : cases) {
        ByteBuffer bytes = file;
        Append(bytes, c.tail);
        const Mp3Stream s = ScanMp3(bytes.data(), bytes.size());
        EXPECT_EQ(s.sampleRate, 22050) << c.name;
        EXPECT_FALSE(s.stereo) << c.name;
        EXPECT_EQ(s.samplesPerFrame, 576) << c.name;
        EXPECT_EQ(s.start, 15u + 104) << c.name << ": the Info frame is skipped";
        // Each entry is the offset just past a frame: 223, 327 and 431. The tail adds none in any
        // case.
        EXPECT_EQ(s.frameEnds, (std::vector<std::size_t>{15 + 2 * 104, 15 + 3 * 104, 15 + 4 * 104}))
            << c.name;
    }
}

TEST(Mp3Stream, RefusesWhatIsNotOneMp3Stream) {
    ByteBuffer stereo = Frame(0);
    // The channel mode does not enter the length, so this frame is still 104 bytes and differs
    // from its neighbour in the channel count alone.
    stereo[3] = 0x44;  // joint stereo
    ByteBuffer layer2 = Frame(0);
    layer2[1] = 0xF5;
    ByteBuffer free = Frame(0);
    // Bit rate index 0 names no bit rate, so the header gives no frame length.
    free[2] = 0x00;
    struct Case {
        const char* name;
        ByteBuffer bytes;
    } cases[] = {
        {"empty", {}},
        {"text", ByteBuffer{'h', 'e', 'l', 'l', 'o'}},
        {"channels change", Frame(0)},
        {"layer II", layer2},
        {"free format", free},
        {"garbage between frames", Frame(0)},
        {"tag only", ByteBuffer{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}},
        {"tag past the end", ByteBuffer{'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0}},
    };
    Append(cases[2].bytes, stereo);
    // The stray zero moves the second frame from byte 104, where the first one ends, to 105.
    cases[5].bytes.push_back(0);
    Append(cases[5].bytes, Frame(0));
    for (const auto& c : cases)
        EXPECT_THROW(ScanMp3(c.bytes.data(), c.bytes.size()), std::runtime_error) << c.name;
}

}  // namespace
