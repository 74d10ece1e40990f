/*
 * Supplies the data behind the publish video dialog: the profiles to offer, the typed frame rate
 * and the settings kept under the current user's registry key. Profiles are loaded to be
 * described; their streams become display texts, and a missing text is what rules a profile out.
 * The description remembers a file path or a system index so that LoadDescribedProfile can load it
 * again. Stored options are read first, then ChooseCompressor applies them to an entry of the
 * compressor list it is given.
 */
#include "publish/video/VideoOptions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "support/PathName.h"
#include "support/RegKey.h"
#include "support/StringConvert.h"

namespace {

const wchar_t kVideoOptionsKey[] = L"VideoOptions";

// UTF-16LE with its terminating zero, as the frame-rate text is stored.
std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
    // Where wchar_t is wider than 16 bits, codes from 0x10000 up become a surrogate pair: 0x1F600
    // gives D83D and DE00. Bytes go low first, so the text 30 is stored as 33 00 30 00 00 00.
    std::vector<BYTE> bytes;
    auto put = [&](unsigned unit) {
        bytes.push_back(BYTE(unit));
        bytes.push_back(BYTE(unit >> 8));
    };
    for (wchar_t c : text) {
        const auto code = unsigned(c);
        if (code >= 0x10000) {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
    }
    put(0);
    return bytes;
}

std::wstring TextOfUtf16(const std::vector<BYTE>& bytes) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = unsigned(bytes[i]) | unsigned(bytes[i + 1]) << 8;
        if (unit == 0) break;
        text += wchar_t(unit);  // the frame rate is digits; surrogates are not joined
    }
    return text;
}

}  // namespace

WMProfileDescription DescribeProfile(const WMProfile& profile) {
    WMProfileDescription d;
    d.name = profile.GetName();
    d.description = profile.GetDescription();
    for (DWORD i = 0; i < profile.GetStreamCount(); ++i) {
        wm::WM_MEDIA_TYPE type;
        profile.GetStream(i).GetMediaType(type);
        wchar_t text[128];
        wm::VIDEOINFOHEADER v;
        WAVEFORMATEX w;
        if (type.IsVideo() && type.GetVideoInfo(v)) {
            const double fps = v.AvgTimePerFrame > 0 ? 10000000.0 / double(v.AvgTimePerFrame) : 0.0;
            const int height = std::abs(v.bmiHeader.biHeight);
            if (v.dwBitRate == 1)
                std::swprintf(text, 128, L"Variable Kbps, %d x %d, %2.2f fps", v.bmiHeader.biWidth, height,
                              fps);
            else
                std::swprintf(text, 128, L"%d Kbps, %d x %d, %2.2f fps", int(v.dwBitRate / 1000),
                              v.bmiHeader.biWidth, height, fps);
            d.video = text;
        } else if (type.IsAudio() && type.GetWaveFormat(w)) {
            // Dividing bytes a second by 125 gives kilobits a second: 8,000 becomes 64. Both
            // divisions drop the remainder, so 44,100 Hz shows as 44 KHz.
            std::swprintf(text, 128, L"%d Kbps, %d KHz", int(w.nAvgBytesPerSec / 125),
                          int(w.nSamplesPerSec / 1000));
            d.audio = text;
        }
    }
    return d;
}

std::vector<WMProfileDescription> ListVideoProfiles(const WMProfileManager& manager,
                                                    const std::wstring& folder) {
    std::vector<WMProfileDescription> list;
    std::error_code error;
    if (!folder.empty()) {
        // With the error code passed, a folder that cannot be opened gives an empty range instead
        // of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder), error)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (extension != ".prx" || !entry.is_regular_file(error)) continue;
            const std::wstring path = FromNativePath(entry.path().string());
            try {
                WMProfileDescription d = DescribeProfile(manager.LoadProfile(path));
                if (!d.HasVideoAndAudio()) continue;
                d.path = path;
                list.push_back(std::move(d));
            } catch (const WMException&) {
                // a profile file that does not load is not offered
            }
        }
    }
    for (DWORD i = 0; i < manager.GetSystemProfileCount(); ++i) {
        // There is no catch here, unlike for profile files: a WMException from a system profile
        // ends the listing and reaches the caller.
        WMProfileDescription d = DescribeProfile(manager.LoadSystemProfile(i));
        if (!d.HasVideoAndAudio()) continue;
        // The manager's own index, not the place in this list, since profile files and skipped
        // profiles shift the two apart.
        d.systemIndex = int(i);
        list.push_back(std::move(d));
    }
    return list;
}

