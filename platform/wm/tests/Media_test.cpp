/*
 * Checks the reader and writer against the ffmpeg and ffprobe programs in /usr/bin, which are run
 * through a shell. The reader tests compare decoded sound with ffmpeg's own output, or open
 * missing and broken files and check the result code. The writer tests encode generated pictures
 * and sound and have ffprobe describe the file, or abandon a file before it is finished. Files
 * live in a TempDir, which is removed when the test ends.
 */
#include "platform/wm/Media.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {
// Runs a command and returns what it prints on standard output. The exit status is dropped, so
// callers notice a failed command by its empty or unusable text.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The process id keeps test programs running at the same time apart. Tests in one process share
// the name, so only one TempDir may exist at a time.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("wm_test_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// Collects 16-bit samples until the reader throws, which is how it signals the end. Any other
// failure code is recorded as a test failure and also stops the loop.
std::vector<std::int16_t> ReadAll(wm::SyncReader& reader) {
    std::vector<std::int16_t> samples;
    for (;;) {
        try {
            wm::ReadSample s = reader.GetNextSample();
            auto* p = reinterpret_cast<const std::int16_t*>(s.sample->Buffer());
            samples.insert(samples.end(), p, p + s.sample->Length() / 2);
        } catch (const wm::Failure& f) {
            EXPECT_EQ(f.code, wm::NS_E_NO_MORE_SAMPLES);
            break;
        }
    }
    return samples;
}
}  // namespace

TEST(WMSyncReader, DecodesLikeFfmpeg) {
    ASSERT_TRUE(wm::RuntimeAvailable());
    TempDir dir;
    struct Case {
        const char* name;
        const char* make;  // ffmpeg arguments making the file
        int channels;
    } cases[] = {
        {"v1.wma", "-f lavfi -i sine=f=440:d=1.5 -ac 1 -c:a wmav1 -b:a 64k", 1},
        {"v2.wma", "-f lavfi -i sine=f=330:d=2 -ac 2 -ar 22050 -c:a wmav2 -b:a 64k", 2},
        {"video_first.wma",
         "-f lavfi -i testsrc=s=64x48:d=1 -f lavfi -i sine=f=500:d=1 -map 0:v -map 1:a -c:v wmv2 -c:a wmav2",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = (dir.path / c.name).string();
        Shell("/usr/bin/ffmpeg -v error -y " + std::string(c.make) + " " + file);
        // -map 0:a leaves out the picture, and s16le has the layout of the samples ReadAll
        // gathers.
        std::string reference = Shell("/usr/bin/ffmpeg -v error -i " + file + " -map 0:a -f s16le -");
        ASSERT_FALSE(reference.empty());

        wm::SyncReader reader;
        reader.Open(std::wstring(file.begin(), file.end()));
        wm::Profile profile = reader.GetProfile();
        WORD audio = 0;
        for (const auto& s : profile.streams)
            if (s.mediaType.IsAudio() && !audio) audio = s.streamNumber;
        ASSERT_NE(audio, 0);
        WAVEFORMATEX w;
        ASSERT_TRUE(profile.FindStream(audio)->mediaType.GetWaveFormat(w));
        EXPECT_EQ(w.nChannels, c.channels);
        reader.SetStreamSelected(audio, 2);
        reader.SetReadStreamSamples(audio, false);
        std::vector<std::int16_t> ours = ReadAll(reader);
        ASSERT_EQ(ours.size() * 2, reference.size());
        auto* ref = reinterpret_cast<const std::int16_t*>(reference.data());
        // The largest difference may be 1, which leaves room for rounding on the way to 16 bits.
        int worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - ref[i]));
        EXPECT_LE(worst, 1);

        double probed =
            std::stod(Shell("/usr/bin/ffprobe -v error -show_entries format=duration -of csv=p=0 " + file));
        // GetDuration counts 100 ns units, so 1e7 of them make a second.
        EXPECT_NEAR(reader.GetDuration(0) / 1e7, probed, 0.1);
        reader.Close();
    }
}

