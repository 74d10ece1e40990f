/*
 * Checks MP3 header parsing and decoding against outside programs: sox makes a tone, lame encodes
 * it, and the decoder's samples, counts and durations are compared with those of mpg123 and
 * ffprobe. Further tests cut, prefix, damage or replace the bytes and check that the decoder still
 * finds the stream or reports one of the expected error codes. Opening can fail with code 66 or 2,
 * whereas damage met later while reading gives 69.
 */
#include "audio/MP3ACMDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "audio/tests/PeerTools.h"

namespace {

namespace fs = std::filesystem;

// The sound is 2.6 s of tone followed by 0.7 s of silence, 3.3 s in all. The lame arguments go
// into the command unquoted so that one string can hold several options. Calling again with the
// same name overwrites both files.
fs::path LameMp3(const std::string& name, int rate, int channels, const std::string& lameArgs) {
    const auto wav = peer::TempDir() / (name + ".in.wav");
    const auto mp3 = peer::TempDir() / (name + ".mp3");
    peer::Run(peer::Tool("sox") + " -D -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
              " -b 16 " + peer::Quote(wav) + " synth 2.6 sine 300-3000 sine 650 vol 0.4 pad 0 0.7");
    peer::Run(peer::Tool("lame") + " --quiet " + lameArgs + " " + peer::Quote(wav) + " " + peer::Quote(mp3));
    return mp3;
}

// Returns 0 when the file opens. Nothing is read, so damage beyond what opening looks at does not
// show up here.
int Mp3OpenCode(const fs::path& p) {
    MP3ACMDecoder f;
    try {
        f.OpenNative(p.wstring());
    } catch (const AudioFile::Error& e) {
        EXPECT_EQ(e.kind, 2);
        return e.code;
    }
    return 0;
}

}  // namespace

TEST(MP3FrameHeader, Fields) {
    // The top 16 bits, FFFB, hold eleven sync bits, then version 11, layer 01 and protection 1. In
    // the next byte, 0x90, the high half is bit-rate index 9 and the rest gives sample-rate index
    // 0 and no padding. The top bits of 0x64 are channel mode 01.
    MP3FrameHeader h(0xFFFB9064);
    EXPECT_EQ(h.sync, 0x7FF);
    EXPECT_EQ(h.version, 3);
    EXPECT_EQ(h.layer, 1);
    EXPECT_EQ(h.protection, 1);
    EXPECT_EQ(h.bitRateIndex, 9);
    EXPECT_EQ(h.GetBitRate(), 128);
    EXPECT_EQ(h.sampleRateIndex, 0);
    EXPECT_EQ(h.GetSampleRate(), 44100);
    EXPECT_EQ(h.padding, 0);
    EXPECT_EQ(h.channelMode, 1);
    // A Layer III frame of 1152 samples takes 144 * 128,000 / 44,100 = 417.96 bytes, rounded down;
    // a padded frame would have one more.
    EXPECT_EQ(h.FrameLength(), 417);
    struct Case {
        DWORD header;
        int rate, kbps, length, samples;
    } cases[] = {
        {0xFFF3A0C4, 22050, 96, 313, 576},    // MPEG-2 Layer III
        {0xFFE38044, 11025, 64, 417, 576},    // MPEG-2.5 Layer III
        {0xFFFD9000, 44100, 160, 522, 1152},  // MPEG-1 Layer II
        {0xFFFF9200, 44100, 288, 316, 384},   // MPEG-1 Layer I with padding
    };
    for (const auto& c : cases) {
        MP3FrameHeader x(c.header);
        EXPECT_TRUE(x.IsValid()) << std::hex << c.header;
        EXPECT_EQ(x.GetSampleRate(), c.rate) << std::hex << c.header;
        EXPECT_EQ(x.GetBitRate(), c.kbps) << std::hex << c.header;
        EXPECT_EQ(x.FrameLength(), c.length) << std::hex << c.header;
        EXPECT_EQ(x.SamplesPerFrame(), c.samples) << std::hex << c.header;
    }
    // Both headers have correct sync bits, so a match on those alone is not enough to accept a
    // frame.
    EXPECT_FALSE(MP3FrameHeader(0xFFFBF064).IsValid());  // bit-rate index 15
    EXPECT_FALSE(MP3FrameHeader(0xFFFB9C64).IsValid());  // sample-rate index 3
}

