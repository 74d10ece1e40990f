// Video export against the real peers: ffprobe counts frames and reads the streams, ffmpeg
// decodes the pictures and the sound; our own player draws the frames to compare with.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/tests/PeerTools.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "platform/swfplayer/FlashControl.h"
#include "publish/video/AviExport.h"
#include "publish/video/FrameCapture.h"
#include "publish/video/VideoExport.h"
#include "support/PathName.h"

namespace {

namespace fs = std::filesystem;

// Records what an export shows; cancels at a step of the export's own progress.
class RecordingObserver : public BuildObserver {
  public:
    // Each call opens a new entry in both vectors, so index 0 belongs to the movie build and index
    // 1 to the export that follows. StepProgress counts into the last entry, which means a
    // BeginProgress must come before the first step.
    void BeginProgress(unsigned steps) override {
        progressSteps.push_back(steps);
        stepsDone.push_back(0);
    }
    bool StepProgress() override {
        ++stepsDone.back();
        // True asks the caller to cancel. The size check holds the cancel back until the second
        // progress run, so the build's own steps cannot trigger it. With cancelAtExportStep = 3
        // the third export step answers true; with 0 no step does.
        return cancelAtExportStep > 0 && progressSteps.size() == 2 && stepsDone.back() >= cancelAtExportStep;
    }
    void SetStatusText(int pane, const std::wstring& text) override {
        // Texts for other panes are dropped, so status0.back() is the last text shown in pane 0.
        if (pane == 0) status0.push_back(text);
    }
    void ShowMessage(const std::wstring& text) override {
        messages.push_back(text);
        std::fprintf(stderr, "message: %ls\n", text.c_str());
    }
    void ShowError(const std::wstring& heading, const verbose_exception& e) override {
        messages.push_back(heading);
        std::fprintf(stderr, "%ls: %s\n", heading.c_str(), e.what());
    }

