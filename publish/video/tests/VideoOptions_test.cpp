// The video choices: frame rates typed for AVI, the compressor and size tables, the profile
// list and its descriptions, the stored "VideoOptions", and what a missing FFmpeg part says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "publish/video/AviExport.h"
#include "publish/video/VideoOptions.h"

namespace {

namespace fs = std::filesystem;

TEST(VideoFrameRate, TextsOutsideFiveToThirtyGiveThirty) {
    // Both limits count as valid. Digits before other text are used ("12 fps" gives 12), while
    // text without a number, a negative number and one too large for an int all end at 30.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"4", 30},      {L"45", 30}, {L"24", 24},  {L"2", 30},   {L"5", 5},           {L"30", 30},
        {L"12 fps", 12}, {L"", 30},   {L"abc", 30}, {L"-12", 30}, {L"99999999999", 30}};
    for (const auto& [text, rate] : cases) EXPECT_EQ(ParseVideoFrameRate(text), rate) << text;
}

TEST(VideoCompressors, UncompressedComesFirstAndEncodersPreferTheLargestSize) {
    std::vector<AviCodecInfo>& list = VideoCompressors();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].name, L"Uncompressed");
    EXPECT_EQ(list[0].handler, 0x20424944u);
    EXPECT_EQ(list[0].sizes, VideoFrameSizes());
    // The uncompressed entry starts one place before 640 x 480, which is index 5 of the seven
    // sizes.
    EXPECT_EQ(list[0].sizeIndex, 4u);
    ASSERT_EQ(VideoFrameSizes().size(), 7u);
    EXPECT_EQ(VideoFrameSizes()[5], (FrameSize{640, 480}));
    for (std::size_t i = 1; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].encoder);
        ASSERT_FALSE(list[i].sizes.empty());
        // Only encoders whose table ends in 720 x 480 must start at their last size; for the
        // others it is enough that the table is not empty.
        if (list[i].sizes.back() == FrameSize{720, 480}) {
            EXPECT_EQ(list[i].sizeIndex, list[i].sizes.size() - 1);
        }
    }
    // A compressor can be found by encoder name, four-character code or display name. The results
    // point into the list, so equal pointers mean the same entry.
    EXPECT_NE(FindCompressor(list, L"mjpeg"), nullptr);
    EXPECT_EQ(FindCompressor(list, L"MJPG"), FindCompressor(list, L"Motion JPEG"));
    EXPECT_EQ(FindCompressor(list, L"raw"), &list[0]);
    EXPECT_EQ(FindCompressor(list, L"no such codec"), nullptr);
}

TEST(VideoProfiles, FilesComeFirstThenSystemProfilesWithVideoAndAudio) {
    // The random number keeps test runs at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("video-profiles-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    WMProfileManager manager(wm::WMT_VERSION_8_0);
    // The folder is still empty, so this list holds system profiles alone and serves as the
    // baseline for the broken file below.
    const std::vector<WMProfileDescription> systemOnly = ListVideoProfiles(manager, folder.wstring());
    for (const auto& d : systemOnly) {
        EXPECT_GE(d.systemIndex, 0);
        EXPECT_TRUE(d.HasVideoAndAudio()) << d.name;
    }
    // The no-audio and audio-only system profiles are left out.
    EXPECT_LT(systemOnly.size(), std::size_t(manager.GetSystemProfileCount()));
    const WMProfileDescription lan = DescribeProfile(manager.LoadSystemProfile(0));
    EXPECT_NE(lan.video.find(L"320 x 240, 30.00 fps"), std::wstring::npos) << lan.video;
    EXPECT_NE(lan.audio.find(L" Kbps, "), std::wstring::npos);
    std::ofstream(folder / "broken.prx") << "not a profile";
    // A file that cannot be read as a profile is skipped without an error, so the count stays the
    // same.
    EXPECT_EQ(ListVideoProfiles(manager, folder.wstring()).size(), systemOnly.size());
    EXPECT_EQ(FindProfile(systemOnly, systemOnly.back().name), int(systemOnly.size()) - 1);
    EXPECT_EQ(FindProfile(systemOnly, L"nothing of that name"), -1);
    fs::remove_all(folder);
}

