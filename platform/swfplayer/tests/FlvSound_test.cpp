// The sound of FLV files in every format Flash Player 8 plays, against ffmpeg: files ffmpeg
// encodes, decoded packet by packet at their times and compared with ffmpeg's decode of the
// same file; played by a NetStream through the player's mix in step with the stream, decoded
// a little ahead of it rather than whole, through seeks far ahead and back; a damaged packet
// is a note and silence while the rest plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/script/media/StreamSound.h"
#include "platform/swfplayer/sound/SoundDecoders.h"
#include "platform/swfplayer/sound/TimedSound.h"
#include "platform/swfplayer/tests/MediaMovies.h"
#include "platform/swfplayer/tests/TestFiles.h"
#include "platform/swfplayer/video/FlvReader.h"

namespace swfplayer {
namespace {

namespace fs = std::filesystem;
using testmovies::ReadFile;
using testmovies::Shell;
using Bytes = std::vector<std::uint8_t>;

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// 16-bit little-endian samples as written by ffmpeg's s16le.
std::vector<std::int16_t> Samples(const Bytes& bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::int16_t(bytes[i * 2] | bytes[i * 2 + 1] << 8);
    return out;
}

// Bursts of a sweep: 0.3 s of sound, 0.2 s of silence, so that sound put at the wrong time
// shows in the energy of short windows. The right channel, when there is one, a fixed tone.
const char* const kSource =
    "aevalsrc=0.5*sin(2*PI*(220+300*t)*t)*lt(mod(t\\,0.5)\\,0.3)|"
    "0.3*sin(2*PI*330*t)*lt(mod(t\\,0.5)\\,0.3)";

// The root-mean-square level of each window of frames (interleaved stereo).
std::vector<double> Levels(const std::vector<std::int16_t>& frames, std::size_t window) {
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= frames.size() / 2; at += window) {
        double sum = 0;
        for (std::size_t i = at * 2; i < (at + window) * 2; ++i) sum += double(frames[i]) * frames[i];
        levels.push_back(std::sqrt(sum / double(window * 2)));
    }
    return levels;
}

// An FLV file's tags, to be changed and written again.
struct FlvTagBytes {
    std::uint8_t type;
    std::uint32_t time;
    Bytes body;
};

std::vector<FlvTagBytes> ParseFlv(const Bytes& file) {
    std::vector<FlvTagBytes> tags;
    std::size_t at = 13;
    while (at + 11 <= file.size()) {
        const std::uint32_t size = file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        const std::uint32_t time = file[at + 4] << 16 | file[at + 5] << 8 | file[at + 6] | file[at + 7] << 24;
        if (at + 11 + size > file.size()) break;
        tags.push_back(
            {file[at], time,
             Bytes(file.begin() + std::ptrdiff_t(at + 11), file.begin() + std::ptrdiff_t(at + 11 + size))});
        at += 11 + size + 4;
    }
    return tags;
}

Bytes WriteFlv(const Bytes& original, const std::vector<FlvTagBytes>& tags) {
    Bytes out(original.begin(), original.begin() + 13);
    for (const FlvTagBytes& t : tags) {
        const auto size = std::uint32_t(t.body.size());
        out.insert(out.end(), {t.type, std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size),
                               std::uint8_t(t.time >> 16), std::uint8_t(t.time >> 8), std::uint8_t(t.time),
                               std::uint8_t(t.time >> 24), 0, 0, 0});
        out.insert(out.end(), t.body.begin(), t.body.end());
        const std::uint32_t whole = size + 11;
        out.insert(out.end(), {std::uint8_t(whole >> 24), std::uint8_t(whole >> 16), std::uint8_t(whole >> 8),
                               std::uint8_t(whole)});
    }
    return out;
}

