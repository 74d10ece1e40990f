// Sound at every rate a movie may carry (5.5, 11, 22 and 44 kHz), mono and stereo, MP3,
// ADPCM and raw, as event sounds and as streams at 1 to 30 frames a second, played tick by
// tick and compared with ffmpeg's decoding of the same movie: from where the sound starts to
// where it ends, no half second of what the player mixes holds more silent samples than
// ffmpeg's. A stream's share of a movie frame need not hold a whole MP3 frame (367.5
// samples at 11,025 Hz and 30 fps against 576), so many frames carry an empty block, or no
// block at all in the movies ffmpeg writes; the stream must play through them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestFiles.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Movie.h"
#include "swf/Sound.h"
#include "swf/SoundStreamPlan.h"
#include "tools/pics2swf/Mp3Stream.h"

namespace swfplayer {
namespace {

namespace fs = std::filesystem;
using testmovies::ReadFile;
using testmovies::Shell;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRates[] = {5512, 11025, 22050, 44100};  // by rate code
constexpr double kSeconds = 2;                         // of tone; the movie lasts a second longer
constexpr std::size_t kWindow = 22050;                 // half a second at the mixing rate

enum class Codec { Mp3, Adpcm, Raw };
enum class Kind {
    Event,
    Stream,        // our writer: an empty block where a frame's share holds no MP3 frame
    OldStream,     // as movies were written before: eight zero bytes in an empty block
    FfmpegStream,  // ffmpeg's muxer: no block where a frame's share holds no MP3 frame
};

struct Case {
    Codec codec;
    int rateCode;
    bool stereo;
    int fps;
    Kind kind;
};

std::string Name(const Case& c) {
    static const char* codecs[] = {"MP3", "ADPCM", "raw"};
    static const char* kinds[] = {"event", "stream", "old stream", "ffmpeg's stream"};
    return std::string(codecs[int(c.codec)]) + " " + kinds[int(c.kind)] + " " +
           std::to_string(kRates[c.rateCode]) + " Hz " + (c.stereo ? "stereo" : "mono") + " " +
           std::to_string(c.fps) + " fps";
}

void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

// Interleaved 16-bit samples: 440 Hz on the left, 660 Hz on the right.
std::vector<std::int16_t> Tone(int rate, int channels) {
    std::vector<std::int16_t> pcm;
    for (int i = 0; i < int(kSeconds * rate); ++i)
        for (int ch = 0; ch < channels; ++ch)
            pcm.push_back(std::int16_t(
                std::lround((ch ? 9000 : 12000) * std::sin(2 * M_PI * (ch ? 660 : 440) * i / rate))));
    return pcm;
}

Bytes LittleEndian(const std::int16_t* samples, std::size_t count) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(std::uint8_t(samples[i] & 0xFF));
        out.push_back(std::uint8_t((samples[i] >> 8) & 0xFF));
    }
    return out;
}

// The movie's ADPCM with 4-bit codes: each call one sound's data or one stream block (a
// code-size field, then packets of 4,096 samples that open with the sample and step index
// of each channel). The state goes on from block to block.
class AdpcmEncoder {
  public:
    explicit AdpcmEncoder(int channels) : channels_(channels) {}

    Bytes Encode(const std::int16_t* samples, std::size_t frames) {
        bytes_.clear();
        bits_ = 0;
        Put(2, 2);  // 4-bit codes
        for (std::size_t f = 0; f < frames; ++f)
            for (int ch = 0; ch < channels_; ++ch) {
                const int sample = samples[f * std::size_t(channels_) + std::size_t(ch)];
                if (f % 4096 == 0) {
                    predicted_[ch] = sample;
                    Put(std::uint32_t(sample & 0xFFFF), 16);
                    Put(std::uint32_t(index_[ch]), 6);
                } else {
                    Put(Code(ch, sample), 4);
                }
            }
        return bytes_;
    }

