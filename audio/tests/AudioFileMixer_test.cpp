#include "audio/AudioFileMixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/tests/PeerTools.h"

namespace {

namespace fs = std::filesystem;
const PcmFormat kStereo(44100, true);

fs::path SoxClip(const std::string& name, const std::string& synth) {
    const auto path = peer::TempDir() / (name + ".wav");
    peer::Run(peer::Tool("sox") + " -D -n -r 44100 -c 2 -b 16 " + peer::Quote(path) + " " + synth);
    return path;
}

SoundClip Clip(const fs::path& file, double start, double in, double out) {
    SoundClip c;
    c.file = file.wstring();
    c.start = start;
    c.inPoint = in;
    c.outPoint = out;
    return c;
}

// Reads the mixer to its output sample count in blocks of 1/10 s.
std::vector<std::int16_t> Mix(AudioFileMixer& m) {
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> block(4410 * 2);
    std::size_t left = std::size_t(m.GetOutputSampleCount()) * 2;
    while (left) {
        const std::size_t n = std::min(left, block.size());
        EXPECT_EQ(m.Read(block.data(), n * 2), n * 2);
        all.insert(all.end(), block.begin(), block.begin() + std::ptrdiff_t(n));
        left -= n;
    }
    return all;
}

// sox -m at unity volume for each input; each input is "file effects".
std::vector<std::int16_t> SoxMix(const std::vector<std::pair<fs::path, std::string>>& inputs) {
    std::string command = peer::Tool("sox") + " -D -m";
    for (const auto& [file, effects] : inputs)
        command += " -v 1 \"|" + peer::Tool("sox") + " -D " + file.string() + " -p " + effects + "\"";
    const auto out = peer::TempDir() / "soxmix.raw";
    peer::Run(command + " -t raw -e signed -b 16 -L " + peer::Quote(out) + " 2>/dev/null");
    return peer::ReadRaw16(out);
}

void ExpectWithin2Lsb(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& sox) {
    ASSERT_LE(ours.size(), sox.size());
    EXPECT_GE(ours.size() + 8, sox.size());
    int worst = 0;
    std::size_t where = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (std::abs(ours[i] - sox[i]) > worst) worst = std::abs(ours[i] - sox[i]), where = i;
    EXPECT_LE(worst, 2) << "at value " << where << " (frame " << where / 2 << ")";
}

// A nested mixer whose reads fail, standing in for a clip whose file fails mid-way.
class FailingMixer : public AudioFileMixer {
  protected:
    std::size_t ReadRaw(void*, std::size_t) override {
        throw AudioFile::Error(69, AudioFile::Error::kReadFailed);
    }
};

}  // namespace

TEST(AudioFileMixer, MatchesSoxMixWithPadsInPointsAndOutPoints) {
    const auto a = SoxClip("a", "synth 2 sine 440 sine 550 vol 0.3");
    const auto b = SoxClip("b", "synth 1.5 sine 660-1200 sine 90 vol 0.35");
    AudioFileMixer m;
    m.SetFormat(kStereo);
    SoundTrack track;
    track.clips = {Clip(a, 0.5, 0, 2), Clip(b, 1.0, 0.3, 1.2)};
    m.AddTrack(track);
    EXPECT_DOUBLE_EQ(m.GetLength(), 2.5);
    EXPECT_EQ(m.GetOutputSampleCount(), 110250u);
    const auto ours = Mix(m);
    // The second clip starts 0.3 s into its file and stops after 0.9 s.
    ExpectWithin2Lsb(ours, SoxMix({{a, "pad 0.5"}, {b, "trim 0.3 0.9 pad 1.0"}}));
}

TEST(AudioFileMixer, NestedMixerWithEnvelopeMatchesSoxFadeAndVolume) {
    const auto a = SoxClip("bed", "synth 3 sine 300 vol 0.4");
    const auto b = SoxClip("voice", "synth 1.5 sine 800 sine 1000 vol 0.4");
    AudioFileMixer top;
    top.SetFormat(kStereo);
    top.AddClip(Clip(a, 0, 0, 3));
    auto slide = std::make_unique<AudioFileMixer>();
    slide->SetFormat(kStereo);
    slide->AddClip(Clip(b, 0, 0, 1.5));
    // Fade in to half volume over 0.5 s, then hold.
    slide->OwnEnvelope().AddPoint(0, 0.0f);
    slide->OwnEnvelope().AddPoint(0.5, 0.5f);
    slide->OwnEnvelope().AddPoint(10, 0.5f);
    slide->SetEnvelope(&slide->OwnEnvelope());
    top.AddMixer(std::move(slide), 0.7, 0);
    EXPECT_DOUBLE_EQ(top.GetLength(), 3.0);
    const auto ours = Mix(top);
    ExpectWithin2Lsb(ours, SoxMix({{a, ""}, {b, "fade t 0.5 vol 0.5 pad 0.7"}}));
}