class FlvSound : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Shell("command -v ffmpeg") != 0) GTEST_SKIP() << "ffmpeg is not installed";
        dir_ = fs::temp_directory_path() / ("swfplayer-flvsound-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "movie");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    struct Decode {
        fs::path flv;
        int rate, channels;  // wanted, and the file's
    };
    // ffmpeg's decode of each file's sound at its rate, as stereo frames (ffmpeg's own mixing
    // to stereo lowers a mono sound by 3 dB); one run for them all.
    std::vector<std::vector<std::int16_t>> FfmpegSounds(const std::vector<Decode>& files) {
        std::string inputs, outputs;
        for (std::size_t i = 0; i < files.size(); ++i) {
            inputs += " -i '" + files[i].flv.string() + "'";
            outputs += " -map " + std::to_string(i) + ":a -ar " + std::to_string(files[i].rate) +
                       " -f s16le '" + (dir_ / (std::to_string(i) + ".raw")).string() + "'";
        }
        EXPECT_EQ(Shell("ffmpeg -nostdin -y" + inputs + outputs), 0);
        std::vector<std::vector<std::int16_t>> sounds;
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto samples = Samples(ReadFile(dir_ / (std::to_string(i) + ".raw")));
            if (files[i].channels == 1) {
                std::vector<std::int16_t> stereo;
                for (std::int16_t v : samples) stereo.insert(stereo.end(), {v, v});
                samples = std::move(stereo);
            }
            sounds.push_back(std::move(samples));
        }
        return sounds;
    }

    // The lines a movie playing the file traces and what the player mixed, over ticks;
    // everyTick runs after each tick's (with n counting the ticks from 1).
    std::vector<std::string> PlayInMovie(Player& player, const std::string& flvName, int ticks,
                                         const std::string& everyTick = "") {
        const fs::path movie = dir_ / "movie/play.swf";
        const std::string every = "n++;\n" + everyTick + "\ngotoAndPlay(2);";
        WriteFile(movie, testmovies::ScriptedMovie(
                             8, {testmovies::VideoStream(5, 64, 48), testmovies::Place(5, 1, "vid")},
                             {"var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc);\n"
                              "ns.onStatus = function(i) { trace(i.code); }; vid.attachVideo(ns); ns.play('" +
                                  flvName + "'); n = 0;",
                              every, every}));
        std::vector<std::string> lines;
        player.trace = [&](const std::string& line) { lines.push_back(line); };
        player.RecordAudio(true);
        player.Load(movie.string());
        for (int i = 0; i < ticks; ++i) player.Step();
        return lines;
    }

    fs::path dir_;
};

