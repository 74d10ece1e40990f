#include "audio/wm/AFWma.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) pclose(pipe);
    return out;
}
}  // namespace

TEST(AFWma, ReadsTheFirstAudioStreamInPiecesOfAnySize) {
    fs::path dir = fs::temp_directory_path() / "afwma_test";
    fs::create_directories(dir);
    std::string file = (dir / "clip.wma").string();
    // Video first, then a stereo audio stream.
    Shell(
        "/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=s=64x48:d=1 -f lavfi -i sine=f=440:d=1 -ac 2 "
        "-map 0:v -map 1:a -c:v wmv2 -c:a wmav2 " +
        file);
    std::string reference = Shell("/usr/bin/ffmpeg -v error -i " + file + " -map 0:a -f s16le -");
    ASSERT_FALSE(reference.empty());

    AFWma wma;
    wma.OpenNative(std::wstring(file.begin(), file.end()));
    EXPECT_EQ(wma.GetSourceFormat(), PcmFormat(44100, true));
    EXPECT_NEAR(double(wma.GetSourceSampleCount()), 44100.0, 44100 * 0.1);
    std::string ours;
    std::vector<char> buffer(40000);  // several samples per read
    std::size_t n;
    while ((n = wma.Read(buffer.data(), 7777 * 4)) > 0) ours.append(buffer.data(), n);
    EXPECT_EQ(ours.size(), reference.size());
    EXPECT_EQ(wma.Read(buffer.data(), 4), 0u);
    wma.Close();
    fs::remove_all(dir);
}

TEST(AFWma, OpenFailuresAreSoundErrors) {
    AFWma wma;
    try {
        wma.OpenNative(L"/nonexistent/x.wma");
        FAIL();
    } catch (const AudioFile::Error& e) {
        EXPECT_EQ(e.code, 2);
        EXPECT_EQ(e.kind, AudioFile::Error::kOpenFailed);
    }
    fs::path dir = fs::temp_directory_path() / "afwma_test2";
    fs::create_directories(dir);
    std::string silent = (dir / "video.wma").string();
    Shell("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=s=64x48:d=1 -c:v wmv2 -f asf " + silent);
    try {
        wma.OpenNative(std::wstring(silent.begin(), silent.end()));
        FAIL();
    } catch (const AudioFile::Error& e) {
        EXPECT_EQ(e.code, 66);
    }
    // Files that are there but hold no media: "the file format is incorrect", never "the
    // file does not exist".
    std::string junk = (dir / "junk.wma").string();
    {
        std::mt19937 rng(17);
        std::ofstream out(junk, std::ios::binary);
        for (int i = 0; i < 5000; ++i) out.put(char(rng()));
    }
    std::string text = (dir / "text.wma").string();
    Shell("echo 'not a media file' > " + text);
    for (const std::string& file : {junk, text}) {
        try {
            wma.OpenNative(std::wstring(file.begin(), file.end()));
            ADD_FAILURE() << file;
        } catch (const AudioFile::Error& e) {
            EXPECT_EQ(e.code, 66) << file;
        }
    }
    fs::remove_all(dir);
}