  private:
    std::uint32_t Code(int ch, int sample) {
        static const int steps[89] = {
            7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
            25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
            88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
            307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
            1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
            3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
            12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
        static const int indexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
        int difference = sample - predicted_[ch];
        const std::uint32_t sign = difference < 0 ? 8 : 0;
        difference = std::abs(difference);
        int step = steps[index_[ch]], change = step >> 3;
        std::uint32_t code = 0;
        for (std::uint32_t bit = 4; bit; bit >>= 1, step >>= 1)
            if (difference >= step) {
                code |= bit;
                difference -= step;
                change += step;
            }
        predicted_[ch] = std::clamp(predicted_[ch] + (sign ? -change : change), -32768, 32767);
        index_[ch] = std::clamp(index_[ch] + indexMoves[code], 0, 88);
        return code | sign;
    }

    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i, ++bits_) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            if (value >> i & 1) bytes_.back() |= std::uint8_t(0x80 >> (bits_ % 8));
        }
    }

    int channels_;
    int predicted_[2] = {0, 0}, index_[2] = {0, 0};
    Bytes bytes_;
    std::size_t bits_ = 0;
};

// Ticks the movie through its frames once and returns what the player mixed.
std::vector<std::int16_t> Played(const Bytes& movie) {
    Player player;
    player.LoadBytes(movie);
    player.RecordAudio(true);
    for (int i = 0; i < player.FrameCount(); ++i) player.Step();
    return player.RecordedAudio();
}

// Samples (stereo frames) where both channels are zero in each half second after from.
std::vector<int> SilentPerWindow(const std::vector<std::int16_t>& pcm, std::size_t from,
                                 std::size_t windows) {
    std::vector<int> silent;
    for (std::size_t w = 0; w < windows; ++w) {
        int n = 0;
        for (std::size_t f = from + w * kWindow; f < from + (w + 1) * kWindow; ++f)
            n += f * 2 + 1 >= pcm.size() || (pcm[f * 2] == 0 && pcm[f * 2 + 1] == 0);
        silent.push_back(n);
    }
    return silent;
}

// The first and last stereo frames past a small level: where a decoding sounds.
std::pair<std::size_t, std::size_t> Sounding(const std::vector<std::int16_t>& pcm) {
    std::size_t first = pcm.size(), last = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i)
        if (std::abs(pcm[i]) > 200) {
            first = std::min(first, i / 2);
            last = i / 2;
        }
    return {first, last};
}