    std::vector<unsigned> progressSteps;  // the build's, then the export's
    std::vector<unsigned> stepsDone;
    unsigned cancelAtExportStep = 0;
    std::vector<std::wstring> status0;
    std::vector<std::wstring> messages;
};

// With -count_frames ffprobe decodes the stream to fill nb_read_frames. The output options leave
// bare values, one per line, in ffprobe's own field order. A file without the selected stream
// gives an empty string, which the tests use to prove that there is no sound.
std::string Probe(const fs::path& file, const std::string& stream, const std::string& entries) {
    return peer::Run(peer::Tool("ffprobe") + " -v error -count_frames -select_streams " + stream +
                     " -show_entries stream=" + entries + " -of default=nw=1:nk=1 " + peer::Quote(file));
}

// The newline that ends the text adds no empty entry: "rawvideo\n640\n" gives two lines. An empty
// line in the middle is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then lies past the end
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The video's frames decoded by ffmpeg as top-down blue-green-red rows.
std::vector<BYTE> DecodeFrames(const fs::path& file) {
    // The name is fixed and -y overwrites, so each call replaces the pictures of the one before;
    // the bytes are read into memory before returning. Raw video has no headers or row padding, so
    // frame k starts at k * width * height * 3.
    const fs::path raw = peer::TempDir() / "frames.bgr";
    peer::Run(peer::Tool("ffmpeg") + " -v error -y -i " + peer::Quote(file) + " -f rawvideo -pix_fmt bgr24 " +
              peer::Quote(raw));
    std::ifstream in(raw, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Our player's drawing of movie frame k (after k + 1 steps forward) in a black picture.
QImage PlayerFrame(const fs::path& movie, int k, int width, int height, QRect view) {
    swfplayer::Player player;
    swfplayer::FlashControl control(player);
    control.SetMovie(movie.string());
    // The view size sets how large the movie is drawn and the view's corner where it lands. What
    // lies outside the view keeps the black of the fill, just as the border of an exported frame
    // must.
    player.SetViewSize(view.size());
    for (int i = 0; i <= k; ++i) control.Forward();
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    player.Render(picture, view.topLeft());
    return picture;
}

class VideoExport : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both picture colours are non-zero in each channel, so a pixel of a slide can be told
        // from the black border.
        buildtest::MakeShow(document_,
                            {scratch_.Picture("red.jpg", 320, 240, 0xC02020),
                             scratch_.Picture("blue.jpg", 320, 240, 0x2040C0)},
                            320, 240, 12, 500, L"Fade", 250);
    }
    // A two-second 440 Hz stereo tone.
    std::wstring Tone(const std::string& name, double seconds = 2.0) {
        // Samples are interleaved, left then right, so each value is stored twice. Two seconds
        // make 88,200 pairs. The amplitude of 8000 stays well inside the 16-bit range.
        std::vector<std::int16_t> samples;
        for (int i = 0; i < int(44100 * seconds); ++i) {
            const auto v = std::int16_t(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
            samples.push_back(v);
            samples.push_back(v);
        }
        const fs::path path = scratch_.Path(name);
        peer::WriteWav(path, 44100, 2, samples);
        return path.wstring();
    }
    AviSettings Raw(int width, int height, int rate) {
        AviSettings s;
        // The first compressor is the uncompressed one, so frames can be compared byte for byte. A
        // test that wants another codec replaces this field afterwards.
        s.codec = VideoCompressors().front();
        s.width = width;
        s.height = height;
        s.frameRate = rate;
        return s;
    }
    // The movie the export builds, built here the same way.
    fs::path VideoMovie(int rate) {
        const fs::path path = scratch_.Path("video.swf");
        // The build takes its settings from the document, so they are changed there and put back
        // afterwards. The check on the build is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value; it also lets the settings be restored after a failure.
        const MovieSettings saved = document_.GetShowProperties().movie;
        document_.GetShowProperties().movie.frameRate = rate;
        document_.GetShowProperties().movie.pictureCompression = 0;
        BuildObserver quiet;
        EXPECT_GT(CreateFlashMovie(document_, path.wstring(), kPublishVideo, quiet), 0u);
        document_.GetShowProperties().movie = saved;
        return path;
    }
    buildtest::Scratch scratch_;
    CTrevoltDoc document_;
};

TEST_F(VideoExport, RawAviHoldsEveryFrameAsOurPlayerDrawsItWithTheTvSafeBorder) {
    const fs::path out = scratch_.Path("show.avi");
    RecordingObserver observer;
    const MovieSettings before = document_.GetShowProperties().movie;
    ASSERT_EQ(ExportVideoAVI(document_, Raw(640, 480, 10), out.wstring(), true, observer),
              VideoResult::kComplete);
    // The movie behind the video is built at the video's rate, not the show's, and none of that
    // may remain in the show's settings.
    EXPECT_EQ(document_.GetShowProperties().movie, before);
    EXPECT_EQ(observer.status0.back(), L"Video creation complete");
    EXPECT_TRUE(std::find(observer.status0.begin(), observer.status0.end(),
                          L"Creating Video (ESC to Cancel)... 640 x 480 @   10 fps") !=
                observer.status0.end());

    // An ASSERT, because the next line reads entry 1, which exists only when the export got as far
    // as its own progress.
    ASSERT_EQ(observer.progressSteps.size(), 2u);
    const unsigned n = observer.progressSteps[1];
    EXPECT_EQ(observer.stepsDone[1], n);  // one step per frame
    const auto video = Lines(Probe(out, "v", "codec_name,width,height,r_frame_rate,nb_read_frames"));
    EXPECT_EQ(video, (std::vector<std::string>{"rawvideo", "640", "480", "10/1", std::to_string(n)}));
    EXPECT_EQ(Probe(out, "a", "codec_name"), "");  // the show has no sound track

    const std::vector<BYTE> frames = DecodeFrames(out);
    const std::size_t frameBytes = 640 * 480 * 3;
    ASSERT_EQ(frames.size(), frameBytes * n);
    const fs::path movie = VideoMovie(10);
    // The first, middle and last frames are compared, so frames that drift apart over the length
    // of the show are noticed as well.
    for (int k : {0, int(n) / 2, int(n) - 1}) {
        SCOPED_TRACE(k);
        // The border takes a twentieth of the size on each side: 640 / 20 = 32 and 480 / 20 = 24,
        // which leaves 576 x 432 for the movie.
        const QImage expected = PlayerFrame(movie, k, 640, 480, QRect(32, 24, 576, 432));
        // CopyToBottomUpBgr puts the lowest row first while ffmpeg delivers the top row first, so
        // row y is compared with row 479 - y. A row is 640 * 3 = 1920 bytes, a multiple of four,
        // so it needs no padding.
        std::vector<BYTE> bottomUp(frameBytes);
        CopyToBottomUpBgr(expected, bottomUp.data(), 640 * 3);
        const BYTE* got = frames.data() + std::size_t(k) * frameBytes;
        for (int y = 0; y < 480; ++y)
            ASSERT_EQ(0, std::memcmp(got + std::size_t(y) * 640 * 3,
                                     bottomUp.data() + std::size_t(479 - y) * 640 * 3, 640 * 3))
                << "row " << y;
        EXPECT_EQ(got[0] | got[1] | got[2], 0);  // (0, 0) black
        // Pixel (32, 24) is the first one inside the view and (320, 23) lies in the last border
        // row above it, so together they pin the upper edge to the exact row.
        const BYTE* inside = got + (std::size_t(24) * 640 + 32) * 3;
        EXPECT_NE(inside[0] | inside[1] | inside[2], 0);
        const BYTE* above = got + (std::size_t(23) * 640 + 320) * 3;
        EXPECT_EQ(above[0] | above[1] | above[2], 0);
    }
}

TEST_F(VideoExport, AviSoundKeepsInStepAtRatesThatDoNotDivideTheSampleRate) {
    ShowProperties& show = document_.GetShowProperties();
    show.soundTrack.include = true;
    SoundClip clip;
    clip.SetFile(Tone("tone.wav", 3.0), 0);
    show.soundTrack.clips.clips.push_back(clip);
    const fs::path out = scratch_.Path("sound.avi");
    RecordingObserver observer;
    ASSERT_EQ(ExportVideoAVI(document_, Raw(160, 120, 24), out.wstring(), false, observer),
              VideoResult::kComplete);
    const unsigned n = observer.progressSteps.at(1);
    EXPECT_EQ(Probe(out, "a", "codec_name,sample_rate,channels"), "pcm_s16le\n44100\n2\n");
    const fs::path pcm = peer::TempDir() / "sound.raw";
    // The s16le output is bare samples without a header, so its file size gives the sample count
    // directly.
    peer::Run(peer::Tool("ffmpeg") + " -v error -y -i " + peer::Quote(out) + " -f s16le " + peer::Quote(pcm));
    // 1,837.5 samples a frame: the halves add up instead of being dropped.
    EXPECT_EQ(fs::file_size(pcm), std::uint64_t(n) * 44100 / 24 * 4);
    // The function counts the samples from the start up to a frame, rounded down. Frame 0
    // therefore gets 1837 samples and frame 1 gets 3675 - 1837 = 1838, so the sound never falls a
    // whole sample behind.
    EXPECT_EQ(AudioSamplesBefore(1, 44100, 24), 1837u);
    EXPECT_EQ(AudioSamplesBefore(2, 44100, 24), 3675u);
}

TEST_F(VideoExport, SlideSoundsAloneGiveAnAviWithoutSound) {
    SlideRecord& slide = document_.GetSlide(0);
    // Only the slide's sound is switched on; the show's sound track is left as it was. The export
    // must still complete, but without an audio stream.
    slide.sound.include = true;
    SoundClip clip;
    clip.SetFile(Tone("slide.wav"), 0);
    slide.sound.clips.clips.push_back(clip);
    const fs::path out = scratch_.Path("slide.avi");
    RecordingObserver observer;
    ASSERT_EQ(ExportVideoAVI(document_, Raw(160, 120, 12), out.wstring(), false, observer),
              VideoResult::kComplete);
    EXPECT_EQ(Probe(out, "a", "codec_name"), "");
}

TEST_F(VideoExport, CompressedAviStaysCloseToThePlayersDrawing) {
    AviSettings settings = Raw(320, 240, 12);
    // The result points into the list passed in, so the entry is copied into the settings rather
    // than changed in place.
    AviCodecInfo* mjpeg = FindCompressor(VideoCompressors(), L"MJPG");
    ASSERT_NE(mjpeg, nullptr);
    settings.codec = *mjpeg;
    const fs::path out = scratch_.Path("mjpeg.avi");
    RecordingObserver observer;
    ASSERT_EQ(ExportVideoAVI(document_, settings, out.wstring(), false, observer), VideoResult::kComplete);
    const unsigned n = observer.progressSteps.at(1);
    EXPECT_EQ(Probe(out, "v", "codec_name,nb_read_frames"), "mjpeg\n" + std::to_string(n) + "\n");
    const std::vector<BYTE> frames = DecodeFrames(out);
    ASSERT_EQ(frames.size(), std::size_t(320) * 240 * 3 * n);
    const QImage expected = PlayerFrame(VideoMovie(12), 0, 320, 240, QRect(0, 0, 320, 240));
    // Motion JPEG is lossy, so the test takes the mean difference per colour value instead of
    // comparing bytes. The sum runs over 320 * 240 * 3 = 230,400 values and has to stay below 4
    // levels out of 255 on average. Both pictures are top-down here, so no row is flipped.
    double error = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb p = expected.pixel(x, y);
            const BYTE* q = frames.data() + (std::size_t(y) * 320 + x) * 3;
            error += std::abs(q[0] - qBlue(p)) + std::abs(q[1] - qGreen(p)) + std::abs(q[2] - qRed(p));
        }
    EXPECT_LT(error / (320.0 * 240 * 3), 4.0);
}

TEST_F(VideoExport, WindowsMediaHoldsOneFrameLessAndTheProfilesSize) {
    WMProfileManager manager(wm::WMT_VERSION_8_0);
    const WMProfile profile = manager.LoadSystemProfile(0);  // 320 x 240, 30 fps, with audio
    ShowProperties& show = document_.GetShowProperties();
    show.soundTrack.include = true;
    SoundClip clip;
    clip.SetFile(Tone("wm.wav"), 0);
    show.soundTrack.clips.clips.push_back(clip);
    const fs::path out = scratch_.Path("show.wmv");
    RecordingObserver observer;
    const MovieSettings before = show.movie;
    ASSERT_EQ(ExportVideoWMV(out.wstring(), profile, document_, false, observer), VideoResult::kComplete);
    EXPECT_EQ(show.movie, before);
    const unsigned n = observer.progressSteps.at(1);
    // The progress range is announced as n, but only n - 1 frames are written and stepped: a range
    // of 60 ends at 59. An AVI export steps through all n.
    EXPECT_EQ(observer.stepsDone.at(1), n - 1);
    // The call passes no size; 320 x 240 comes from the profile.
    EXPECT_EQ(Probe(out, "v", "width,height,nb_read_frames"), "320\n240\n" + std::to_string(n - 1) + "\n");
    EXPECT_EQ(Probe(out, "a", "codec_type"), "audio\n");
}

// A profile without video writes nothing; one without audio a silent video.
TEST_F(VideoExport, ProfilesWithoutVideoOrAudio) {
    WMProfileManager manager(wm::WMT_VERSION_8_0);
    // -1 stands for "not found". The loop keeps the last match of each kind, and the asserts after
    // it stop a -1 from being cast to a huge DWORD index.
    int audioOnly = -1, videoOnly = -1;
    for (DWORD i = 0; i < manager.GetSystemProfileCount(); ++i) {
        const WMProfile p = manager.LoadSystemProfile(i);
        bool video = false, audio = false;
        for (DWORD s = 0; s < p.GetStreamCount(); ++s) {
            wm::WM_MEDIA_TYPE type;
            p.GetStream(s).GetMediaType(type);
            // A profile can hold several streams, so the flags gather over all of them before the
            // profile is judged.
            video |= type.IsVideo();
            audio |= type.IsAudio();
        }
        if (!video) audioOnly = int(i);
        if (!audio) videoOnly = int(i);
    }
    ASSERT_GE(audioOnly, 0);
    ASSERT_GE(videoOnly, 0);
    ShowProperties& show = document_.GetShowProperties();
    show.soundTrack.include = true;
    SoundClip clip;
    clip.SetFile(Tone("profiles.wav"), 0);
    show.soundTrack.clips.clips.push_back(clip);

    const fs::path none = scratch_.Path("none.wmv");
    RecordingObserver refused;
    EXPECT_EQ(ExportVideoWMV(none.wstring(), manager.LoadSystemProfile(DWORD(audioOnly)), document_, false,
                             refused),
              VideoResult::kFailed);
    // Comparing the whole vector also proves that no second message followed.
    EXPECT_EQ(refused.messages,
              std::vector<std::wstring>{L"The Windows Media Profile does not contain a video stream!"});
    EXPECT_FALSE(fs::exists(none));

    const fs::path silent = scratch_.Path("silent.wmv");
    RecordingObserver observer;
    ASSERT_EQ(ExportVideoWMV(silent.wstring(), manager.LoadSystemProfile(DWORD(videoOnly)), document_, false,
                             observer),
              VideoResult::kComplete);
    // The sound track is still included in the show; the profile alone decides that the file has
    // no audio.
    EXPECT_EQ(Probe(silent, "a", "codec_type"), "");
    EXPECT_EQ(Probe(silent, "v", "nb_read_frames"), std::to_string(observer.progressSteps.at(1) - 1) + "\n");
}

struct CancelCase {
    const char* name;
    bool wmv;
    // GoogleTest finds this function by argument lookup and prints the case's name in failure
    // texts instead of the raw bytes of the struct.
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class VideoCancel : public VideoExport, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(VideoCancel, CancelLeavesNoFileAndKeepsAnOldOne) {
    const fs::path out = scratch_.Path(GetParam().wmv ? "old.wmv" : "old.avi");
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the export starts.
    std::ofstream(out) << "an earlier video";
    RecordingObserver observer;
    observer.cancelAtExportStep = 3;
    VideoResult result;
    if (GetParam().wmv) {
        WMProfileManager manager(wm::WMT_VERSION_8_0);
        result = ExportVideoWMV(out.wstring(), manager.LoadSystemProfile(0), document_, false, observer);
    } else {
        result = ExportVideoAVI(document_, Raw(160, 120, 12), out.wstring(), false, observer);
    }
    EXPECT_EQ(result, VideoResult::kCancelled);
    EXPECT_EQ(observer.status0.back(), L"Video creation cancelled");
    // Exactly three: the export may not report another step once the observer has asked it to
    // stop.
    EXPECT_EQ(observer.stepsDone.at(1), 3u);
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "an earlier video");
    // The search covers the whole path of each entry, so neither a leftover partial file nor the
    // scratch folder's own name may contain ".part".
    for (const auto& entry : fs::directory_iterator(out.parent_path()))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

// The last argument turns each case's name into the end of the test name. GoogleTest accepts only
// letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Formats, VideoCancel,
                         ::testing::Values(CancelCase{"avi", false}, CancelCase{"wmv", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A build the user cancels ends the export as cancelled, with the show as it was.
class CancelBuild : public RecordingObserver {
  public:
    bool StepProgress() override {
        // The base class still counts the step, but its answer is ignored: the very first step,
        // which is the build's, already asks to cancel.
        RecordingObserver::StepProgress();
        return true;
    }
};

TEST_F(VideoExport, CancelledBuildEndsCancelledWithTheShowsSettingsBack) {
    const fs::path out = scratch_.Path("never.avi");
    CancelBuild observer;
    const MovieSettings before = document_.GetShowProperties().movie;
    EXPECT_EQ(ExportVideoAVI(document_, Raw(160, 120, 12), out.wstring(), false, observer),
              VideoResult::kCancelled);
    EXPECT_EQ(document_.GetShowProperties().movie, before);
    EXPECT_EQ(observer.status0.back(), L"Video creation cancelled");
    EXPECT_FALSE(fs::exists(out));
}

// A video that cannot be written is told with where, the system's words and the step.
TEST_F(VideoExport, AVideoThatCannotBeOpenedNamesThePathTheCauseAndTheStep) {
    // The folder is never created, so opening either file fails. The last check in the loop makes
    // sure that the export did not create it along the way.
    const fs::path folder = scratch_.Path("no-such-folder");
    const std::wstring avi = (folder / "x.avi").wstring();
    const std::wstring wmv = (folder / "x.wmv").wstring();
    struct Case {
        std::wstring path;
        std::wstring message;
    };
    // The messages are compared as a whole, so a change to the wording, the line breaks or the
    // code's format has to be made here too.
    const Case cases[] = {
        {avi, L"Error opening AVI file: " + avi +
                  L"\n\nA disk error occurred while opening the file.\n"
                  L"(AVIFileOpen 8004406F: No such file or directory)"},
        {wmv, L"An error occurred configuring Windows Media\nCannot create " + wmv +
                  L": No such file or directory\n\nIn function WMWriter::BeginWriting, Code: C00D001D"},
    };
    for (const Case& c : cases) {
        RecordingObserver observer;
        VideoResult result;
        if (c.path == wmv) {
            WMProfileManager manager(wm::WMT_VERSION_8_0);
            result = ExportVideoWMV(c.path, manager.LoadSystemProfile(0), document_, false, observer);
        } else {
            result = ExportVideoAVI(document_, Raw(160, 120, 12), c.path, false, observer);
        }
        EXPECT_EQ(result, VideoResult::kFailed);
        // An ASSERT, because the next line reads entry 0; it also rules out a second message for
        // the same failure.
        ASSERT_EQ(observer.messages.size(), 1u);
        EXPECT_EQ(observer.messages[0], c.message);
        EXPECT_FALSE(fs::exists(folder));
    }
}

}  // namespace
