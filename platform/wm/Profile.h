#pragma once
// Windows Media profiles: the streams a file will hold, each with its number, bit rate
// and media type. Profiles come from the built-in system table or from profile files
// (.prx: UTF-16 XML), which are parsed here and checked before use.

#include <memory>
#include <string>
#include <vector>

#include "platform/wm/WMTypes.h"

namespace wm {

struct StreamConfig {
    WORD streamNumber = 0;
    std::wstring streamName;
    std::wstring connectionName;
    DWORD bitrate = 0;       // bits per second
    DWORD bufferWindow = 0;  // milliseconds
    WM_MEDIA_TYPE mediaType;

    GUID StreamType() const { return mediaType.majortype; }
};

struct Profile {
    DWORD version = WMT_VERSION_8_0;
    std::wstring name;
    std::wstring description;
    std::vector<StreamConfig> streams;

    // The stream with the number; null when there is none.
    const StreamConfig* FindStream(WORD number) const;
    // Throws Failure(E_INVALIDARG) when there is no stream with the number.
    void RemoveStreamByNumber(WORD number);
};

// The four-character code of a compression, "WMV2" -> 0x32564D57.
DWORD FourCCOf(const char* text);

// Parses the text of a profile file. Throws Failure(NS_E_INVALID_PROFILE) for text that is
// not a profile, and for streams whose sizes, rates or counts are out of range.
Profile ParseProfile(const std::wstring& xml);

class ProfileManager {
  public:
    // Only version 8.0 profiles are known; other versions give E_INVALIDARG.
    HRESULT SetSystemProfileVersion(DWORD version);
    DWORD GetSystemProfileCount() const;
    // Throws Failure(E_INVALIDARG) for an index past the end.
    Profile LoadSystemProfile(DWORD index) const;
    Profile LoadProfileByData(const std::wstring& xml) const { return ParseProfile(xml); }
};

}  // namespace wm