class SoundRates : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Shell("command -v ffmpeg") != 0) GTEST_SKIP() << "ffmpeg is not installed";
        dir_ = fs::temp_directory_path() / ("swfplayer-rates-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The tone's file of raw samples, written once per rate and channel count.
    std::string ToneFile(int rate, int channels) {
        const fs::path path =
            dir_ / ("tone-" + std::to_string(rate) + "-" + std::to_string(channels) + ".raw");
        if (!fs::exists(path)) {
            const std::vector<std::int16_t> pcm = Tone(rate, channels);
            WriteFile(path, pcm.data(), pcm.size() * 2);
        }
        return "-f s16le -ar " + std::to_string(rate) + " -ac " + std::to_string(channels) + " -i " +
               path.string();
    }

    // One ffmpeg run for many files (starting it is what takes the time).
    void Ffmpeg(const std::string& inputs, const std::string& outputs) {
        ASSERT_EQ(Shell("ffmpeg -y " + inputs + outputs), 0) << inputs << outputs;
    }

    // The tone as ffmpeg's MP3 encoder writes it, plain frames without tags, at each MP3
    // rate; and the movies ffmpeg's muxer writes for the cases that ask for them.
    void MakeMp3AndFfmpegMovies(const std::vector<Case>& cases) {
        std::string inputs, outputs;
        int n = 0;
        for (int rate : {11025, 22050, 44100})
            for (int channels : {1, 2}) {
                inputs += ToneFile(rate, channels) + " ";
                outputs += "-map " + std::to_string(n++) +
                           " -c:a libmp3lame -b:a 32k -write_xing 0 -id3v2_version 0 " +
                           (dir_ / ("tone-" + std::to_string(rate) + "-" + std::to_string(channels) + ".mp3"))
                               .string() +
                           " ";
            }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            if (c.kind != Kind::FfmpegStream) continue;
            inputs += "-f lavfi -i color=c=blue:s=32x32:r=" + std::to_string(c.fps) +
                      ":d=" + std::to_string(kSeconds + 1) + " " +
                      ToneFile(kRates[c.rateCode], c.stereo ? 2 : 1) + " ";
            outputs += "-map " + std::to_string(n) + ":v -map " + std::to_string(n + 1) +
                       ":a -c:v flv -c:a libmp3lame -b:a 32k -f swf " + MoviePath(i).string() + " ";
            n += 2;
        }
        Ffmpeg(inputs, outputs);
    }

    fs::path MoviePath(std::size_t i) const { return dir_ / ("movie" + std::to_string(i) + ".swf"); }

    Bytes Movie(const Case& c) {
        const int rate = kRates[c.rateCode], channels = c.stereo ? 2 : 1;
        const int frames = int(std::ceil((kSeconds + 1) * c.fps));
        const std::vector<std::int16_t> pcm = Tone(rate, channels);
        const std::size_t samples = pcm.size() / std::size_t(channels);
        swf::FMovie m(8);
        std::vector<Bytes> kept;  // the tags hold their data by reference
        Bytes mp3;
        Mp3Stream frames3;
        if (c.codec == Codec::Mp3) {
            mp3 = ReadFile(dir_ / ("tone-" + std::to_string(rate) + "-" + std::to_string(channels) + ".mp3"));
            frames3 = ScanMp3(mp3.data(), mp3.size());
        }
        const int format = c.codec == Codec::Mp3 ? swf::kSoundMP3 : c.codec == Codec::Adpcm ? 1 : 3;
        AdpcmEncoder adpcm(channels);
        auto encode = [&](std::size_t from, std::size_t count) {
            const std::int16_t* at = pcm.data() + from * std::size_t(channels);
            return c.codec == Codec::Adpcm ? adpcm.Encode(at, count)
                                           : LittleEndian(at, count * std::size_t(channels));
        };
        if (c.kind == Kind::Event) {
            Bytes data;
            std::uint32_t count = std::uint32_t(samples);
            if (c.codec == Codec::Mp3) {
                data = {0, 0};  // seek samples, then the frames
                data.insert(data.end(), mp3.begin() + std::ptrdiff_t(frames3.start), mp3.end());
                count = std::uint32_t(frames3.frameEnds.size() * std::size_t(frames3.samplesPerFrame));
            } else {
                data = encode(0, samples);
            }
            kept.push_back(std::move(data));
            auto* sound = m.AddDef(std::make_unique<swf::FTagDefineSound>(
                format, c.rateCode, 1, c.stereo, count, kept.back().data(), kept.back().size()));
            m.StartSound(sound->id, std::make_unique<swf::FSoundInfo>(0, false, false, false, 0, 0, 0));
            for (int f = 0; f < frames; ++f) m.ShowFrame();
            return testmovies::Bytes(m, 32, 32, c.fps);
        }

        if (c.codec == Codec::Mp3) {
            swf::Mp3StreamPlan plan(rate, c.fps, frames3.samplesPerFrame, 333);
            m.SoundStreamHeadMP3(plan.RateCode(), c.stereo, plan.SamplesPerFrame(), plan.LatencySeek());
            std::size_t next = 0;
            for (int f = 0; f < frames; ++f) {
                const swf::Mp3StreamPlan::Block b = plan.Next();
                const std::size_t n = std::min<std::size_t>(b.frames, frames3.frameEnds.size() - next);
                if (n) {
                    const std::size_t from = next ? frames3.frameEnds[next - 1] : frames3.start;
                    m.SoundStreamBlockMP3(std::uint16_t(n * std::size_t(frames3.samplesPerFrame)),
                                          std::int16_t(b.seek), frames3.frameEnds[next + n - 1] - from,
                                          mp3.data() + from);
                    plan.Sent(int(n));
                    next += n;
                } else if (c.kind == Kind::OldStream) {
                    kept.push_back(Bytes(8, 0));
                    m.Add(
                        std::make_unique<swf::FTagSoundStreamBlock>(kept.back().data(), kept.back().size()));
                } else {
                    m.SoundStreamBlockMP3(0, 0, 0, nullptr);
                }
                m.ShowFrame();
            }
            return testmovies::Bytes(m, 32, 32, c.fps);
        }

        // ADPCM and raw blocks hold their frame's share, rounded so that none is lost.
        m.Add(std::make_unique<swf::FTagSoundStreamHead2>(format, c.rateCode, 1, c.stereo,
                                                          std::uint16_t(rate / c.fps)));
        for (int f = 0; f < frames; ++f) {
            const std::size_t from =
                std::min(samples, std::size_t(f) * std::size_t(rate) / std::size_t(c.fps));
            const std::size_t to =
                std::min(samples, std::size_t(f + 1) * std::size_t(rate) / std::size_t(c.fps));
            if (to > from) {
                kept.push_back(encode(from, to - from));
                m.Add(std::make_unique<swf::FTagSoundStreamBlock>(kept.back().data(), kept.back().size()));
            }
            m.ShowFrame();
        }
        return testmovies::Bytes(m, 32, 32, c.fps);
    }

    fs::path dir_;
};