// Each format, decoded packet by packet at the packets' times, gives ffmpeg's samples.
TEST_F(FlvSound, EveryFormatDecodesAsFfmpegDecodesIt) {
    struct Case {
        const char* name;
        const char* codec;  // ffmpeg's encoder and its options
        int format;         // the file's sound format
        int rate, channels;
        int tolerance;  // -1: the decoders differ (MP3): the levels of short windows are compared
    } cases[] = {
        {"raw 8-bit", "pcm_u8", kPcmNative, 11025, 1, 0},
        {"raw 16-bit little-endian", "pcm_s16le", kPcmLittle, 22050, 2, 0},
        {"ADPCM", "adpcm_swf", kAdpcm, 22050, 1, 0},
        {"ADPCM stereo", "adpcm_swf", kAdpcm, 44100, 2, 0},
        {"Nellymoser", "nellymoser", kNelly, 11025, 1, 1},
        {"Nellymoser 16 kHz", "nellymoser", kNelly16k, 16000, 1, 1},
        {"Nellymoser 8 kHz", "nellymoser", kNelly8k, 8000, 1, 1},
        {"MP3", "libmp3lame", kMp3, 22050, 2, -1},
    };
    // One ffmpeg run encodes every file.
    std::string encode = "ffmpeg -nostdin -y -f lavfi -i '" + std::string(kSource) + ":s=44100:d=1.2'";
    for (const Case& c : cases)
        encode += std::string(" -map 0:a -c:a ") + c.codec + " -ar " + std::to_string(c.rate) + " -ac " +
                  std::to_string(c.channels) + " '" +
                  (dir_ / (std::string(c.codec) + c.name + ".flv")).string() + "'";
    ASSERT_EQ(Shell(encode), 0);
    std::vector<Decode> files;
    for (const Case& c : cases)
        files.push_back({dir_ / (std::string(c.codec) + c.name + ".flv"), c.rate, c.channels});
    const auto references = FfmpegSounds(files);
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        const fs::path& flv = files[n].flv;
        std::string error;
        auto reader = video::FlvReader::Open(flv, error);
        ASSERT_TRUE(reader) << error;
        std::vector<std::string> notes;
        TimedSound sound([&](const std::string& line) { notes.push_back(line); });
        int packets = 0;
        while (auto tag = reader->Next(video::FlvTag::Kind::Audio)) {
            EXPECT_EQ(tag->soundFormat, c.format);
            sound.Add(tag->time, {tag->soundFormat, tag->soundRate, tag->sixteenBit, tag->stereo}, tag->data);
            ++packets;
        }
        EXPECT_GT(packets, 3);
        const auto ours = sound.Take();
        ASSERT_TRUE(ours);
        EXPECT_TRUE(notes.empty()) << notes.front();
        EXPECT_EQ(ours->rate, c.rate);
        const auto& reference = references[n];
        if (c.tolerance >= 0) {
            ASSERT_EQ(ours->frames.size(), reference.size());
            int worst = 0;
            for (std::size_t i = 0; i < reference.size(); ++i)
                worst = std::max(worst, std::abs(ours->frames[i] - reference[i]));
            EXPECT_LE(worst, c.tolerance);
        } else {
            // mpg123 keeps the encoder's delay at the start that ffmpeg drops.
            EXPECT_NEAR(double(ours->frames.size()), double(reference.size()), 2 * 1152 * 2);
            const auto a = Levels(ours->frames, std::size_t(c.rate / 20));
            const auto b = Levels(reference, std::size_t(c.rate / 20));
            for (std::size_t w = 0; w < std::min(a.size(), b.size()); ++w)
                EXPECT_NEAR(a[w], b[w], 0.2 * b[w] + 300) << "window " << w;
        }
    }
}

// Played by a NetStream: the player's mix carries the file's sound from the stream's start,
// burst for burst where ffmpeg has it, and the stream's events come as for any file.
TEST_F(FlvSound, NetStreamPlaysTheSoundInStepWithTheStream) {
    const char* const codecs[] = {"adpcm_swf -ar 22050", "nellymoser -ar 11025", "pcm_u8 -ar 11025"};
    std::string encode = "ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=12 -f lavfi -i '" +
                         std::string(kSource) + ":s=44100'";
    std::vector<Decode> files;
    for (const char* codec : codecs) {
        files.push_back({dir_ / "movie" / (std::to_string(files.size()) + ".flv"), Mixer::kRate, 1});
        encode += std::string(" -map 0:v -map 1:a -t 1.5 -c:v flv1 -ac 1 -c:a ") + codec + " '" +
                  files.back().flv.string() + "'";
    }
    ASSERT_EQ(Shell(encode), 0);
    const auto references = FfmpegSounds(files);
    for (std::size_t n = 0; n < files.size(); ++n) {
        SCOPED_TRACE(codecs[n]);
        Player player;
        const auto lines = PlayInMovie(player, files[n].flv.filename().string(), 24);
        EXPECT_EQ(lines, (std::vector<std::string>{"NetStream.Play.Start", "NetStream.Buffer.Full",
                                                   "NetStream.Buffer.Flush", "NetStream.Play.Stop",
                                                   "NetStream.Buffer.Empty"}));
        for (const auto& line : player.Log()) ADD_FAILURE() << line;
        // The sound starts with the first tick's mix; windows of 50 ms, the bursts' edges
        // left out.
        const auto ours = Levels(player.RecordedAudio(), 2205);
        const auto reference = Levels(references[n], 2205);
        ASSERT_GE(ours.size(), reference.size());
        for (std::size_t w = 0; w < reference.size(); ++w) {
            if (w % 10 == 0 || w % 10 == 5 || w % 10 == 6) continue;
            EXPECT_NEAR(ours[w], reference[w], 0.15 * reference[w] + 150) << "window " << w;
        }
        for (std::size_t w = reference.size() + 1; w < ours.size(); ++w)
            EXPECT_LT(ours[w], 50) << "window " << w;
    }
}

