#include "audio/WaveFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "audio/tests/PeerTools.h"

namespace {

namespace fs = std::filesystem;

// A few seconds of two tones and noise, made by sox in the given encoding.
fs::path SoxWav(const std::string& name, const std::string& encoding, int rate, int channels) {
    const auto path = peer::TempDir() / (name + ".wav");
    peer::Run(peer::Tool("sox") + " -D -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
              " " + encoding + " " + peer::Quote(path) +
              " synth 1.3 sine 440 sine 1234 sine 300 sine 5000 sine 80 sine 2500 remix - vol 0.7");
    return path;
}

void Put32(std::vector<BYTE>& b, std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = BYTE(v >> (8 * i));
}

int WaveOpenCode(const fs::path& p) {
    WaveFile f;
    try {
        f.OpenNative(p.wstring());
    } catch (const AudioFile::Error& e) {
        EXPECT_EQ(e.kind, 2);
        EXPECT_EQ(std::wstring(e.fileName), p.wstring());
        return e.code;
    }
    return 0;
}

}  // namespace

// Every encoding sox writes decodes to sox's own 16-bit samples. Microsoft ADPCM, a-law,
// mu-law and GSM go through FFmpeg's decoders and agree with FFmpeg exactly. The peers
// differ on Microsoft ADPCM: sox rounds the prediction down (>> 8) where Microsoft's
// algorithm (and FFmpeg) divides by 256, so it is compared with sox within a tolerance.
// IMA ADPCM is decoded by the reference algorithm, as sox does.
TEST(WaveFile, DecodesLikeSox) {
    struct Case {
        const char* name;
        const char* encoding;
        int rate, channels;
        int tolerance;  // per sample against sox, in 16-bit steps
        bool viaFfmpeg;
    } cases[] = {
        {"u8-mono", "-b 8 -e unsigned", 11025, 1, 0, false},
        {"s16-stereo", "-b 16", 44100, 2, 0, false},
        {"s16-mono", "-b 16", 22050, 1, 0, false},
        {"s24-stereo", "-b 24", 48000, 2, 0, false},
        {"s24-mono", "-b 24", 32000, 1, 0, false},
        {"s32-stereo", "-b 32", 44100, 2, 0, false},
        {"f32-mono", "-e floating-point -b 32", 44100, 1, 1, false},
        {"msadpcm-mono", "-e ms-adpcm", 22050, 1, 128, true},
        {"msadpcm-stereo", "-e ms-adpcm", 44100, 2, 128, true},
        {"ima-mono", "-e ima-adpcm", 22050, 1, 0, false},
        {"ima-stereo", "-e ima-adpcm", 44100, 2, 0, false},
        {"alaw-stereo", "-e a-law", 8000, 2, 0, true},
        {"ulaw-mono", "-e u-law", 8000, 1, 0, true},
        {"gsm-mono", "-e gsm-full-rate", 8000, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = SoxWav(c.name, c.encoding, c.rate, c.channels);
        const auto expected = peer::SoxDecode(path);
        WaveFile f;
        f.OpenNative(path.wstring());
        EXPECT_EQ(f.GetSourceFormat(), PcmFormat(DWORD(c.rate), c.channels == 2));
        const auto got = peer::ReadAll(f, 3000);
        const std::size_t frames = got.size() / std::size_t(c.channels);
        EXPECT_EQ(frames, f.GetSourceSampleCount());
        // Block codecs may pad their last block; sox keeps the padding, the count does not.
        ASSERT_LE(got.size(), expected.size());
        EXPECT_GE(got.size() + 2048 * std::size_t(c.channels), expected.size());
        EXPECT_NEAR(double(frames) / c.rate, 1.3, 0.03);
        double error = 0, power = 0;
        int worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            worst = std::max(worst, std::abs(got[i] - expected[i]));
            error += double(got[i] - expected[i]) * (got[i] - expected[i]);
            power += double(expected[i]) * expected[i];
        }
        EXPECT_LE(worst, c.tolerance);
        EXPECT_LT(10 * std::log10((error + 1) / power), -40.0);  // the differences are tiny overall
        if (c.viaFfmpeg) {
            const auto raw = peer::TempDir() / (std::string(c.name) + ".ffmpeg.raw");
            peer::Run(peer::Tool("ffmpeg") + " -v error -y -i " + peer::Quote(path) + " -f s16le " +
                      peer::Quote(raw));
            auto ff = peer::ReadRaw16(raw);
            ff.resize(std::min(ff.size(), got.size()));
            EXPECT_EQ(ff, got);
        }
    }
}

