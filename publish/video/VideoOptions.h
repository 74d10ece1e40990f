#pragma once
// The choices of the publish video dialog without its window: the Windows Media profiles
// offered (profile files of the profiles folder first, then the system profiles holding
// both video and audio), their descriptions, the frame rate typed for AVI, and the
// "VideoOptions" values kept in the program's settings.

#include <string>
#include <vector>

#include "audio/wm/WMWrappers.h"
#include "publish/video/VideoCodecs.h"

struct WMProfileDescription {
    std::wstring name;
    std::wstring description;
    int systemIndex = -1;  // -1 for a profile file
    std::wstring path;     // profile files only
    std::wstring audio;    // "%d Kbps, %d KHz"
    std::wstring video;    // "%d Kbps, %d x %d, %2.2f fps" ("Variable Kbps, ..." at bit rate 1)

    bool HasVideoAndAudio() const { return !audio.empty() && !video.empty(); }
};

WMProfileDescription DescribeProfile(const WMProfile& profile);

// Profile files ("*.prx" in the folder, in the order listed; files that fail to load or lack
// video or audio are skipped), then the system profiles with both streams.
std::vector<WMProfileDescription> ListVideoProfiles(const WMProfileManager& manager,
                                                    const std::wstring& folder);
// Loads the described profile again (from its file or the system table).
WMProfile LoadDescribedProfile(const WMProfileManager& manager, const WMProfileDescription& description);
// The last profile of that name; -1 when there is none.
int FindProfile(const std::vector<WMProfileDescription>& list, const std::wstring& name);

// The integer value of the text's leading digits; 30 when below 5 or above 30.
int ParseVideoFrameRate(const std::wstring& text);

// The "VideoOptions" values; a missing key, value or any failure to read leaves defaults.
struct VideoOptions {
    std::wstring wmProfile;  // empty: the first profile of the list
    DWORD aviVideoCodec = kUncompressedHandler;
    std::vector<BYTE> aviVideoCodecState;
    DWORD aviSize = 0;
    std::wstring aviFrameRate = L"30";
    DWORD format = 0;  // 0 Windows Media, 1 AVI
    bool titleSafe = false;

    // programKey: the program's key below HKEY_CURRENT_USER ("Software\Quorvane\...").
    void Load(const std::wstring& programKey);
    // Writes every value and deletes "CustomProfiles"; false when the settings could not
    // be written (nothing is thrown).
    bool Save(const std::wstring& programKey) const;
};

// The compressor the options name (its saved state and size index taken from them, the
// index kept within its sizes), or the first of the list when none matches.
AviCodecInfo& ChooseCompressor(std::vector<AviCodecInfo>& list, const VideoOptions& options);