// A file of sound alone seeks to its packet at or before the time asked for, and its sound
// goes on from there.
TEST_F(FlvSound, SoundAloneSeeksToItsPackets) {
    const fs::path flv = dir_ / "movie/sound.flv";
    ASSERT_EQ(Shell("ffmpeg -nostdin -y -f lavfi -i '" + std::string(kSource) +
                    ":s=11025:d=1.5' -ac 1 -c:a pcm_u8 '" + flv.string() + "'"),
              0);
    // The packet the stream should go to.
    std::string error;
    auto reader = video::FlvReader::Open(flv, error);
    ASSERT_TRUE(reader) << error;
    std::uint32_t packet = 0;
    while (auto tag = reader->Next(video::FlvTag::Kind::Audio))
        if (tag->time <= 770) packet = tag->time;
    ASSERT_GT(packet, 500u);

    Player player;
    // The third tick seeks (its script runs before its sound is mixed).
    const auto lines = PlayInMovie(player, "sound.flv", 12, "if (n == 2) { ns.seek(0.77); trace(ns.time); }");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NetStream.Play.Start");
    EXPECT_NEAR(std::stod(lines[2]), packet / 1000.0, 1e-9);
    EXPECT_EQ(lines[3], "NetStream.Seek.Notify");
    // 10 ms windows: the first two ticks from the start, then the sound from the packet on;
    // the windows where the reference changes between its neighbours are left out.
    const auto reference = Levels(FfmpegSounds({{flv, Mixer::kRate, 1}})[0], 441);
    const auto ours = Levels(player.RecordedAudio(), 441);
    const double seekAt = 100.0 * 2 / 12, shift = packet / 10.0 - seekAt;
    int compared = 0;
    for (std::size_t w = 0; w < ours.size(); ++w) {
        const double at = w < seekAt - 1 ? double(w) : w > seekAt + 1 ? w + shift : -1;
        const auto i = std::size_t(std::max(at, 0.0));
        if (at < 0 || i + 2 >= reference.size()) continue;
        const bool quiet = std::max({reference[i], reference[i + 1], reference[i + 2]}) < 50;
        const bool loud = std::min({reference[i], reference[i + 1], reference[i + 2]}) > 3000;
        if (quiet) {
            EXPECT_LT(ours[w], 50) << "window " << w;
        } else if (loud) {
            EXPECT_GT(ours[w], 3000) << "window " << w;
        }
        compared += quiet || loud;
    }
    EXPECT_GT(compared, 40);
}

// A damaged sound packet is a note and silence for its time; the packets after it play at
// their times and the video plays on to its end. A format Flash Player 8 does not play is a
// note too.
TEST_F(FlvSound, ADamagedPacketIsANoteAndSilence) {
    const fs::path whole = dir_ / "whole.flv";
    ASSERT_EQ(Shell("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=12 -f lavfi -i '" +
                    std::string(kSource) + ":s=22050' -t 1.5 -c:v flv1 -ac 1 -c:a adpcm_swf '" +
                    whole.string() + "'"),
              0);
    const Bytes original = ReadFile(whole);
    auto tags = ParseFlv(original);
    // The third sound packet (372 to 557 ms) loses all but two bytes of its data; an AAC
    // packet is added at the end.
    std::uint32_t damagedFrom = 0, damagedTo = 0;
    int audio = 0;
    for (auto& t : tags) {
        if (t.type != 8) continue;
        if (audio == 3) damagedTo = t.time;
        if (audio++ != 2) continue;
        damagedFrom = t.time;
        t.body.resize(3);
    }
    ASSERT_GT(damagedTo, damagedFrom);
    tags.push_back({8, 1400, Bytes{0xAF, 0x01, 0x21, 0x10}});
    WriteFile(dir_ / "movie/damaged.flv", WriteFlv(original, tags));

    Player player;
    const auto lines = PlayInMovie(player, "damaged.flv", 24);
    EXPECT_EQ(lines, (std::vector<std::string>{"NetStream.Play.Start", "NetStream.Buffer.Full",
                                               "NetStream.Buffer.Flush", "NetStream.Play.Stop",
                                               "NetStream.Buffer.Empty"}));
    const auto& log = player.Log();
    auto logged = [&](const std::string& text) {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("damaged.flv: the sound at " + std::to_string(damagedFrom) + " ms is damaged"));
    EXPECT_TRUE(logged("damaged.flv: sound format 10 is not played"));

    const std::size_t window = 441;  // 10 ms
    const auto ours = Levels(player.RecordedAudio(), window);
    const auto reference = Levels(FfmpegSounds({{whole, Mixer::kRate, 1}})[0], window);
    ASSERT_GE(ours.size(), reference.size());
    const std::size_t from = damagedFrom / 10 + 1, to = damagedTo / 10 - 1;
    for (std::size_t w = 0; w < reference.size(); ++w) {
        if (w >= from && w < to) {
            EXPECT_LT(ours[w], 50) << "window " << w << " of the damaged packet";
        } else if (w + 1 < from || w > to + 1) {
            EXPECT_NEAR(ours[w], reference[w], 0.15 * reference[w] + 150) << "window " << w;
        }
    }
}