TEST(WaveFile, EightBitWidening) {
    const auto path = peer::TempDir() / "eight.wav";
    std::vector<BYTE> b = {'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                           ' ', 16,  0,   0,   0, 1, 0,   1,   0,   0x40, 0x1F, 0,   0,   0x40, 0x1F,
                           0,   0,   1,   0,   8, 0, 'd', 'a', 't', 'a',  50,   0,   0,   0};
    for (int i = 0; i < 50; ++i) b.push_back(BYTE(i % 3 == 0 ? 0x80 : i % 3 == 1 ? 0xFF : 0x00));
    // A LIST chunk after the data must not reach the output.
    for (char c : std::string("LIST\x04\0\0\0INFO", 12)) b.push_back(BYTE(c));
    Put32(b, 4, DWORD(b.size() - 8));
    peer::WriteFile(path, b);
    WaveFile f;
    f.OpenNative(path.wstring());
    EXPECT_EQ(f.GetSourceSampleCount(), 50u);
    std::vector<BYTE> out(200);
    ASSERT_EQ(f.Read(out.data(), 100), 100u);
    std::int16_t s[3];
    std::memcpy(s, out.data(), 6);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 32512);
    EXPECT_EQ(s[2], -32768);
    EXPECT_EQ(f.Read(out.data(), 200), 0u);
}

// Six channels with sox's channel mask come out as stereo: left and right fronts at the
// sides, centre on both, LFE dropped.
TEST(WaveFile, MoreChannelsAreMixedDownToStereo) {
    const auto path = peer::TempDir() / "six.wav";
    peer::Run(peer::Tool("sox") + " -D -n -r 8000 -c 6 -b 16 " + peer::Quote(path) +
              " synth 0.5 sine 300 sine 500 sine 700 sine 900 sine 1100 sine 1300 vol 0.3");
    const auto six = peer::SoxDecode(path);
    WaveFile f;
    f.OpenNative(path.wstring());
    EXPECT_EQ(f.GetSourceFormat(), PcmFormat(8000, true));
    const auto lr = peer::ReadAll(f);
    ASSERT_EQ(lr.size() * 3, six.size());
    // FL FR FC LFE BL BR: L = (FL + .707 FC + .707 BL) / 2.414, R likewise.
    const double c = 0.70710678, sum = 1 + 2 * c;
    for (std::size_t i = 0; i < lr.size() / 2; ++i) {
        const std::int16_t* x = &six[6 * i];
        ASSERT_NEAR(lr[2 * i], (x[0] + c * x[2] + c * x[4]) / sum, 1.0) << i;
        ASSERT_NEAR(lr[2 * i + 1], (x[1] + c * x[2] + c * x[5]) / sum, 1.0) << i;
    }
}

