#include "audio/wm/WMWrappers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
void WriteUtf16(const fs::path& path, const std::u16string& text) {
    std::ofstream out(path, std::ios::binary);
    out.put(char(0xFF)).put(char(0xFE));
    for (char16_t u : text) out.put(char(u & 0xFF)).put(char(u >> 8));
}
}  // namespace

TEST(WMWrappers, ProfileFilesLoadAndDamagedOnesThrowWithContext) {
    ASSERT_TRUE(IsWindowsMediaAvailable());
    fs::path dir = fs::temp_directory_path() / "wmwrappers_test";
    fs::create_directories(dir);
    WriteUtf16(
        dir / "ok.prx",
        u"<profile version=\"589824\" name=\"\" description=\"d\">"
        u"<streamconfig majortype=\"{73647561-0000-0010-8000-00AA00389B71}\" streamnumber=\"1\" "
        u"bitrate=\"64000\">"
        u"<wmmediatype subtype=\"{00000161-0000-0010-8000-00AA00389B71}\"><waveformatex wFormatTag=\"353\" "
        u"nChannels=\"2\" nSamplesPerSec=\"44100\" nAvgBytesPerSec=\"8000\" nBlockAlign=\"2973\" "
        u"wBitsPerSample=\"16\"/></wmmediatype></streamconfig></profile>");
    WriteUtf16(dir / "empty.prx", u"");
    WriteUtf16(dir / "broken.prx", u"<profile><streamconfig majortype=\"nonsense\"");

    WMProfileManager manager(wm::WMT_VERSION_8_0);
    WMProfile profile = manager.LoadProfile((dir / "ok.prx").wstring());
    EXPECT_EQ(profile.GetName(), L"");  // an empty name stays empty
    ASSERT_EQ(profile.GetStreamCount(), 1u);
    EXPECT_EQ(profile.GetStream(0).GetStreamType(), wm::WMMEDIATYPE_Audio);

    struct Case {
        const char* file;
        std::int32_t code;
    } cases[] = {{"empty.prx", wm::NS_E_INVALID_PROFILE},
                 {"broken.prx", wm::NS_E_INVALID_PROFILE},
                 {"missing.prx", 0}};
    for (const auto& c : cases) {
        try {
            manager.LoadProfile((dir / c.file).wstring());
            ADD_FAILURE() << c.file;
        } catch (const WMException& e) {
            EXPECT_EQ(e.code, c.code) << c.file;
            EXPECT_EQ(e.context, "WMProfileManager::LoadProfile");
        }
    }
    try {
        manager.LoadProfile(dir.wstring());  // a folder is not a disk file
        ADD_FAILURE();
    } catch (const WMException& e) {
        EXPECT_EQ(e.code, 0);
    }
    fs::remove_all(dir);
}

TEST(WMWrappers, FailedCallsNameTheOperation) {
    WMWriter writer;
    try {
        writer.BeginWriting();
        FAIL();
    } catch (const WMException& e) {
        EXPECT_EQ(e.context, "WMWriter::BeginWriting");
        EXPECT_LT(e.code, 0);
    }
    WMSyncReader reader;
    try {
        reader.Open(L"/nonexistent.wma");
        FAIL();
    } catch (const WMException& e) {
        EXPECT_EQ(e.context, "WMSyncReader::Open");
    }
    WMSampleBuffer sample = writer.AllocateSample(16);
    EXPECT_THROW(sample.SetLength(17), WMException);
    WMSampleBuffer copy = sample;
    writer.SetProfile(WMProfileManager(wm::WMT_VERSION_8_0).LoadSystemProfile(0));
    EXPECT_THROW(writer.WriteSample(0, 0, 0, copy), WMException);  // not writing yet
    EXPECT_EQ(copy.Get(), nullptr);                                // released all the same
}