// The sound a stream plays is decoded a little ahead of it, never whole: two seconds of
// packets when it starts; a seek far ahead decodes from the packet there, one back from the
// packet there again, one inside what is decoded nothing; and what is decoded is the sound
// of the file decoded whole, sample for sample, from the frame its start stands for.
TEST_F(FlvSound, StreamSoundDecodesAheadOfItsTime) {
    const fs::path flv = dir_ / "long.flv";
    ASSERT_EQ(Shell("ffmpeg -nostdin -y -f lavfi -i '" + std::string(kSource) +
                    ":s=11025:d=60' -ac 1 -c:a pcm_u8 '" + flv.string() + "'"),
              0);
    std::string error;
    auto reader = video::FlvReader::Open(flv, error);
    ASSERT_TRUE(reader) << error;
    TimedSound whole(nullptr);
    std::vector<std::pair<std::uint32_t, std::size_t>> packets;  // time, the frames before it
    std::size_t frames = 0;
    while (auto tag = reader->Next(video::FlvTag::Kind::Audio)) {
        packets.emplace_back(tag->time, frames);
        frames += tag->data.size();  // 8-bit mono
        whole.Add(tag->time, {tag->soundFormat, tag->soundRate, tag->sixteenBit, tag->stereo}, tag->data);
    }
    const auto reference = whole.Take();
    ASSERT_TRUE(reference);
    ASSERT_GT(packets.size(), 200u);
    // The reader's index, read through a window of the file, holds every packet.
    std::vector<std::uint32_t> times;
    for (const auto& t : ParseFlv(ReadFile(flv)))
        if (t.type == 8) times.push_back(t.time);
    ASSERT_EQ(times.size(), packets.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], packets[i].first) << i;
    // Milliseconds: the packets from one time to another, the last packet at or before one.
    auto packetsIn = [&](std::uint32_t from, std::uint32_t to) {
        return std::size_t(std::count_if(packets.begin(), packets.end(),
                                         [&](const auto& p) { return p.first >= from && p.first <= to; }));
    };
    auto packetAt = [&](std::uint32_t time) {
        std::uint32_t at = 0;
        for (const auto& p : packets)
            if (p.first <= time) at = p.first;
        return at;
    };
    // The sound decoded holds the whole one's frames from the packet it starts at.
    auto wholeFrom = [&](const script::StreamSound& sound, double at) -> ::testing::AssertionResult {
        const auto offset = sound.Offset(at);
        const auto pcm = sound.Sound();
        if (!offset || !pcm) return ::testing::AssertionFailure() << "nothing decoded at " << at;
        const double start = at - *offset;
        std::size_t before = 0;
        for (const auto& [time, count] : packets)
            if (time <= start * 1000 + 0.5) before = count;
        if (before * 2 + pcm->frames.size() > reference->frames.size() ||
            !std::equal(pcm->frames.begin(), pcm->frames.end(),
                        reference->frames.begin() + std::ptrdiff_t(before * 2)))
            return ::testing::AssertionFailure() << "the sound from " << start << " s differs";
        return ::testing::AssertionSuccess();
    };

    std::vector<std::string> notes;
    auto sound = script::StreamSound::Open(flv, [&](const std::string& line) { notes.push_back(line); });
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->PacketsDecoded(), 0u);
    sound->DecodeTo(script::StreamSound::kAheadSeconds);
    std::size_t decoded = packetsIn(0, 2000);
    EXPECT_EQ(sound->PacketsDecoded(), decoded);
    EXPECT_TRUE(wholeFrom(*sound, 0));
    EXPECT_FALSE(sound->Offset(3));

    sound->Seek(50);
    EXPECT_FALSE(sound->Offset(50)) << "nothing is decoded until asked";
    sound->DecodeTo(52);
    decoded += packetsIn(packetAt(50000), 52000);
    EXPECT_EQ(sound->PacketsDecoded(), decoded);
    EXPECT_FALSE(sound->Offset(packetAt(50000) / 1000.0 - 0.01));
    EXPECT_TRUE(wholeFrom(*sound, 50));

    sound->Seek(1);
    sound->DecodeTo(3);
    decoded += packetsIn(packetAt(1000), 3000);
    EXPECT_EQ(sound->PacketsDecoded(), decoded);
    const PcmSound* back = sound->Sound().get();
    sound->Seek(2.5);  // inside what is decoded: it stays
    EXPECT_EQ(sound->Sound().get(), back);
    sound->DecodeTo(60);
    EXPECT_TRUE(wholeFrom(*sound, 1));
    EXPECT_TRUE(sound->Offset(59.9));
    EXPECT_TRUE(notes.empty()) << notes.front();
}

