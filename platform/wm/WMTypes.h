#pragma once
// The records the Windows Media runtime exchanges: GUIDs, media types with their format
// blocks (WAVEFORMATEX, VIDEOINFOHEADER) and the result codes callers test for.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acm/WaveFormat.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/Win32Types.h"

namespace wm {

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFF);
constexpr HRESULT NS_E_PROTECTED_CONTENT = HRESULT(0xC00D0BBD);
constexpr HRESULT NS_E_NO_MORE_SAMPLES = HRESULT(0xC00D0BCF);
constexpr HRESULT NS_E_INVALID_INPUT_FORMAT = HRESULT(0xC00D0BB8);
constexpr HRESULT NS_E_INVALID_PROFILE = HRESULT(0xC00D0BC6);
constexpr HRESULT NS_E_FILE_OPEN_FAILED = HRESULT(0xC00D001D);
constexpr HRESULT NS_E_INVALID_REQUEST = HRESULT(0xC00D002B);
constexpr HRESULT NS_E_INVALID_DATA = HRESULT(0xC00D002F);
// System errors as results (HRESULT_FROM_WIN32).
constexpr HRESULT E_FILE_NOT_FOUND = HRESULT(0x80070002);
constexpr HRESULT E_ACCESSDENIED = HRESULT(0x80070005);
// ERROR_BAD_FILE_TYPE: a name that leads to a folder, a FIFO or a device.
constexpr HRESULT E_BAD_FILE_TYPE = HRESULT(0x800700DE);

// A failed runtime call; detail says what failed and where in the system's words, when
// the cause is the system's (a file that cannot be created or written).
struct Failure {
    HRESULT code;
    std::string detail = {};
};

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};

    bool operator==(const GUID& other) const;
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; false for anything else.
    static bool Parse(const std::wstring& text, GUID& out);
    std::wstring ToString() const;
};

GUID MakeGuid(const wchar_t* text);  // for the constants below

extern const GUID WMMEDIATYPE_Audio;
extern const GUID WMMEDIATYPE_Video;
extern const GUID WMMEDIASUBTYPE_PCM;
extern const GUID WMMEDIASUBTYPE_RGB24;
extern const GUID WMMEDIASUBTYPE_WMV2;
extern const GUID WMMEDIASUBTYPE_WMAudioV8;  // WMA version 2 (format tag 0x161)
extern const GUID WMMEDIASUBTYPE_WMAudioV2;  // WMA version 1 (format tag 0x160)
extern const GUID WMFORMAT_VideoInfo;
extern const GUID WMFORMAT_WaveFormatEx;

#pragma pack(push, 1)
struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    std::int64_t AvgTimePerFrame = 0;  // 100-ns units
    BITMAPINFOHEADER bmiHeader;
};
#pragma pack(pop)
static_assert(sizeof(VIDEOINFOHEADER) == 88);

// A media type with its format block.
struct WM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    bool bFixedSizeSamples = false;
    bool bTemporalCompression = false;
    ULONG lSampleSize = 0;
    GUID formattype;
    std::vector<BYTE> format;  // WAVEFORMATEX (and extra bytes) or VIDEOINFOHEADER

    bool IsAudio() const { return majortype == WMMEDIATYPE_Audio; }
    bool IsVideo() const { return majortype == WMMEDIATYPE_Video; }
    // The format block read as a record; false when it is too short.
    bool GetWaveFormat(WAVEFORMATEX& out) const;
    bool GetVideoInfo(VIDEOINFOHEADER& out) const;
    void SetWaveFormat(const WAVEFORMATEX& wave, const std::vector<BYTE>& extra = {});
    void SetVideoInfo(const VIDEOINFOHEADER& video);
};

constexpr DWORD WMT_VERSION_8_0 = 0x00080000;

}  // namespace wm