TEST(VideoOptionsStore, ValuesComeBackAndMissingOnesKeepTheirDefaults) {
    const fs::path home =
        fs::temp_directory_path() / ("video-settings-" + std::to_string(std::random_device()()));
    fs::create_directories(home);
    // The settings go to the temporary folder from here on. This has to come before the first
    // Load, which must find nothing stored and so show the defaults.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const std::wstring key = L"Software\\Quorvane\\Trevolt Video Test";
    VideoOptions defaults;
    defaults.Load(key);
    EXPECT_EQ(defaults.aviVideoCodec, kUncompressedHandler);
    EXPECT_EQ(defaults.aviFrameRate, L"30");
    EXPECT_EQ(defaults.format, 0u);

    VideoOptions chosen;
    // The codec, frame rate and format differ from the defaults checked above, so a field that
    // Save or Load leaves out is noticed.
    chosen.wmProfile = L"Some profile";
    chosen.aviVideoCodec = MakeFourCC('M', 'J', 'P', 'G');
    chosen.aviVideoCodecState = {1, 2, 3};
    chosen.aviSize = 2;
    chosen.aviFrameRate = L"24";
    chosen.format = 1;
    chosen.titleSafe = true;
    ASSERT_TRUE(chosen.Save(key));
    VideoOptions read;
    read.Load(key);
    EXPECT_EQ(read.wmProfile, chosen.wmProfile);
    EXPECT_EQ(read.aviVideoCodec, chosen.aviVideoCodec);
    EXPECT_EQ(read.aviVideoCodecState, chosen.aviVideoCodecState);
    EXPECT_EQ(read.aviSize, 2u);
    EXPECT_EQ(read.aviFrameRate, L"24");
    EXPECT_EQ(read.format, 1u);
    EXPECT_TRUE(read.titleSafe);

    // A copy, because ChooseCompressor writes the stored size into the entry it returns and the
    // shared list should keep its presets for other tests.
    std::vector<AviCodecInfo> list = VideoCompressors();
    AviCodecInfo& mjpeg = ChooseCompressor(list, read);
    EXPECT_EQ(mjpeg.handler, read.aviVideoCodec);
    EXPECT_EQ(mjpeg.sizeIndex, 2u);
    read.aviSize = 99;  // stored when the compressor took more sizes
    // An index past the end of the size table falls back to the first size, not to the nearest
    // valid one.
    EXPECT_EQ(ChooseCompressor(list, read).sizeIndex, 0u);
    read.aviVideoCodec = MakeFourCC('n', 'o', 'n', 'e');
    // An unknown handler gives the first entry, the uncompressed one; comparing addresses proves
    // that it is the list's own element.
    EXPECT_EQ(&ChooseCompressor(list, read), &list.front());
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

TEST(VideoSupport, AMissingEncoderIsNamedWithThePackagesThatProvideIt) {
    // With no encoder named, both formats must be fully supported, so the machine that runs this
    // test needs the real encoders installed.
    EXPECT_TRUE(MissingVideoSupport("avi").empty());
    EXPECT_TRUE(MissingVideoSupport("wmv").empty());
    const std::vector<std::wstring> missing = MissingVideoSupport("avi", "no-such-encoder");
    ASSERT_EQ(missing, std::vector<std::wstring>{L"the no-such-encoder video encoder"});
    const std::wstring text = MissingVideoSupportText(missing);
    EXPECT_NE(text.find(L"the no-such-encoder video encoder"), std::wstring::npos);
    // The package name carries the library's major version, so the advice has to name the matching
    // package.
    EXPECT_NE(text.find(L"libavcodec" + std::to_wstring(LIBAVCODEC_MAJOR_FOR_TEST)), std::wstring::npos)
        << text;
    EXPECT_NE(text.find(L"apt-get install"), std::wstring::npos);
}

TEST(AviErrors, TextsFollowTheTableWithFunctionAndCode) {
    // The codes have their top bit set and are negative as 32-bit integers, hence the casts. A
    // known code gives a sentence or its symbolic name, any other the general text.
    EXPECT_EQ(AviErrorText(std::int32_t(0x80044071)), L"A suitable compressor cannot be found.");
    EXPECT_EQ(AviErrorText(std::int32_t(0x8004406B)), L"AVIERR_BADSIZE");
    EXPECT_EQ(AviErrorText(0x1234), L"Unknown error");
    // The text is the prefix, the table's words, then the function and the code as eight hex
    // digits. The system's cause follows the code after a colon only when one is given.
    const AviError e{std::int32_t(0x8004406E), L"AVIStreamWrite", L"Audio\n"};
    EXPECT_EQ(e.Text(), L"Audio\nAVIERR_FILEWRITE\n(AVIStreamWrite 8004406E)");
    const AviError full{std::int32_t(0x8004406E), L"AVIStreamWrite", L"Audio\n", L"No space left on device"};
    EXPECT_EQ(full.Text(), L"Audio\nAVIERR_FILEWRITE\n(AVIStreamWrite 8004406E: No space left on device)");
}

}  // namespace