// Played by a NetStream, a damaged packet late in a file is noted only as the stream comes
// within two seconds of it: starting to play did not decode the file whole.
TEST_F(FlvSound, NetStreamDecodesAsItPlays) {
    const fs::path whole = dir_ / "whole.flv";
    ASSERT_EQ(Shell("ffmpeg -nostdin -y -f lavfi -i '" + std::string(kSource) +
                    ":s=22050:d=8' -ac 1 -c:a adpcm_swf '" + whole.string() + "'"),
              0);
    const Bytes original = ReadFile(whole);
    auto tags = ParseFlv(original);
    std::uint32_t damaged = 0;
    for (auto& t : tags)
        if (t.type == 8 && t.time >= 6000 && !damaged) {
            damaged = t.time;
            t.body.resize(3);
        }
    ASSERT_GT(damaged, 0u);
    WriteFile(dir_ / "movie/late.flv", WriteFlv(original, tags));

    // The packet is due once the stream's time, (ticks - 1) / 12 s, is two seconds short of it.
    const int due = int(std::ceil((damaged / 1000.0 - script::StreamSound::kAheadSeconds) * 12)) + 1;
    Player player;
    PlayInMovie(player, "late.flv", due - 2);
    EXPECT_TRUE(player.Log().empty()) << player.Log().front();
    for (int i = 0; i < 4; ++i) player.Step();
    ASSERT_EQ(player.Log().size(), 1u);
    EXPECT_NE(player.Log()[0].find("late.flv: the sound at " + std::to_string(damaged) + " ms is damaged"),
              std::string::npos)
        << player.Log()[0];
}

