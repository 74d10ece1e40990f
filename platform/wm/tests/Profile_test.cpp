/*
 * Tests reading stream profiles from XML text and loading the built-in ones. One good profile,
 * kPrx, serves two tests: the first checks the values read from it, the second expects damaged
 * copies of it, and text that is no profile, to be refused. The last test covers the manager's
 * version check and the bounds of its profile index.
 */
#include "platform/wm/Profile.h"

#include <gtest/gtest.h>

namespace {
// The tests below depend on these values. codecdata has 20 hex digits, which make the 10 extra
// bytes expected in cbSize; 353 is 0x161, matching the subtype; 666667 units of 100 ns make 15
// frames a second.
const wchar_t* kPrx =
    LR"(<profile version="589824" storageformat="1" name="Test 320" description="A test profile">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream"
                inputname="Audio409" bitrate="64040" bufferwindow="3000" reliabletransport="0">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1" btemporalcompression="0" lsamplesize="2973">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="44100" nAvgBytesPerSec="8005" nBlockAlign="2973"
                    wBitsPerSample="16" codecdata="008800000F0000000000"/>
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" streamname="Video Stream"
                inputname="Video409" bitrate="250000" bufferwindow="3000">
    <videomediaprops maxkeyframespacing="80000000" quality="75"/>
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="250000" dwbiterrorrate="0" avgtimeperframe="666667">
        <rcsource left="0" top="0" right="320" bottom="240"/>
        <rctarget left="0" top="0" right="320" bottom="240"/>
        <bitmapinfoheader biwidth="320" biheight="240" biplanes="1" bibitcount="24" bicompression="WMV2"
                          bisizeimage="0" bixpelspermeter="0" biypelspermeter="0" biclrused="0" biclrimportant="0"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)";
}  // namespace

TEST(WMProfile, ReadsAProfileFile) {
    wm::Profile p = wm::ParseProfile(kPrx);
    EXPECT_EQ(p.name, L"Test 320");
    EXPECT_EQ(p.description, L"A test profile");
    ASSERT_EQ(p.streams.size(), 2u);
    const wm::StreamConfig& audio = p.streams[0];
    EXPECT_TRUE(audio.mediaType.IsAudio());
    WAVEFORMATEX w;
    ASSERT_TRUE(audio.mediaType.GetWaveFormat(w));
    EXPECT_EQ(w.nSamplesPerSec, 44100u);
    EXPECT_EQ(w.cbSize, 10);
    const wm::StreamConfig& video = p.streams[1];
    wm::VIDEOINFOHEADER v;
    ASSERT_TRUE(video.mediaType.GetVideoInfo(v));
    EXPECT_EQ(v.bmiHeader.biWidth, 320);
    EXPECT_EQ(v.AvgTimePerFrame, 666667);
    EXPECT_EQ(v.bmiHeader.biCompression, wm::FourCCOf("WMV2"));
    EXPECT_EQ(video.streamNumber, 2);
    // The argument is the stream's number, not its index: 1 is the sound, at index 0, and no
    // stream has number 7.
    p.RemoveStreamByNumber(1);
    EXPECT_EQ(p.streams.size(), 1u);
    EXPECT_THROW(p.RemoveStreamByNumber(7), wm::Failure);
}

TEST(WMProfile, DamagedFilesAreRefused) {
    std::wstring good = kPrx;
    // Damages a copy, leaving good as it is. from has to occur in kPrx: otherwise find gives npos
    // and replace throws std::out_of_range, ending the test early.
    auto replaced = [&](const std::wstring& from, const std::wstring& to) {
        std::wstring s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The broken GUID keeps its 38 characters, so only its X, which is no hex digit, makes it
    // invalid.
    const std::wstring bad[] = {
        L"",
        L"not xml at all",
        good.substr(0, good.size() / 2),                                    // cut short
        replaced(L"biwidth=\"320\"", L"biwidth=\"99999\""),                 // huge frame
        replaced(L"nChannels=\"2\"", L"nChannels=\"0\""),                   // no channels
        replaced(L"avgtimeperframe=\"666667\"", L"avgtimeperframe=\"0\""),  // no frame rate
        replaced(L"{73647561-0000", L"{7364756X-0000"),                     // broken GUID
        replaced(L"bitrate=\"64040\"", L"bitrate=\"lots\""),
    };
    // Every text must be refused with the same code; a plain return counts as a failure.
    for (const auto& text : bad) {
        try {
            wm::ParseProfile(text);
            ADD_FAILURE() << "accepted: " << text.size();
        } catch (const wm::Failure& f) {
            EXPECT_EQ(f.code, wm::NS_E_INVALID_PROFILE);
        }
    }
}

TEST(WMProfileManager, SystemProfiles) {
    wm::ProfileManager manager;
    // An unsupported version is reported by the returned code, not by an exception, unlike the bad
    // index below.
    EXPECT_EQ(manager.SetSystemProfileVersion(wm::WMT_VERSION_8_0), wm::S_OK);
    EXPECT_NE(manager.SetSystemProfileVersion(0x00070000), wm::S_OK);
    ASSERT_GT(manager.GetSystemProfileCount(), 3u);
    wm::Profile first = manager.LoadSystemProfile(0);
    EXPECT_FALSE(first.name.empty());
    EXPECT_EQ(first.streams.size(), 2u);
    // Indexes start at 0, so the count itself is the first one past the end.
    EXPECT_THROW(manager.LoadSystemProfile(manager.GetSystemProfileCount()), wm::Failure);
}