// The result tells a missing file from one that holds no media.
TEST(WMSyncReader, MissingOrBrokenFileFailsToOpen) {
    TempDir dir;
    const auto text = dir.path / "text.wma", junk = dir.path / "junk.wma";
    std::ofstream(text) << "not a media file\n";
    {
        std::mt19937 rng(5);  // random bytes
        std::ofstream out(junk, std::ios::binary);
        for (int i = 0; i < 5000; ++i) out.put(char(rng()));
    }
    // The second path has a null inside. Its explicit length of 11 keeps the part after the null,
    // which would be lost if the literal were read as a C string.
    const struct {
        std::wstring path;
        wm::HRESULT code;
    } cases[] = {{L"/nonexistent/file.wma", wm::E_FILE_NOT_FOUND},
                 {std::wstring(L"/tmp\0/x.wma", 11), wm::E_FILE_NOT_FOUND},
                 {text.wstring(), wm::NS_E_INVALID_DATA},
                 {junk.wstring(), wm::NS_E_INVALID_DATA}};
    for (const auto& c : cases) {
        wm::SyncReader reader;
        try {
            reader.Open(c.path);
            ADD_FAILURE() << "opened";
        } catch (const wm::Failure& f) {
            EXPECT_EQ(f.code, c.code);
        }
        // A reader that failed to open has to refuse reading as well.
        EXPECT_THROW(reader.GetNextSample(), wm::Failure);
    }
}

TEST(WMWriter, WritesAsfWithVideoAndSound) {
    TempDir dir;
    std::string file = (dir.path / "out.wmv").string();
    wm::ProfileManager manager;
    wm::Profile profile = manager.LoadSystemProfile(0);  // 320 x 240 at 30 fps with sound
    wm::Writer writer;
    writer.SetProfile(profile);
    ASSERT_EQ(writer.GetInputCount(), 2u);
    DWORD videoInput = 0, audioInput = 0;
    for (DWORD i = 0; i < writer.GetInputCount(); ++i)
        (writer.GetInputProps(i).IsVideo() ? videoInput : audioInput) = i;
    writer.SetOutputFilename(std::wstring(file.begin(), file.end()));
    writer.BeginWriting();
    EXPECT_FALSE(fs::exists(file));  // written under a temporary name until the end

    const int frames = 15;
    const std::size_t frameBytes = 320 * 3 * 240;
    const std::size_t chunk = 44100;  // a quarter second of 44.1 kHz stereo
    std::int64_t audioTime = 0;
    for (int j = 0; j < frames; ++j) {
        std::int64_t t = std::int64_t(j * 10000000.0 / 30.0);
        // Sound is sent when the picture time catches up with it: at picture 0 and at picture 8,
        // where t is 2666666 and audioTime 2500000, so two chunks cover the 15 pictures.
        if (t >= audioTime) {
            wm::Sample pcm = writer.AllocateSample(chunk);
            auto* s = reinterpret_cast<std::int16_t*>(pcm->Buffer());
            for (std::size_t k = 0; k < chunk / 2; ++k) s[k] = std::int16_t(8000 * std::sin(double(k) / 20));
            pcm->SetLength(chunk);
            writer.WriteSample(audioInput, audioTime, 0, pcm);
            audioTime += 2500000;
        }
        wm::Sample picture = writer.AllocateSample(frameBytes);
        // Each picture is one flat grey, from 0 up to 224 for the last, so the value fits a byte.
        std::fill(picture->Buffer(), picture->Buffer() + frameBytes, BYTE(j * 16));
        picture->SetLength(frameBytes);
        writer.WriteSample(videoInput, t, 0, picture);
    }
    writer.EndWriting();
    ASSERT_TRUE(fs::exists(file));
    // -count_frames has ffprobe read the streams and count their frames; 15 is the number of
    // pictures written.
    std::string probe = Shell(
        "/usr/bin/ffprobe -v error -count_frames -show_entries "
        "format=format_name:stream=codec_name,width,height,sample_rate,nb_read_frames -of "
        "compact " +
        file);
    EXPECT_NE(probe.find("format_name=asf"), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_name=wmv2"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=320|height=240"), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_name=wmav2"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=15"), std::string::npos) << probe;
}

TEST(WMWriter, RefusesBadInputsAndLeavesNoFileWhenNotEnded) {
    TempDir dir;
    std::string file = (dir.path / "never.wmv").string();
    {
        wm::Writer writer;
        EXPECT_THROW(writer.BeginWriting(), wm::Failure);  // no profile
        writer.SetProfile(wm::ProfileManager().LoadSystemProfile(0));
        wm::WM_MEDIA_TYPE type = writer.GetInputProps(0);
        // Neither kind of input accepts a WMV2 subtype, so this is refused whether input 0 is
        // picture or sound.
        type.subtype = wm::WMMEDIASUBTYPE_WMV2;
        EXPECT_THROW(writer.SetInputProps(0, type), wm::Failure);
        writer.SetOutputFilename(std::wstring(file.begin(), file.end()));
        // This creates the temporary. Leaving the scope destroys the writer without EndWriting,
        // and Impl's destructor removes it.
        writer.BeginWriting();
    }
    // An empty folder shows that neither the temporary nor the final file is left.
    EXPECT_TRUE(fs::is_empty(dir.path));
}