// A seek far ahead plays the sound from there at once, and a seek back to the start plays
// it from there again, each in step with the stream's time.
TEST_F(FlvSound, NetStreamSeeksFarAheadAndBack) {
    const fs::path flv = dir_ / "movie/long.flv";
    ASSERT_EQ(Shell("ffmpeg -nostdin -y -f lavfi -i '" + std::string(kSource) +
                    ":s=11025:d=30' -ac 1 -c:a pcm_u8 '" + flv.string() + "'"),
              0);
    Player player;
    // The third tick seeks far ahead, the ninth back (n counts the frame scripts, two a tick
    // from the third on: the goto back runs the second frame's again).
    const auto lines = PlayInMovie(player, "long.flv", 30,
                                   "if (n == 2) { ns.seek(25.3); trace(ns.time); }\n"
                                   "if (n == 14) { ns.seek(1.3); trace(ns.time); }");
    ASSERT_GE(lines.size(), 6u);
    const double ahead = std::stod(lines[2]), back = std::stod(lines[4]);
    EXPECT_GT(ahead, 25.0);
    EXPECT_LE(ahead, 25.3);
    EXPECT_GT(back, 1.0);
    EXPECT_LE(back, 1.3);
    for (const auto& line : player.Log()) ADD_FAILURE() << line;
    // 10 ms windows: what plays from each seek on is the file's sound from the seek's time;
    // the windows at a seek and where the reference changes between neighbours are left out.
    const auto reference = Levels(FfmpegSounds({{flv, Mixer::kRate, 1}})[0], 441);
    const auto ours = Levels(player.RecordedAudio(), 441);
    const double from[] = {0, 2 / 12.0, 8 / 12.0}, to[] = {0, ahead, back};
    int compared = 0;
    for (std::size_t w = 0; w < ours.size(); ++w) {
        const double t = w / 100.0;
        const int seg = t >= from[2] ? 2 : t >= from[1] ? 1 : 0;
        if (t - from[seg] < 0.02 || (seg < 2 && from[seg + 1] - t < 0.02)) continue;
        const auto i = std::size_t(std::lround((to[seg] + t - from[seg]) * 100));
        if (i + 2 >= reference.size()) continue;
        const bool quiet = std::max({reference[i - 1], reference[i], reference[i + 1]}) < 50;
        const bool loud = std::min({reference[i - 1], reference[i], reference[i + 1]}) > 3000;
        if (quiet) {
            EXPECT_LT(ours[w], 50) << "window " << w;
        } else if (loud) {
            EXPECT_GT(ours[w], 3000) << "window " << w;
        }
        compared += quiet || loud;
    }
    EXPECT_GT(compared, 100);
}

// Sound packets missing for longer than the stream decodes ahead: silence there, and the
// sound after the gap at its time.
TEST_F(FlvSound, AGapLongerThanTheLookAheadIsSilence) {
    const fs::path whole = dir_ / "whole.flv";
    ASSERT_EQ(Shell("ffmpeg -nostdin -y -f lavfi -i '" + std::string(kSource) +
                    ":s=22050:d=5.5' -ac 1 -c:a adpcm_swf '" + whole.string() + "'"),
              0);
    const Bytes original = ReadFile(whole);
    auto tags = ParseFlv(original);
    std::erase_if(tags, [](const FlvTagBytes& t) { return t.type == 8 && t.time > 1000 && t.time < 4000; });
    std::uint32_t before = 0, after = 0;  // the last packet before the gap, the first after
    for (const auto& t : tags) {
        if (t.type != 8) continue;
        if (t.time <= 1000) before = t.time;
        if (t.time > 1000 && !after) after = t.time;
    }
    ASSERT_GT(after, before);
    WriteFile(dir_ / "movie/gap.flv", WriteFlv(original, tags));

    Player player;
    PlayInMovie(player, "gap.flv", 66);
    for (const auto& line : player.Log()) ADD_FAILURE() << line;
    const auto ours = Levels(player.RecordedAudio(), 441);
    const auto reference = Levels(FfmpegSounds({{whole, Mixer::kRate, 1}})[0], 441);
    const std::size_t from = (before + 186) / 10 + 1, to = after / 10;  // an ADPCM packet: 186 ms
    ASSERT_GE(ours.size(), to + 50);
    for (std::size_t w = 0; w < std::min(ours.size(), reference.size()); ++w) {
        if (w >= from && w < to) {
            EXPECT_LT(ours[w], 50) << "window " << w << " of the gap";
        } else if ((w + 1 < from || w > to) && w % 50 != 0 && w % 50 != 30) {
            // The bursts' edges left out: a packet after silence stands at its whole
            // millisecond, a fraction of one off ffmpeg's.
            EXPECT_NEAR(ours[w], reference[w], 0.15 * reference[w] + 150) << "window " << w;
        }
    }
}

