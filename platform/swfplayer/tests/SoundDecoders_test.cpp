// The sound formats we decode ourselves or through libavcodec, against ffmpeg reading the
// same streamed sound out of a movie: ffmpeg encodes a sweep into packets, the test puts
// one packet run per frame into a movie, and ffmpeg's decode of that movie is the
// reference for our decoder's output and for what the player mixes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/sound/SoundDecoders.h"
#include "platform/swfplayer/tests/TestFiles.h"

namespace swfplayer {
namespace {

namespace fs = std::filesystem;
using testmovies::ReadFile;
using testmovies::Shell;

// Checks sound decoding by building small movies in memory and comparing results with ffmpeg's.
// Tag and StreamMovie write the movie bytes, either as one stream block per frame or as a single
// event sound. The main test has ffmpeg encode packets, cuts them into blocks, decodes those
// blocks directly, then plays the whole movie through Player and checks the length and loudness of
// the mix. The event form of the same packets must then mix like the stream. A last test feeds
// damaged data and checks that the output caps hold.
void Tag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body) {
    const std::size_t n = body.size();
    // The low six bits set to 63 announce a 32-bit length after the two header bytes, so a body of
    // any size here uses one form. Code 19 gives 19 << 6 | 63 = 0x4FF, written as FF 04.
    out.push_back(std::uint8_t(code << 6 | 63));
    out.push_back(std::uint8_t(code >> 2));
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(n >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
}

// A 320 x 240 movie whose frames each carry one stream block; or, asEvent, whose first
// frame defines the blocks joined as one sound and starts it.
std::vector<std::uint8_t> StreamMovie(int format, int rateCode, bool stereo, int samplesPerFrame, double rate,
                                      const std::vector<std::vector<std::uint8_t>>& blocks,
                                      bool asEvent = false) {
    std::vector<std::uint8_t> body = {0x78, 0x00, 0x03, 0x20, 0x00,
                                      0x00, 0x09, 0x60, 0x00};  // 6400 x 4800 twips
    // The frame rate is 8.8 fixed point, low byte first. For 4,096 samples a frame at 11,025 Hz it
    // is 2.69 fps, or 689 after rounding, so the player's rate differs slightly from the exact
    // quotient.
    const auto fps = std::uint16_t(std::lround(rate / samplesPerFrame * 256));
    body.push_back(std::uint8_t(fps));
    body.push_back(std::uint8_t(fps >> 8));
    body.push_back(std::uint8_t(blocks.size()));
    body.push_back(std::uint8_t(blocks.size() >> 8));
    Tag(body, 9, {0xFF, 0xFF, 0xFF});
    // Format in the top four bits, then two bits of rate code, the 16-bit flag and the stereo
    // flag: format 1, rate code 2, stereo gives 16 + 8 + 2 + 1 = 0x1B.
    const std::uint8_t flags = std::uint8_t(format << 4 | rateCode << 2 | 2 | (stereo ? 1 : 0));
    if (asEvent) {
        const auto samples = std::uint32_t(samplesPerFrame * blocks.size());
        // The leading 1, 0 is the sound's id, low byte first; the start tag below names the same
        // id.
        std::vector<std::uint8_t> sound = {1,
                                           0,
                                           flags,
                                           std::uint8_t(samples),
                                           std::uint8_t(samples >> 8),
                                           std::uint8_t(samples >> 16),
                                           std::uint8_t(samples >> 24)};
        for (const auto& block : blocks) sound.insert(sound.end(), block.begin(), block.end());
        Tag(body, 14, sound);
        Tag(body, 15, {1, 0, 0});
        // One shown frame per block keeps this movie as long as the streamed one and true to the
        // frame count already written in the header.
        for (std::size_t i = 0; i < blocks.size(); ++i) Tag(body, 1, {});
        Tag(body, 0, {});
        std::vector<std::uint8_t> movie = {'F', 'W', 'S', 8};
        // The length field counts the whole file: the body plus the signature, the version and the
        // field itself, 8 bytes.
        const std::size_t length = body.size() + 8;
        for (int i = 0; i < 4; ++i) movie.push_back(std::uint8_t(length >> (8 * i)));
        movie.insert(movie.end(), body.begin(), body.end());
        return movie;
    }
    Tag(body, 18,
        {std::uint8_t(flags & 0x0F), flags, std::uint8_t(samplesPerFrame),
         std::uint8_t(samplesPerFrame >> 8)});
    for (const auto& block : blocks) {
        // A block goes before its frame's show tag, which makes it part of that frame.
        Tag(body, 19, block);
        Tag(body, 1, {});
    }
    Tag(body, 0, {});
    std::vector<std::uint8_t> movie = {'F', 'W', 'S', 8};
    const std::size_t length = body.size() + 8;
    for (int i = 0; i < 4; ++i) movie.push_back(std::uint8_t(length >> (8 * i)));
    movie.insert(movie.end(), body.begin(), body.end());
    return movie;
}

// Gives each test a scratch directory, named by process id so that parallel runs do not share
// files. TearDown also runs after a skip, when dir_ is still empty; the error_code overload keeps
// the removal from throwing.
class SoundDecoders : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Shell("command -v ffmpeg") != 0) GTEST_SKIP() << "ffmpeg is not installed";
        dir_ = fs::temp_directory_path() / ("swfplayer-codecs-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path dir_;
};

TEST_F(SoundDecoders, StreamsDecodeAsFfmpegDecodesThem) {
    struct Case {
        const char* name;
        const char* encoder;
        int format, rateCode, rate, channels;
        // For mono ADPCM: 2 bits of code size, 22 of opening sample and step index, and 4,095
        // codes of 4 bits make 16,404 bits, so 2,051 bytes.
        std::size_t packetBytes;  // the encoder's fixed packet size
        int packetsPerBlock, samplesPerPacket;
        int tolerance;  // ffmpeg turns float output into 16 bits its own way; -1: ffmpeg
                        // does not read the format out of a movie (the player's mix is checked)
    } cases[] = {
        {"ADPCM mono", "adpcm_swf", kAdpcm, 1, 11025, 1, 2051, 1, 4096, 0},
        {"ADPCM stereo", "adpcm_swf", kAdpcm, 2, 22050, 2, 4101, 1, 4096, 0},
        {"Nellymoser", "nellymoser", kNelly, 2, 22050, 1, 64, 8, 256, 1},
        {"Nellymoser 8 kHz", "nellymoser", kNelly8k, 0, 8000, 1, 64, 4, 256, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path packets = dir_ / "packets.raw", movie = dir_ / "m.swf", reference = dir_ / "ref.raw";
        const int blocks = 6;
        const double seconds = double(blocks * c.packetsPerBlock * c.samplesPerPacket) / c.rate;
        // The data format writes the packets back to back with no container around them, which is
        // what lets the file be cut by packet size alone.
        ASSERT_EQ(Shell("ffmpeg -y -f lavfi -i 'aevalsrc=0.5*sin(2*PI*(220+400*t)*t)|0.3*sin(2*PI*330*t):s=" +
                        std::to_string(c.rate) + ":d=" + std::to_string(seconds) + "' -map 0:a -ac " +
                        std::to_string(c.channels) + " -c:a " + c.encoder + " -f data " + packets.string()),
                  0);
        const auto raw = ReadFile(packets);
        const std::size_t blockBytes = c.packetBytes * std::size_t(c.packetsPerBlock);
        // The encoder may write more than the six blocks need; the surplus is left out.
        ASSERT_GE(raw.size(), blockBytes * blocks);
        std::vector<std::vector<std::uint8_t>> parts;
        for (int b = 0; b < blocks; ++b)
            parts.emplace_back(raw.begin() + std::ptrdiff_t(b * blockBytes),
                               raw.begin() + std::ptrdiff_t((b + 1) * blockBytes));
        const int spf = c.packetsPerBlock * c.samplesPerPacket;
        const auto bytes = StreamMovie(c.format, c.rateCode, c.channels == 2, spf, c.rate, parts);
        std::ofstream(movie, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (c.tolerance >= 0) {
            ASSERT_EQ(Shell("ffmpeg -y -i " + movie.string() + " -f s16le " + reference.string()), 0);
            const auto refBytes = ReadFile(reference);
            std::vector<std::int16_t> ref(refBytes.size() / 2);
            for (std::size_t i = 0; i < ref.size(); ++i)
                ref[i] = std::int16_t(refBytes[i * 2] | refBytes[i * 2 + 1] << 8);

            std::vector<std::int16_t> ours;
            // One feed serves all of the case's blocks, so decoder state carries from block to
            // block; ADPCM is decoded block by block without it.
            auto feed = CodecFeed::Open(c.format, c.rate);
            for (const auto& part : parts) {
                if (c.format == kAdpcm)
                    DecodeAdpcm(part, c.channels == 2, ours, 1 << 20);
                else
                    ASSERT_TRUE(feed && feed->Feed(part, ours, 1 << 20));
            }
            // Our output is stereo even for a mono source, so frames are counted by 2 here and by
            // the source's channels there. Below, ch % c.channels compares both of our channels
            // with the one mono reference.
            ASSERT_EQ(ours.size() / 2, ref.size() / std::size_t(c.channels));
            int worst = 0;
            for (std::size_t f = 0; f < ours.size() / 2; ++f)
                for (int ch = 0; ch < 2; ++ch)
                    worst =
                        std::max(worst, std::abs(ours[f * 2 + ch] - ref[f * c.channels + (ch % c.channels)]));
            EXPECT_LE(worst, c.tolerance);
        }

        // The player mixes the stream as the frames come: loud, and as long as the frames.
        Player player;
        player.LoadBytes(bytes);
        player.RecordAudio(true);
        for (int i = 0; i < blocks; ++i) player.Step();
        const auto& mixed = player.RecordedAudio();
        // Mono ADPCM lasts 24,576 / 11,025 = 2.23 s, or 98,304 stereo frames at 44,100 Hz; the mix
        // may differ by one movie frame and two samples.
        EXPECT_NEAR(double(mixed.size()) / 2, seconds * 44100, 44100.0 / player.FrameRate() + 2);
        double energy = 0;
        for (std::int16_t s : mixed) energy += double(s) * s;
        // Silence of the right length would pass the check above. A sine at half scale has an RMS
        // near 11,585, so 2,000 leaves ample room.
        EXPECT_GT(std::sqrt(energy / double(mixed.size())), 2000.0);
        EXPECT_TRUE(player.Log().empty()) << player.Log().front();

        // The same packets as one defined sound (ADPCM blocks do not join into one sound)
        // mix as the stream does, window for window.
        if (c.format == kAdpcm) continue;
        Player events;
        events.LoadBytes(StreamMovie(c.format, c.rateCode, c.channels == 2, spf, c.rate, parts, true));
        events.RecordAudio(true);
        for (int i = 0; i < blocks; ++i) events.Step();
        const auto& event = events.RecordedAudio();
        // Must stop the test on a mismatch, as the loop below indexes both mixes with the same
        // positions.
        ASSERT_EQ(event.size(), mixed.size());
        // 50 ms at 44,100 Hz. Short windows catch sound that is misplaced though its total energy
        // is right.
        const std::size_t window = 2205;
        for (std::size_t at = 0; at + window <= mixed.size() / 2; at += window) {
            double a = 0, b = 0;
            for (std::size_t i = at * 2; i < (at + window) * 2; ++i) {
                a += double(event[i]) * event[i];
                b += double(mixed[i]) * mixed[i];
            }
            // Five per cent covers loud windows; the added 50 keeps nearly silent ones from
            // failing over tiny differences.
            EXPECT_NEAR(std::sqrt(a / window / 2), std::sqrt(b / window / 2),
                        0.05 * std::sqrt(b / window / 2) + 50)
                << "window at " << at;
        }
        EXPECT_TRUE(events.Log().empty()) << events.Log().front();
    }
}

TEST(SoundDecodersInput, DamagedDataEndsCleanly) {
    const std::vector<std::uint8_t> garbage(1000, 0xA5);
    for (int format : {kNelly, kNelly16k, kSpeex}) {
        SCOPED_TRACE(format);
        auto feed = CodecFeed::Open(format, 22050);
        ASSERT_TRUE(feed);
        std::vector<std::int16_t> out;
        // The result is ignored: garbage may be refused or decoded, and only the output cap
        // matters. It counts stereo frames, so 100 allows 200 values.
        feed->Feed(garbage, out, 100);
        EXPECT_LE(out.size(), 200u) << "the cap holds";
    }
    EXPECT_FALSE(CodecFeed::Open(kMp3, 44100)) << "MP3 has its own decoder";
    std::vector<std::int16_t> out;
    DecodeAdpcm(garbage, true, out, 50);
    // Exact, not an upper bound: 50 stereo frames need far fewer than 1,000 bytes, so the cap ends
    // the decoding, not the data.
    EXPECT_EQ(out.size(), 100u);
}

}  // namespace
}  // namespace swfplayer