TEST_F(SoundRates, NoMoreSilenceThanFfmpegDecodes) {
    std::vector<Case> cases;
    const Codec codecs[] = {Codec::Mp3, Codec::Adpcm, Codec::Raw};
    for (int rateCode = 0; rateCode < 4; ++rateCode)
        for (Codec codec : codecs) {
            if (codec == Codec::Mp3 && rateCode == 0) continue;  // MP3 has no 5.5 kHz
            for (bool stereo : {false, true}) cases.push_back({codec, rateCode, stereo, 30, Kind::Event});
            int n = rateCode;
            for (int fps : {1, 12, 15, 24, 30})
                cases.push_back({codec, rateCode, ++n % 2 == 0, fps, Kind::Stream});
        }
    cases.push_back({Codec::Mp3, 1, false, 30, Kind::OldStream});
    cases.push_back({Codec::Mp3, 1, false, 30, Kind::FfmpegStream});
    cases.push_back({Codec::Mp3, 1, true, 24, Kind::FfmpegStream});
    cases.push_back({Codec::Mp3, 2, true, 30, Kind::FfmpegStream});
    cases.push_back({Codec::Mp3, 3, false, 15, Kind::FfmpegStream});

    MakeMp3AndFfmpegMovies(cases);
    std::string inputs, outputs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].kind != Kind::FfmpegStream) {
            const Bytes bytes = Movie(cases[i]);
            WriteFile(MoviePath(i), bytes.data(), bytes.size());
        }
        inputs += "-i " + MoviePath(i).string() + " ";
        outputs += "-map " + std::to_string(i) + ":a -ac 2 -ar 44100 -f s16le " +
                   (dir_ / (std::to_string(i) + ".raw")).string() + " ";
    }
    Ffmpeg(inputs, outputs);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(Name(cases[i]));
        const Bytes refBytes = ReadFile(dir_ / (std::to_string(i) + ".raw"));
        std::vector<std::int16_t> ref(refBytes.size() / 2);
        for (std::size_t k = 0; k < ref.size(); ++k)
            ref[k] = std::int16_t(refBytes[k * 2] | refBytes[k * 2 + 1] << 8);
        const std::vector<std::int16_t> ours = Played(ReadFile(MoviePath(i)));

        const auto [refFrom, refTo] = Sounding(ref);
        const auto [ourFrom, ourTo] = Sounding(ours);
        ASSERT_LT(refFrom, refTo) << "ffmpeg decodes no sound";
        ASSERT_LT(ourFrom, ourTo) << "the player mixes no sound";
        const std::size_t windows = (refTo - refFrom) / kWindow;
        ASSERT_GE(windows, 3u);
        const std::vector<int> theirs = SilentPerWindow(ref, refFrom, windows);
        const std::vector<int> mine = SilentPerWindow(ours, ourFrom, windows);
        for (std::size_t w = 0; w < windows; ++w)
            EXPECT_LE(mine[w], theirs[w] + 20) << "half second " << w << " from the sound's start";
    }
}

}  // namespace
}  // namespace swfplayer