// A stream whose sound ends before its video stays silent when it is paused and resumed,
// or sought, past the sound's end: the sound does not start again from its beginning.
TEST_F(FlvSound, PastTheSoundsEndStaysSilent) {
    ASSERT_EQ(Shell("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=12 -f lavfi -i '" +
                    std::string(kSource) + ":s=22050:d=0.5' -t 2 -c:v flv1 -ac 1 -c:a adpcm_swf '" +
                    (dir_ / "movie/short.flv").string() + "'"),
              0);
    Player player;
    // The ninth tick pauses and resumes, the eleventh seeks (n counts two a tick).
    PlayInMovie(player, "short.flv", 20,
                "if (n == 14) { ns.pause(true); ns.pause(false); }\nif (n == 18) ns.seek(1.5);");
    const auto ours = Levels(player.RecordedAudio(), 441);
    ASSERT_GE(ours.size(), 150u);
    EXPECT_GT(*std::max_element(ours.begin(), ours.begin() + 30), 3000);
    for (std::size_t w = 60; w < ours.size(); ++w) EXPECT_LT(ours[w], 50) << "window " << w;
}

// Packets placed by their times: a late one after silence, one of another rate resampled,
// and a time far in the future bounded by the mixer's cap, past which packets are noted
// and dropped.
TEST(TimedSound, PlacesPacketsByTimeWithinTheCap) {
    std::vector<std::string> notes;
    TimedSound sound([&](const std::string& line) { notes.push_back(line); });
    const Bytes loud(1100, 0xF0);                             // 0.1 s of 8-bit samples at 11,025 Hz
    sound.Add(0, {kPcmNative, 1, false, false}, loud);        // 0 to 0.1 s
    sound.Add(500, {kPcmNative, 1, false, false}, loud);      // silence, then 0.5 to 0.6 s
    sound.Add(600, {kPcmNative, 2, false, false}, loud);      // 22,050 Hz: half as long
    sound.Add(640, {kPcmNative, 1, false, false}, Bytes(4));  // early by 10 ms: straight on
    const auto placed = sound.Take();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->rate, 11025);
    EXPECT_EQ(placed->frames.size() / 2, 5512u + 1100 + 550 + 4);
    EXPECT_EQ(placed->frames[2 * 1099], (0xF0 - 128) * 256);
    EXPECT_EQ(placed->frames[2 * 1100], 0);
    EXPECT_EQ(placed->frames[2 * 5511], 0);
    EXPECT_EQ(placed->frames[2 * 5512], (0xF0 - 128) * 256);
    EXPECT_TRUE(notes.empty());

    sound.Add(0, {kPcmNative, 1, false, false}, loud);
    sound.Add(0xFFFFF000u, {kPcmNative, 1, false, false}, loud);
    EXPECT_TRUE(sound.Full());
    sound.Add(0xFFFFF100u, {kPcmNative, 1, false, false}, loud);
    EXPECT_EQ(sound.Take()->frames.size() / 2, Mixer::kMaxDecodedFrames);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("left out"), std::string::npos) << notes[0];
}

// A file of nothing but damaged packets, each at its own time, says a few dozen lines and
// then that it says no more.
TEST(TimedSound, ADamagedFileSaysAFewDozenLines) {
    std::vector<std::string> notes;
    TimedSound sound([&](const std::string& line) { notes.push_back(line); });
    for (std::uint32_t ms = 0; ms < 10000; ++ms) sound.Add(ms, {kPcmNative, 1, true, false}, Bytes(1));
    ASSERT_EQ(notes.size(), OnceNotes::kMaxLines + 1);
    EXPECT_NE(notes[0].find("damaged"), std::string::npos) << notes[0];
    EXPECT_EQ(notes.back(), "more problems with this sound are not noted");
}

}  // namespace
}  // namespace swfplayer