TEST(AudioFileMixer, OverlapsSaturate) {
    const auto loud = SoxClip("loud", "synth 1 square 100 vol 0.9");
    AudioFileMixer m;
    m.SetFormat(kStereo);
    m.AddClip(Clip(loud, 0, 0, 1));
    m.AddClip(Clip(loud, 0.25, 0, 1));
    const auto ours = Mix(m);
    const auto sox = SoxMix({{loud, ""}, {loud, "pad 0.25"}});
    ExpectWithin2Lsb(ours, sox);
    EXPECT_EQ(*std::max_element(ours.begin(), ours.end()), 32767);
    EXPECT_EQ(*std::min_element(ours.begin(), ours.end()), -32768);
}

TEST(AudioFileMixer, SingleClipStartsAtItsFrame) {
    // 22,050 Hz stereo, one clip starting at 2 s: silence, then the file from its first frame.
    const auto path = peer::TempDir() / "ramp.wav";
    std::vector<std::int16_t> x(2 * 22050);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::int16_t(1 + i % 1000);
    peer::WriteWav(path, 22050, 2, x);
    AudioFileMixer m;
    m.SetFormat(PcmFormat(22050, true));
    m.AddClip(Clip(path, 2.0, 0, 1.0));
    std::vector<std::int16_t> out(2 * 30000);
    ASSERT_EQ(m.Read(out.data(), out.size() * 2), out.size() * 2);
    for (std::size_t i = 0; i < 2 * 44100u - 2 * 22050u; ++i) ASSERT_EQ(out[i], 0);
    // The first block was 30,000 frames long: frames 0 to 29,999 of the timeline.
    EXPECT_EQ(out[2 * 30000 - 1], 0);  // still before 2 s
    std::vector<std::int16_t> second(2 * 30000);
    ASSERT_EQ(m.Read(second.data(), second.size() * 2), second.size() * 2);
    // Timeline frame 44,100 is the clip's first frame.
    const std::size_t at = 2 * (44100 - 30000);
    for (std::size_t i = 0; i < 2 * 1000; ++i) ASSERT_EQ(second[at + i], x[i]) << i;
}

TEST(AudioFileMixer, EmptyMixerErrorsAndNestedEnd) {
    AudioFileMixer empty;
    empty.SetFormat(kStereo);
    EXPECT_EQ(empty.GetLength(), 0.0);
    std::vector<std::int16_t> block(100, 7);
    EXPECT_EQ(empty.Read(block.data(), 200), 200u);
    EXPECT_EQ(block, std::vector<std::int16_t>(100, 0));

    // A failing clip is kept with its error and the mix goes on.
    const auto tone = SoxClip("tone", "synth 1 sine 500 vol 0.5");
    AudioFileMixer m;
    m.SetFormat(kStereo);
    m.AddClip(Clip(tone, 0, 0, 1));
    auto failing = std::make_unique<FailingMixer>();
    failing->SetFormat(kStereo);
    failing->AddClip(Clip(tone, 0, 0, 1));
    m.AddMixer(std::move(failing), 0, 0.5);
    EXPECT_EQ(m.Entries().back()->end, 0.5);
    const auto ours = Mix(m);
    EXPECT_EQ(ours, peer::SoxDecode(tone));
    std::vector<const AudioFile::Error*> errors;
    EXPECT_TRUE(m.CollectErrors(errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->code, 69);

    // A clip that fails to open is thrown and not added.
    try {
        m.AddClip(Clip(peer::TempDir() / "gone.wav", 0, 0, 1));
        FAIL();
    } catch (const AudioFile::Error& e) {
        EXPECT_EQ(e.code, 2);
        EXPECT_EQ(std::wstring(e.fileName), (peer::TempDir() / "gone.wav").wstring());
    }
    EXPECT_EQ(m.Entries().size(), 2u);
}
