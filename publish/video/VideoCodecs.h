#pragma once
// The video compressors an AVI can be written with: "Uncompressed" (24-bit pictures as they
// are) and the encoders of this system's FFmpeg that stand in for the usual Windows video
// compressors, each with the frame sizes of the size table it accepts. The list is built
// once per run. Also what FFmpeg must offer for an export and, when it lacks it, the
// Debian packages that provide it.

#include <string>
#include <utility>
#include <vector>

#include "platform/Win32Types.h"

struct FrameSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// 160 x 120, 176 x 144, 320 x 240, 352 x 288, 360 x 240, 640 x 480, 720 x 480.
const std::vector<FrameSize>& VideoFrameSizes();

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
    return DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24;
}
constexpr DWORD kUncompressedHandler = MakeFourCC('D', 'I', 'B', ' ');  // 0x20424944

struct AviCodecInfo {
    bool configurable = false;
    DWORD handler = kUncompressedHandler;  // four-character code
    std::wstring name = L"Uncompressed";
    std::vector<BYTE> state;  // saved configuration; empty until configured
    std::vector<FrameSize> sizes;
    std::size_t sizeIndex = 0;
    std::string encoder;  // FFmpeg's encoder; empty for uncompressed pictures

    bool Uncompressed() const { return encoder.empty(); }
};

struct AviSettings {
    AviCodecInfo codec;
    int frameRate = 30;  // 5 to 30
    int width = 0;
    int height = 0;
};

// The compressors: "Uncompressed" first (every size, size index 4), then each stand-in whose
// encoder this FFmpeg has and which accepts at least one size; its size index is the one of
// 720 x 480 when accepted, else of 640 x 480, else 0. Built on first use.
std::vector<AviCodecInfo>& VideoCompressors();
// By handler code or (ignoring case) by name or encoder name; null when there is none.
AviCodecInfo* FindCompressor(std::vector<AviCodecInfo>& list, const std::wstring& nameOrCode);
AviCodecInfo* FindCompressor(std::vector<AviCodecInfo>& list, DWORD handler);

// FFmpeg's encoder of the compressor named (or coded) so, whether or not this FFmpeg has it;
// empty for names no compressor has.
std::string StandInEncoder(const std::wstring& nameOrCode);

// The four characters of a handler code ("DIB ").
std::wstring FourCCText(DWORD code);

// What this FFmpeg lacks for writing the format ("avi" or "wmv"; for AVI the compressor's
// encoder, empty for uncompressed): descriptions such as "the AVI muxer"; empty when all
// is there.
std::vector<std::wstring> MissingVideoSupport(const std::string& format, const std::string& encoder = {});
// The message naming what is missing and the Debian packages that provide it. Nothing is
// downloaded or installed.
std::wstring MissingVideoSupportText(const std::vector<std::wstring>& missing);