// lame's files decode to mpg123's samples (both gapless: the LAME tag's encoder delay and
// padding are removed), the count equals what is decoded, and the duration agrees with
// ffprobe's (less the delay ffprobe reports as start time) within one frame.
TEST(MP3ACMDecoder, DecodesLikeMpg123) {
    struct Case {
        const char* name;
        int rate, channels;
        const char* lame;
        bool probeCountsFrames = false;  // ffprobe only estimates an untagged VBR file's length
    } cases[] = {
        {"cbr", 44100, 2, "-b 128"},
        {"vbr", 44100, 2, "-V 2"},
        {"vbr-untagged", 44100, 2, "-V 2 -t", true},  // no Xing header: every frame is counted
        {"mono", 44100, 1, "-m m -b 64"},
        {"mpeg2-22050", 22050, 2, "-b 64"},
        {"mpeg2-24000", 24000, 1, "-b 48"},
        {"mpeg2-16000", 16000, 2, "-V 4"},
        {"mpeg25-11025", 11025, 1, "-b 32"},
        {"mpeg25-8000", 8000, 2, "-b 24"},
        {"id3v2", 44100, 2, "-b 128 --add-id3v2 --pad-id3v2-size 5000 --tt Title --ta Artist"},
        {"id3v1", 32000, 2, "-b 96 -t --id3v1-only --tt Title"},
        {"cbr-untagged", 48000, 2, "-b 192 -t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = LameMp3(c.name, c.rate, c.channels, c.lame);
        const auto expected = peer::Mpg123Decode(path);
        MP3ACMDecoder f;
        f.OpenNative(path.wstring());
        EXPECT_EQ(f.GetSourceFormat(), PcmFormat(DWORD(c.rate), c.channels == 2));
        // 5000 bytes is no multiple of a decoded frame (1152 stereo samples are 4608 bytes), so
        // reads regularly end in the middle of one.
        const auto got = peer::ReadAll(f, 5000);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got.size() / std::size_t(c.channels), f.GetSourceSampleCount());

        // ffprobe is told to print bare values without keys, so the three numbers are told apart
        // only by their order: start time, duration, frame count.
        std::istringstream probe(peer::Run(peer::Tool("ffprobe") +
                                           " -v error -count_frames -select_streams a:0"
                                           " -show_entries stream=start_time,duration,nb_read_frames"
                                           " -of default=nw=1:nk=1 " +
                                           peer::Quote(path)));
        double start = 0, duration = 0, frames = 0;
        probe >> start >> duration >> frames;
        // One frame is the tolerance: 1152 / 44,100 is about 26 ms, and 576 / 8000 is 72 ms.
        const double frame = double(f.FirstHeader().SamplesPerFrame()) / c.rate;
        if (c.probeCountsFrames) duration = frames * frame;
        const double ours = AudioFile::GetFileDuration(path.wstring());
        EXPECT_NEAR(ours, duration - start, frame) << "ffprobe " << duration << " start " << start;
    }
}

// A file cut in the middle of a frame: the count is what decodes.
TEST(MP3ACMDecoder, TruncatedFileCountsWhatDecodes) {
    // The option -t leaves out the tag frame, which would go on stating the length of the uncut
    // file.
    for (const char* lame : {"-b 128 -t", "-V 3 -t"}) {
        auto bytes = peer::FileBytes(LameMp3("cut", 44100, 2, lame));
        // Keeps three fifths of the file plus 101 bytes, so 50,000 bytes would become 30,101. The
        // result replaces the cut.mp3 that LameMp3 wrote, which is possible because its bytes are
        // already in memory.
        bytes.resize(bytes.size() * 3 / 5 + 101);
        const auto path = peer::TempDir() / "cut.mp3";
        peer::WriteFile(path, bytes);
        MP3ACMDecoder f;
        f.OpenNative(path.wstring());
        const auto got = peer::ReadAll(f);
        EXPECT_EQ(got.size() / 2, f.GetSourceSampleCount()) << lame;
        EXPECT_EQ(got, peer::Mpg123Decode(path)) << lame;
    }
}

