/*
 * Checks movie sound in two ways: by reading the sound tags a FlashSlideShow emits, and by letting
 * ffprobe and ffmpeg decode a saved movie. For the second, Sine writes a 440 Hz WAV, StreamMovie
 * streams it through the show's mixer and saves the movie, and Probe and Decode report format,
 * length and loudness. StreamMovie starts the stream first, then adds the clip, then shows the
 * frames, each of which yields one sound block.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/tests/PeerTools.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/movie/MovieSoundStream.h"
#include "swf/Sound.h"

namespace {

// Blocks come in frame order, one for each frame shown, so an index here is a movie frame number.
std::vector<const swf::FTagSoundStreamBlockMP3*> Blocks(const FlashSlideShow& show) {
    std::vector<const swf::FTagSoundStreamBlockMP3*> out;
    for (const auto& t : show.Tags())
        if (auto* b = dynamic_cast<const swf::FTagSoundStreamBlockMP3*>(t.get())) out.push_back(b);
    return out;
}

std::filesystem::path Sine(const std::string& name, int rate, int channels, double seconds) {
    std::vector<std::int16_t> samples;
    const int n = int(rate * seconds);
    // Samples are interleaved, with the same value in each channel. A peak of 8000 out of 32767 is
    // a mean level near -15 dB, the reference for the volume limits below.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(std::int16_t(8000 * std::sin(2 * 3.14159265358979 * 440.0 * i / rate)));
    const auto path = peer::TempDir() / name;
    peer::WriteWav(path, std::uint32_t(rate), channels, samples);
    return path;
}

SoundClip Clip(const std::filesystem::path& path) {
    SoundClip clip;
    clip.SetFile(path.wstring(), 0.0);
    return clip;
}

// A movie of `frames` frames at `rate` fps streaming the clip (or silence).
std::filesystem::path StreamMovie(const std::string& name, int rate, int frames, int rateIndex,
                                  int bitRateIndex, bool mono, const std::filesystem::path& sound) {
    FlashSlideShow show(rate, 640 * 20, 480 * 20);
    const double perFrame = SoundSampleRate(rateIndex) / double(rate);
    // Rounding happens once, on the whole length. At 11,025 Hz and 12 fps a frame is 918.75
    // samples and 36 frames are 33,075; rounding each frame up to 919 would give 33,084.
    show.StartSoundStream(rateIndex, bitRateIndex, mono, 9, std::uint64_t(std::ceil(perFrame * frames)));
    if (!sound.empty()) show.GetStreamMixer().AddClip(Clip(sound));
    for (int i = 0; i < frames; ++i) show.ShowFrame();
    const auto path = peer::TempDir() / name;
    show.Save(path.wstring());
    return path;
}

std::string Probe(const std::filesystem::path& movie, const std::string& entries) {
    // Without wrappers the output is bare key=value lines, which the tests compare as one string,
    // final newline included.
    return peer::Run(peer::Tool("ffprobe") + " -v error -select_streams a:0 -show_entries stream=" + entries +
                     " -of default=noprint_wrappers=1 " + peer::Quote(movie));
}

// Seconds of sound ffmpeg decodes from the movie's stream, and its mean volume in dB.
std::pair<double, double> Decode(const std::filesystem::path& movie) {
    const auto wav = movie.string() + ".wav";
    peer::Run(peer::Tool("ffmpeg") + " -v error -y -i " + peer::Quote(movie) + " -vn " + peer::Quote(wav));
    // The filter's statistics go to stderr, hence the redirection; the null output discards the
    // sound itself.
    const std::string stats = peer::Run(peer::Tool("ffmpeg") + " -hide_banner -i " + peer::Quote(wav) +
                                        " -af volumedetect -f null - 2>&1");
    const std::size_t at = stats.find("mean_volume: ");
    // 13 is the length of "mean_volume: ". If that text is absent, -200 stands for silence.
    const double mean = at == std::string::npos ? -200.0 : std::stod(stats.substr(at + 13));
    return {peer::FfprobeDuration(wav), mean};
}

}  // namespace

TEST(SoundStream, BlocksCarryThePlannedFramesAndSeeks) {
    struct Case {
        int rateIndex, frameSamples;
        int frames[8], seeks[8];
    } cases[] = {
        // 30 fps at 44,100 Hz: 1,470 samples a movie frame, 1,152 a MP3 frame.
        {2, 1152, {1, 1, 2, 1, 1, 1, 2, 1}, {333, 651, 969, 135, 453, 771, 1089, 255}},
        // At 11,025 Hz (the show's default) 367.5 samples a movie frame against 576: a frame
        // whose share holds no MP3 frame gets an empty block.
        {0, 576, {1, 0, 1, 1, 0, 1, 1, 0}, {333, 0, 492, 284, 0, 443, 234, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateIndex);
        FlashSlideShow show(30, 640 * 20, 480 * 20);
        // 44,100 samples exceed what eight frames use (8 x 1,470 = 11,760 at most), so the
        // stream's end is not reached here.
        show.StartSoundStream(c.rateIndex, 4, false, 9, 44100);
        for (int i = 0; i < 8; ++i) show.ShowFrame();
        const auto blocks = Blocks(show);
        ASSERT_EQ(blocks.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(blocks[std::size_t(i)]->sampleCount, c.frames[i] * c.frameSamples) << i;
            // A seek is the frame's start minus the MP3 samples already sent, plus 333. At 44,100
            // Hz frame 2 starts at 2,940 with 2 x 1,152 sent: 636 + 333 = 969. Frame 3 starts at
            // 4,410 with 4 x 1,152 sent: -198 + 333 = 135. Empty blocks carry 0.
            EXPECT_EQ(blocks[std::size_t(i)]->seekSamples, c.seeks[i]) << i;
            EXPECT_EQ(blocks[std::size_t(i)]->size == 0, c.frames[i] == 0) << i;
        }
        EXPECT_GT(show.audioBytes, 0u);
    }
}

TEST(SoundStream, FfmpegDecodesTheStreamAtTheShowsRateForTheMoviesLength) {
    struct Case {
        int fps, rateIndex, bitRateIndex;
        bool mono;
        int hz, channels;
    };
    // Low frame rates carry many MP3 frames per block (bytes carried over between blocks).
    const Case cases[] = {
        {12, 2, 5, false, 44100, 2}, {1, 0, 1, true, 11025, 1}, {30, 1, 3, false, 22050, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const int frames = c.fps * 3;
        // The source is 44,100 Hz stereo in each case and outlasts the 3 second movie, so rate and
        // channels must be converted and the sound cut at the movie's end.
        const auto movie = StreamMovie("stream" + std::to_string(c.fps) + ".swf", c.fps, frames, c.rateIndex,
                                       c.bitRateIndex, c.mono, Sine("sine.wav", 44100, 2, 5.0));
        EXPECT_EQ(Probe(movie, "codec_name,sample_rate,channels"),
                  "codec_name=mp3\nsample_rate=" + std::to_string(c.hz) +
                      "\nchannels=" + std::to_string(c.channels) + "\n");
        const auto [seconds, mean] = Decode(movie);
        // One movie frame plus 0.03 s: about 0.06 s at 30 fps, but 1.03 s at 1 fps.
        EXPECT_NEAR(seconds, 3.0, 1.0 / c.fps + 0.03);
        EXPECT_GT(mean, -40.0);
    }
}

TEST(SoundStream, ASilentStreamSpansTheMovie) {
    // With an empty path no clip is added, so the blocks hold what the mixer gives with nothing to
    // play.
    const auto movie = StreamMovie("silent.swf", 12, 36, 0, 1, false, {});
    EXPECT_EQ(Probe(movie, "sample_rate,channels,bit_rate"),
              "sample_rate=11025\nchannels=2\nbit_rate=16000\n");
    const auto [seconds, mean] = Decode(movie);
    EXPECT_NEAR(seconds, 3.0, 1.0 / 12 + 0.03);
    EXPECT_LT(mean, -80.0);
}

TEST(SoundStream, ASoundShorterThanTheMovieIsPaddedWithSilence) {
    const auto movie = StreamMovie("short.swf", 12, 48, 1, 4, false, Sine("short.wav", 22050, 1, 1.0));
    const auto [seconds, mean] = Decode(movie);
    EXPECT_NEAR(seconds, 4.0, 1.0 / 12 + 0.03);
    // One second of tone in four lowers the mean by only about 6 dB, so -60 still tells a padded
    // sound from a lost one.
    EXPECT_GT(mean, -60.0);
}

TEST(SoundStream, EventSoundStartsOnceAndLoops) {
    FlashSlideShow show(12, 640 * 20, 480 * 20);
    AudioFileMixer mixer;
    mixer.SetFormat(PcmFormat(22050, true));
    mixer.AddClip(Clip(Sine("event.wav", 22050, 2, 1.0)));
    show.AddEventSound(mixer, 1, 3, false, 32000);
    show.ShowFrame();
    const swf::FTagDefineSoundMP3* sound = nullptr;
    const swf::FTagStartSound* start = nullptr;
    for (const auto& t : show.Tags()) {
        if (auto* s = dynamic_cast<const swf::FTagDefineSoundMP3*>(t.get())) sound = s;
        if (auto* s = dynamic_cast<const swf::FTagStartSound*>(t.get())) start = s;
    }
    ASSERT_TRUE(sound && start);
    // Counted per channel: one second of stereo is 22,050, not 44,100.
    EXPECT_EQ(sound->sampleCount, 22050u);
    // In SWF codes: MP3, 22 kHz, 16 bit, stereo. The rate code 2 differs from the show's own
    // index, where 22,050 Hz is 1.
    EXPECT_EQ(sound->formatByte, swf::SoundFormatByte(2, 2, 1, 1));
    EXPECT_EQ(sound->data[0], 0);  // seek 0
    EXPECT_EQ(sound->data[1], 0);
    EXPECT_EQ(start->soundId, sound->id);
    // This flag keeps the sound from starting again while it is already playing.
    EXPECT_EQ(start->info->syncFlags, swf::FSoundInfo::kSyncNoMultiple);
    EXPECT_TRUE(start->info->hasLoops);
    EXPECT_EQ(start->info->loopCount, 32000);
    EXPECT_EQ(show.audioBytes, sound->dataSize);
}

TEST(SoundStream, ClipsThatCannotBeOpenedAreListedAsFailedFiles) {
    FlashSlideShow show(12, 640 * 20, 480 * 20);
    show.StartSoundStream(0, 1, false, 9, 0);
    // No clip is opened here; the test reports the error by hand, and AddAudioFailedFiles has to
    // run before the list is read.
    show.AddSoundFileError(L"/no/such.mp3", L"The sound file could not be opened");
    show.AddAudioFailedFiles();
    ASSERT_EQ(show.GetFailedFiles().size(), 1u);
    EXPECT_EQ(show.GetFailedFiles()[0].GetFileName(), L"/no/such.mp3");
}
