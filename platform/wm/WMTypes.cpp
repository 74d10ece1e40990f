/*
 * Converts GUIDs to and from their brace-and-dash text and moves wave and video headers in and out
 * of a media type's raw format bytes. The GUID constants are built from text by MakeGuid, which
 * relies on GUID::Parse. Each setter copies its record into format and sets formattype to match.
 * The getters look only at the size of format, so the caller has to know from the major type which
 * record is there.
 */
#include "platform/wm/WMTypes.h"

#include <cstdio>
#include <cstring>
#include <cwctype>

namespace wm {

bool GUID::operator==(const GUID& other) const {
    return Data1 == other.Data1 && Data2 == other.Data2 && Data3 == other.Data3 &&
           std::memcmp(Data4, other.Data4, sizeof Data4) == 0;
}

bool GUID::Parse(const std::wstring& text, GUID& out) {
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}') return false;
    // The 38 characters are 32 digits, four dashes and two braces, so pos stays inside text for
    // every group.
    const int groups[] = {8, 4, 4, 4, 12};
    std::size_t pos = 1;
    std::uint64_t values[5] = {};
    for (int g = 0; g < 5; ++g) {
        for (int i = 0; i < groups[g]; ++i, ++pos) {
            wchar_t c = text[pos];
            if (!std::iswxdigit(wint_t(c))) return false;
            int digit = c <= L'9' ? c - L'0' : (std::towlower(wint_t(c)) - L'a' + 10);
            values[g] = values[g] * 16 + std::uint64_t(digit);
        }
        if (g < 4 && text[pos++] != L'-') return false;
    }
    // out is written only from here on, so text that fails to parse leaves it as it was; MakeGuid
    // then returns the all-zero default.
    out.Data1 = DWORD(values[0]);
    out.Data2 = WORD(values[1]);
    out.Data3 = WORD(values[2]);
    out.Data4[0] = BYTE(values[3] >> 8);
    out.Data4[1] = BYTE(values[3]);
    // The last group is stored high byte first: 00AA00389B71 shifted by 40, 32, 24, 16, 8 and 0
    // gives 00, AA, 00, 38, 9B, 71.
    for (int i = 0; i < 6; ++i) out.Data4[2 + i] = BYTE(values[4] >> (8 * (5 - i)));
    return true;
}

std::wstring GUID::ToString() const {
    wchar_t buffer[40];
    std::swprintf(buffer, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(Data1),
                  unsigned(Data2), unsigned(Data3), Data4[0], Data4[1], Data4[2], Data4[3], Data4[4],
                  Data4[5], Data4[6], Data4[7]);
    return buffer;
}

GUID MakeGuid(const wchar_t* text) {
    GUID g;
    GUID::Parse(text, g);
    return g;
}

const GUID WMMEDIATYPE_Audio = MakeGuid(L"{73647561-0000-0010-8000-00AA00389B71}");
const GUID WMMEDIATYPE_Video = MakeGuid(L"{73646976-0000-0010-8000-00AA00389B71}");
const GUID WMMEDIASUBTYPE_PCM = MakeGuid(L"{00000001-0000-0010-8000-00AA00389B71}");
const GUID WMMEDIASUBTYPE_RGB24 = MakeGuid(L"{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
const GUID WMMEDIASUBTYPE_WMV2 = MakeGuid(L"{32564D57-0000-0010-8000-00AA00389B71}");
const GUID WMMEDIASUBTYPE_WMAudioV8 = MakeGuid(L"{00000161-0000-0010-8000-00AA00389B71}");
const GUID WMMEDIASUBTYPE_WMAudioV2 = MakeGuid(L"{00000160-0000-0010-8000-00AA00389B71}");
const GUID WMFORMAT_VideoInfo = MakeGuid(L"{05589F80-C356-11CE-BF01-00AA0055595A}");
const GUID WMFORMAT_WaveFormatEx = MakeGuid(L"{05589F81-C356-11CE-BF01-00AA0055595A}");

bool WM_MEDIA_TYPE::GetWaveFormat(WAVEFORMATEX& out) const {
    // The first 16 bytes end just before cbSize. A block that short is accepted, and clearing out
    // first makes its cbSize 0.
    if (format.size() < 16) return false;
    out = WAVEFORMATEX{};
    std::memcpy(&out, format.data(), std::min(format.size(), sizeof out));
    return true;
}

bool WM_MEDIA_TYPE::GetVideoInfo(VIDEOINFOHEADER& out) const {
    if (format.size() < sizeof out) return false;
    std::memcpy(&out, format.data(), sizeof out);
    return true;
}

void WM_MEDIA_TYPE::SetWaveFormat(const WAVEFORMATEX& wave, const std::vector<BYTE>& extra) {
    WAVEFORMATEX w = wave;
    // cbSize follows extra, whatever the caller put in wave: ten extra bytes give 10.
    w.cbSize = WORD(extra.size());
    format.resize(sizeof w + extra.size());
    std::memcpy(format.data(), &w, sizeof w);
    if (!extra.empty()) std::memcpy(format.data() + sizeof w, extra.data(), extra.size());
    formattype = WMFORMAT_WaveFormatEx;
}

void WM_MEDIA_TYPE::SetVideoInfo(const VIDEOINFOHEADER& video) {
    format.resize(sizeof video);
    std::memcpy(format.data(), &video, sizeof video);
    formattype = WMFORMAT_VideoInfo;
}

}  // namespace wm