TEST(MP3ACMDecoder, HeaderSearch) {
    const auto clean = peer::FileBytes(LameMp3("search", 44100, 2, "-b 128 -t"));
    MP3ACMDecoder reference;
    reference.OpenNative((peer::TempDir() / "search.mp3").wstring());

    // Junk before the stream, with a header-like pair of reserved layer: skipped.
    const BYTE prefix[] = {0xFF, 0xE2, 0x10, 0x20, 'x', 0xFF, 0x00, 0xFF, 0xFB, 0xFF};
    // The prefix ends in FF FB FF, which looks like a sync but has bit-rate index 15. A search
    // content with the sync bits would start there, ahead of the real stream.
    std::vector<BYTE> junk(std::begin(prefix), std::end(prefix));
    junk.resize(sizeof prefix + clean.size());
    std::copy(clean.begin(), clean.end(), junk.begin() + sizeof prefix);
    const auto path = peer::TempDir() / "junk.mp3";
    peer::WriteFile(path, junk);
    MP3ACMDecoder f;
    f.OpenNative(path.wstring());
    EXPECT_EQ(f.GetSourceFormat(), PcmFormat(44100, true));
    EXPECT_EQ(f.GetSourceSampleCount(), reference.GetSourceSampleCount());

    const auto text = peer::TempDir() / "text.mp3";
    peer::WriteFile(text, std::vector<BYTE>(2000, 'a'));
    EXPECT_EQ(Mp3OpenCode(text), 66);
    peer::WriteFile(text, {});
    EXPECT_EQ(Mp3OpenCode(text), 66);
    // The tag's size field holds seven bits per byte, so 0x7F 0x7F announces 127 * 128 + 127 =
    // 16,383 bytes where only three follow. Skipping the tag leads past the end of the file.
    peer::WriteFile(text, {'I', 'D', '3', 3, 0, 0, 0, 0, 0x7F, 0x7F, 1, 2, 3});  // a tag and nothing else
    EXPECT_EQ(Mp3OpenCode(text), 66);
    EXPECT_EQ(Mp3OpenCode(peer::TempDir() / "missing.mp3"), 2);
}

TEST(MP3ACMDecoder, DamagedFilesAreSafe) {
    const auto original = peer::FileBytes(LameMp3("damage", 22050, 2, "-V 5"));
    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    std::mt19937 rng(11);
    const auto path = peer::TempDir() / "damaged.mp3";
    for (int round = 0; round < 150; ++round) {
        auto b = original;
        // Changes 1 to 16 bytes per round. Odd rounds aim at the first 600 bytes, where the tag
        // and first headers lie; even rounds hit the whole file. Every fourth round also cuts the
        // file at a random length, possibly to nothing.
        for (int i = 0, n = 1 + int(rng() % 16); i < n; ++i)
            b[rng() % std::min<std::size_t>(b.size(), round % 2 ? 600 : b.size())] = BYTE(rng());
        if (round % 4 == 0) b.resize(rng() % b.size());
        peer::WriteFile(path, b);
        MP3ACMDecoder f;
        try {
            // Decoding without an error is accepted too, since damage may leave playable frames.
            // Asking for 44,100 Hz from a 22,050 Hz file sends the damaged data through the
            // converter as well.
            f.OpenAs(path.wstring(), PcmFormat(44100, true));
            peer::ReadAll(f, 8192);
        } catch (const AudioFile::Error& e) {
            EXPECT_TRUE(e.code == 66 || e.code == 69) << e.code;
        }
    }
}

// Random bytes named .mp3 are no MPEG audio: they fail as a bad format or as damaged data,
// never as a missing codec.
TEST(MP3ACMDecoder, RandomBytesAreNotAMissingCodec) {
    const auto path = peer::TempDir() / "random.mp3";
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        std::vector<BYTE> b(std::size_t(1000 + rng() % 200000));
        for (auto& v : b) v = BYTE(rng());
        peer::WriteFile(path, b);
        MP3ACMDecoder f;
        try {
            f.OpenAs(path.wstring(), PcmFormat(44100, true));
            peer::ReadAll(f, 8192);
        } catch (const AudioFile::Error& e) {
            // Code and kind must agree here: 66 belongs to opening and 69 to reading. The seed is
            // printed because it alone determines the file's length and contents.
            EXPECT_TRUE((e.code == 66 && e.kind == AudioFile::Error::kOpenFailed) ||
                        (e.code == 69 && e.kind == AudioFile::Error::kReadFailed))
                << "seed " << seed << ": " << e.code << "/" << e.kind;
        }
    }
}
