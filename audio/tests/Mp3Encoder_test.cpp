#include "audio/Mp3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "audio/tests/PeerTools.h"
#include "support/Exceptions.h"

namespace {

double RmsDb(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < to; ++i) p += double(x[i]) * x[i];
    return 10 * std::log10(p / double(to - from));
}

struct Encoded {
    std::filesystem::path path;
    std::vector<std::int16_t> input;  // interleaved
};

// Encodes two seconds of a 1 kHz tone the way the movie builder sets the encoder up.
Encoded EncodeTone(const std::string& name, int rate, int channels, int kbps, float scale) {
    Encoded e{peer::TempDir() / (name + ".mp3"), {}};
    const int frames = 2 * rate;
    e.input.resize(std::size_t(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            e.input[std::size_t(i * channels + c)] =
                std::int16_t(std::lrint(16000 * std::sin(2 * std::numbers::pi * 1000 * i / rate)));
    MP3Encoder enc;
    enc.SetInSampleRate(rate);
    enc.SetNumChannels(channels);
    enc.SetScale(scale);
    enc.SetOutSampleRate(rate);
    enc.SetQuality(2);
    enc.SetMode(channels == 1 ? 3 : 1);
    enc.SetBitRate(kbps);
    enc.SetWriteVbrTag(false);
    enc.InitParams();
    EXPECT_EQ(enc.GetFrameSize(), rate >= 32000 ? 1152 : 576);
    std::vector<unsigned char> mp3;
    std::vector<unsigned char> buf(1 << 16);
    const int block = 4096;
    for (int at = 0; at < frames; at += block) {
        const int n = std::min(block, frames - at);
        const std::int16_t* p = e.input.data() + std::size_t(at * channels);
        const int r = channels == 2 ? enc.EncodeInterleaved(p, n, buf.data(), int(buf.size()))
                                    : enc.Encode(p, p, n, buf.data(), int(buf.size()));
        EXPECT_GE(r, 0);
        mp3.insert(mp3.end(), buf.begin(), buf.begin() + std::max(r, 0));
    }
    const int r = enc.Flush(buf.data(), int(buf.size()));
    EXPECT_GE(r, 0);
    mp3.insert(mp3.end(), buf.begin(), buf.begin() + std::max(r, 0));
    std::ofstream(e.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
    return e;
}

}  // namespace

// What we encode decodes with mpg123 at the input's level (within 0.5 dB), and ffprobe
// reads the rate and bit rate asked for. A scale of 0 (what old callers pass) is not silence.
TEST(MP3Encoder, DecodesAtTheInputLevel) {
    struct Case {
        const char* name;
        int rate, channels, kbps;
        float scale;
    } cases[] = {{"stereo-scale0", 44100, 2, 128, 0.0f},
                 {"stereo", 44100, 2, 192, 1.0f},
                 {"mono", 22050, 1, 64, 1.0f},
                 {"mono-11k", 11025, 1, 32, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = EncodeTone(c.name, c.rate, c.channels, c.kbps, c.scale);
        const auto decoded = peer::Mpg123Decode(e.path);
        ASSERT_GT(decoded.size(), e.input.size() / 2);
        // The middle half, away from the encoder delay and the ends.
        const std::size_t q = e.input.size() / 4;
        EXPECT_NEAR(RmsDb(decoded, q, 3 * q), RmsDb(e.input, q, 3 * q), 0.5);

        std::istringstream probe(
            peer::Run(peer::Tool("ffprobe") +
                      " -v error -select_streams a:0"
                      " -show_entries stream=sample_rate,channels,bit_rate -of default=nw=1:nk=1 " +
                      peer::Quote(e.path)));
        int rate = 0, channels = 0, bitRate = 0;
        probe >> rate >> channels >> bitRate;
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(bitRate, c.kbps * 1000);
    }
}

// LAME 3.100 refuses bad values in its setters (keeping the old value) and accepts nearly
// any combination at initialisation; a second initialisation is what it refuses there.
TEST(MP3Encoder, RefusedSettings) {
    MP3Encoder enc;
    EXPECT_LT(enc.SetNumChannels(3), 0);
    EXPECT_LT(enc.SetOutSampleRate(12345), 0);
    enc.SetInSampleRate(44100);
    enc.SetBitRate(128);
    enc.InitParams();
    try {
        enc.InitParams();
        FAIL();
    } catch (const verbose_exception& x) {
        EXPECT_STREQ(x.what(), "Bad mp3 parameters");
        EXPECT_EQ(std::wstring(x.GetDetail()), L"MP3Encoder::InitParams, Mp3:71");
    }
}

TEST(MP3Encoder, EmptyStream) {
    MP3Encoder enc;
    enc.SetInSampleRate(44100);
    enc.SetNumChannels(2);
    enc.SetOutSampleRate(44100);
    enc.SetBitRate(128);
    enc.SetMode(1);
    enc.InitParams();
    EXPECT_EQ(enc.InitBitstream(), 0);
    unsigned char buf[8192];
    EXPECT_EQ(enc.EncodeInterleaved(nullptr, 0, buf, sizeof buf), 0);
    EXPECT_GE(enc.Flush(buf, sizeof buf), 0);
    EXPECT_EQ(enc.EncodeInterleaved(nullptr, 0, buf, 0), 0);
}