// Writers streaming to a pipe cannot go back to fill in sizes: sox leaves a guess past the
// end, ffmpeg 0xFFFFFFFF, others 0; files also carry data beyond a stale RIFF size. The
// data runs to the end of the file, sample for sample as ffmpeg decodes it (and sox, which
// reads a data size of 0 as no data).
TEST(WaveFile, StreamedFilesReadToTheEndOfTheFile) {
    const auto dir = peer::TempDir();
    const std::string synth = " -n -r 8000 -c 2 -b 16 -t wav - synth 0.5 sine 440 sine 1234";
    peer::Run(peer::Tool("sox") + " -D" + synth + " | cat > " + peer::Quote(dir / "sox-pipe.wav"));
    peer::Run(peer::Tool("ffmpeg") + " -v error -f lavfi -i sine=f=440:d=0.5:r=8000 -ac 2 -f wav - | cat > " +
              peer::Quote(dir / "ffmpeg-pipe.wav"));
    const auto plain = peer::FileBytes(SoxWav("plain", "-b 16", 8000, 2));
    ASSERT_EQ(std::memcmp(plain.data() + 36, "data", 4), 0);
    auto zeros = plain, stale = plain;
    Put32(zeros, 4, 0), Put32(zeros, 40, 0);  // RIFF and data sizes left at 0
    Put32(stale, 4, 36 + 100);                // the data goes on past the RIFF end
    peer::WriteFile(dir / "zero-sizes.wav", zeros);
    peer::WriteFile(dir / "stale-riff.wav", stale);

    struct Case {
        const char* file;
        bool soxAgrees;
    } cases[] = {{"sox-pipe.wav", true},
                 {"ffmpeg-pipe.wav", true},
                 {"zero-sizes.wav", false},
                 {"stale-riff.wav", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir / c.file;
        WaveFile f;
        f.OpenNative(path.wstring());
        const auto got = peer::ReadAll(f);
        EXPECT_EQ(got.size(), 2u * f.GetSourceSampleCount());
        EXPECT_GE(f.GetSourceSampleCount(), 4000u);  // half a second at the least
        const auto raw = dir / (std::string(c.file) + ".ffmpeg.raw");
        peer::Run(peer::Tool("ffmpeg") + " -v error -y -i " + peer::Quote(path) + " -f s16le " +
                  peer::Quote(raw));
        EXPECT_EQ(got, peer::ReadRaw16(raw));
        if (c.soxAgrees) {
            EXPECT_EQ(got, peer::SoxDecode(path, "2>/dev/null"));
        }
    }
}

TEST(WaveFile, BadFilesFailWithTheirCodes) {
    const auto good = peer::FileBytes(SoxWav("base", "-b 16", 8000, 2));
    const auto adpcm = peer::FileBytes(SoxWav("base-ima", "-e ima-adpcm", 8000, 1));
    // Offsets in sox's 16-bit file: fmt at 12, its fields from 20; sox writes no extension
    // for 16-bit stereo.
    ASSERT_EQ(std::memcmp(good.data() + 12, "fmt ", 4), 0);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int code;
    };
    std::vector<Case> cases;
    auto with = [](std::vector<BYTE> b, auto change) {
        change(b);
        return b;
    };
    cases.push_back({"not RIFF", with(good, [](auto& b) { b[0] = 'X'; }), 66});
    cases.push_back({"not WAVE", with(good, [](auto& b) { b[8] = 'A'; }), 66});
    cases.push_back({"chunk past the RIFF end", with(good, [](auto& b) { Put32(b, 16, 0x7FFFFFF0); }), 66});
    cases.push_back({"fmt length 0xFFFFFFFF", with(good, [](auto& b) { Put32(b, 16, 0xFFFFFFFF); }), 66});
    cases.push_back({"rate 0", with(good, [](auto& b) { Put32(b, 24, 0); }), 66});
    cases.push_back({"huge rate", with(good, [](auto& b) { Put32(b, 24, 4000000000u); }), 66});
    cases.push_back({"no channels", with(good, [](auto& b) { b[22] = 0; }), 66});
    cases.push_back({"block align 0", with(good, [](auto& b) { b[32] = 0; }), 66});
    cases.push_back({"block align not the frame size", with(good, [](auto& b) { b[32] = 3; }), 66});
    cases.push_back({"12-bit PCM", with(good, [](auto& b) { b[34] = 12; }), 67});
    cases.push_back({"codec nobody has", with(good, [](auto& b) { b[20] = 0x77, b[21] = 0x77; }), 65});
    cases.push_back({"no fmt chunk", with(good, [](auto& b) { b[12] = 'x'; }), 66});
    cases.push_back({"short file", std::vector<BYTE>(good.begin(), good.begin() + 10), 66});
    cases.push_back({"empty file", {}, 66});
    // The IMA file without its "fact" chunk: compressed data needs the count.
    auto noFact = adpcm;
    for (std::size_t i = 12; i + 4 < noFact.size(); ++i)
        if (std::memcmp(noFact.data() + i, "fact", 4) == 0) noFact[i] = 'x';
    cases.push_back({"compressed without fact", noFact, 66});
    for (const auto& c : cases) {
        const auto path = peer::TempDir() / "bad.wav";
        peer::WriteFile(path, c.bytes);
        EXPECT_EQ(WaveOpenCode(path), c.code) << c.name;
    }
    // What a user reads about a PCM file whose chunk runs past its end: nothing compressed.
    const auto path = peer::TempDir() / "long-chunk.wav";
    peer::WriteFile(path, with(good, [](auto& b) { Put32(b, 16, 0xFFFFFFFF); }));
    try {
        WaveFile f;
        f.OpenNative(path.wstring());
        ADD_FAILURE() << "opened";
    } catch (const AudioFile::Error& e) {
        EXPECT_EQ(e.GetMessage(), L"The sound file:\n" + path.wstring() +
                                      L"\ncould not be opened because the file format is incorrect.");
    }
    EXPECT_EQ(WaveOpenCode(peer::TempDir() / "missing.wav"), 2);
    EXPECT_EQ(WaveOpenCode(peer::TempDir()), 5);  // a folder: there, but no regular file
}

// Damaged files never crash, hang or read out of bounds; they open or fail cleanly, and
// read at most a bounded amount.
TEST(WaveFile, DamagedFilesAreSafe) {
    std::vector<std::vector<BYTE>> originals = {peer::FileBytes(SoxWav("m1", "-e ms-adpcm", 8000, 2)),
                                                peer::FileBytes(SoxWav("m2", "-e ima-adpcm", 8000, 1)),
                                                peer::FileBytes(SoxWav("m3", "-b 24", 8000, 2)),
                                                peer::FileBytes(SoxWav("m4", "-e gsm-full-rate", 8000, 1))};
    std::mt19937 rng(7);
    const auto path = peer::TempDir() / "damaged.wav";
    for (int round = 0; round < 300; ++round) {
        auto b = originals[std::size_t(round) % originals.size()];
        const int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips; ++i)
            b[rng() % std::min<std::size_t>(b.size(), round % 2 ? 80 : b.size())] = BYTE(rng());
        if (round % 5 == 0) b.resize(rng() % b.size());
        peer::WriteFile(path, b);
        WaveFile f;
        try {
            f.OpenAs(path.wstring(), PcmFormat(22050, true));
        } catch (const AudioFile::Error& e) {
            // Never "the file does not exist" for a file that is there.
            EXPECT_TRUE(e.code == 65 || e.code == 66 || e.code == 67 || e.code == 69) << e.code;
            continue;
        }
        const auto all = peer::ReadAll(f, 8192);
        EXPECT_LE(all.size(), std::size_t(f.GetOutputSampleCount()) * 2 + 8192);
    }
}
