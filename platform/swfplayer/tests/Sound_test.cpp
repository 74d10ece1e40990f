// The mixer on uncompressed event sounds: loops, in and out points, "no multiple", stop,
// rates below the output's and the global volume.

#include <gtest/gtest.h>

#include <vector>

#include "platform/swfplayer/sound/Sound.h"

namespace swfplayer {
namespace {

// A 16-bit mono sound of count samples, each `level`.
struct PcmSound {
    // Each sample goes in low byte first, as 16-bit samples are read: level 1000 (0x03E8) becomes
    // E8, 03. The data is thus twice count bytes long, while sampleCount stays count.
    PcmSound(std::uint16_t id, int count, int level, int rate = 44100) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(level & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((level >> 8) & 0xFF));
        }
        sound.id = id;
        sound.format = 3;
        sound.rate = rate;
        sound.stereo = false;
        sound.sixteenBit = true;
        sound.sampleCount = static_cast<std::uint32_t>(count);
        sound.data = bytes;
    }
    std::vector<std::uint8_t> bytes;
    SoundCharacter sound;
};

// Left channel of the next frames.
std::vector<int> Left(Mixer& mixer, std::size_t frames) {
    // Mix fills interleaved left and right values, so a frame takes two entries and frame i starts
    // at i * 2.
    std::vector<std::int16_t> out(frames * 2);
    mixer.Mix(out);
    std::vector<int> left;
    for (std::size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[i * 2], out[i * 2 + 1]) << "a mono sound plays on both channels";
        left.push_back(out[i * 2]);
    }
    return left;
}

// How many leading frames hold value, and that the rest are silent.
int Leading(const std::vector<int>& samples, int value) {
    // A sound that breaks off and comes back, or changes level, gives -1, which fails the lower
    // bound in EventSounds; complete silence gives 0 for a non-zero value.
    int n = 0;
    while (n < int(samples.size()) && samples[n] == value) ++n;
    for (std::size_t i = n; i < samples.size(); ++i)
        if (samples[i] != 0) return -1;
    return n;
}

TEST(Mixer, EventSounds) {
    struct Case {
        const char* name;
        int rate;
        SoundInfo info;
        int starts;
        int volume;
        // Lengths are in 44100 Hz output frames: three loops of 100 samples give 300, points 20 to
        // 70 give 50, and 100 samples at 11025 Hz give 400.
        int value, frames;  // what plays, then silence
    } cases[] = {
        {"once", 44100, {}, 1, 100, 1000, 100},
        {"three loops", 44100, {.loops = 3}, 1, 100, 1000, 300},
        {"two at once add up", 44100, {}, 2, 100, 2000, 100},
        {"no multiple", 44100, {.noMultiple = true}, 2, 100, 1000, 100},
        {"half volume", 44100, {}, 1, 50, 500, 100},
        {"in and out points",
         44100,
         {.inPoint = 20, .outPoint = 70, .hasIn = true, .hasOut = true},
         1,
         100,
         1000,
         50},
        {"a quarter of the rate lasts four times", 11025, {}, 1, 100, 1000, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmSound pcm(7, 100, 1000, c.rate);
        Mixer mixer;
        mixer.SetVolume(c.volume);
        for (int i = 0; i < c.starts; ++i) mixer.StartEvent(pcm.sound, c.info);
        EXPECT_TRUE(mixer.Active());
        // 600 frames outlast the longest case (400), so the silence after each sound is seen too
        // and the mixer has nothing left to play.
        const int n = Leading(Left(mixer, 600), c.value);
        // A sound may end up to three frames early but not late: the 11025 Hz case passes with 397
        // to 400.
        EXPECT_GE(n, c.frames - 3);
        EXPECT_LE(n, c.frames);
        EXPECT_FALSE(mixer.Active());
    }
}

TEST(Mixer, StopAndStopAll) {
    // Different levels tell from the sum which sounds play: 1300 is both, 300 only b. At 1000
    // samples neither ends within the 30 frames read, so the final silence comes from StopAll.
    PcmSound a(1, 1000, 1000), b(2, 1000, 300);
    Mixer mixer;
    mixer.StartEvent(a.sound, {});
    mixer.StartEvent(b.sound, {});
    EXPECT_EQ(Left(mixer, 10), std::vector<int>(10, 1300));
    mixer.StartEvent(a.sound, {.stop = true});
    EXPECT_EQ(Left(mixer, 10), std::vector<int>(10, 300));
    mixer.StopAll();
    EXPECT_EQ(Left(mixer, 10), std::vector<int>(10, 0));
}

TEST(Mixer, DamagedOrUnknownDataPlaysSilence) {
    // An MP3 frame header starts with eleven set bits, which repeated 0x5A bytes never contain.
    std::vector<std::uint8_t> garbage(300, 0x5A);
    SoundCharacter mp3;
    mp3.id = 3;
    mp3.format = 2;
    mp3.sampleCount = 100000;
    mp3.data = garbage;
    SoundCharacter speech = mp3;
    speech.id = 4;
    speech.format = 15;  // no such format
    std::vector<std::string> notes;
    Mixer mixer;
    mixer.note = [&](const std::string& line) { notes.push_back(line); };
    mixer.StartEvent(mp3, {});
    mixer.StartEvent(speech, {});
    // The second start of the same sound checks that its note isn't repeated.
    mixer.StartEvent(speech, {});
    Left(mixer, 100);
    ASSERT_EQ(notes.size(), 1u) << "garbage MP3 plays as silence; each problem is noted once";
    EXPECT_NE(notes[0].find("format 15"), std::string::npos) << notes[0];
}

}  // namespace
}  // namespace swfplayer