WMProfile LoadDescribedProfile(const WMProfileManager& manager, const WMProfileDescription& description) {
    if (description.systemIndex >= 0) return manager.LoadSystemProfile(DWORD(description.systemIndex));
    return manager.LoadProfile(description.path);
}

int FindProfile(const std::vector<WMProfileDescription>& list, const std::wstring& name) {
    int found = -1;
    // No break, so a later match replaces an earlier one; as ListVideoProfiles puts system
    // profiles last, they win over files of the same name.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) found = int(i);
    return found;
}

int ParseVideoFrameRate(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    long value = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    // Stopping once the value reaches 1000 keeps long input from overflowing; it is out of range
    // by then. 12.5 gives 12, while 99999 stops at 9999 and gives 30, as do empty text and -15.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && value < 1000; ++i)
        value = value * 10 + (text[i] - L'0');
    if (negative) value = -value;
    return value < 5 || value > 30 ? 30 : int(value);
}

// An exception part way keeps the values already read; those not yet reached stay as they were.
void VideoOptions::Load(const std::wstring& programKey) {
    try {
        RegKey key;
        key.Open(HKEY_CURRENT_USER, programKey + L"\\" + kVideoOptionsKey);
        key.QueryString(L"WMProfile", wmProfile);
        key.QueryDWORD(L"AVIVideoCodec", aviVideoCodec);
        key.QueryBinary(L"AVIVideoCodecState", aviVideoCodecState);
        key.QueryDWORD(L"AVISize", aviSize);
        std::vector<BYTE> rate;
        if (key.QueryBinary(L"AVIFrameRate", rate)) aviFrameRate = TextOfUtf16(rate);
        key.QueryDWORD(L"Format", format);
        DWORD safe = 0;
        if (key.QueryDWORD(L"TitleSafe", safe)) titleSafe = safe != 0;
    } catch (const std::exception&) {
        // settings that cannot be read leave the defaults
    }
    if (format > 1) format = 0;
}

bool VideoOptions::Save(const std::wstring& programKey) const {
    try {
        RegKey key;
        key.Create(HKEY_CURRENT_USER, programKey + L"\\" + kVideoOptionsKey);
        // An empty profile name is not written. A false result can also come after some of the
        // values have been stored.
        if (!wmProfile.empty()) key.SetString(L"WMProfile", wmProfile);
        key.SetDWORD(L"AVIVideoCodec", aviVideoCodec);
        key.SetDWORD(L"AVISize", aviSize);
        key.SetBinary(L"AVIVideoCodecState", aviVideoCodecState);
        key.SetBinary(L"AVIFrameRate", Utf16Bytes(aviFrameRate));
        key.SetDWORD(L"Format", format);
        key.SetDWORD(L"TitleSafe", titleSafe ? 1 : 0);
        key.DeleteValue(L"CustomProfiles");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Changes the matching entry in the caller's list. The fallback leaves the first entry's state and
// size index alone and needs a list that is not empty, as VideoCompressors builds it.
AviCodecInfo& ChooseCompressor(std::vector<AviCodecInfo>& list, const VideoOptions& options) {
    AviCodecInfo* codec = FindCompressor(list, options.aviVideoCodec);
    if (!codec) return list.front();
    codec->state = options.aviVideoCodecState;
    // A stored index past the sizes the compressor accepts now takes its first size.
    codec->sizeIndex = options.aviSize < codec->sizes.size() ? options.aviSize : 0;
    return *codec;
}
