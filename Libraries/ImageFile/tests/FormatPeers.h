#pragma once
// Helpers of the TIFF, PSD, TGA and Canon raw tests: peer programs at fixed Debian paths,
// temporary files, and pictures as RGBA bytes for comparisons.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libraries/ImageFile/ExtraImageFileTypes.h"
#include "Libraries/ImageFile/WinBitmapFile.h"

namespace formats {

inline const std::string kConvert = "/usr/bin/convert-im6.q16";
inline const std::string kTiffcp = "/usr/bin/tiffcp";
inline const std::string kTiff2rgba = "/usr/bin/tiff2rgba";
inline const std::string kDcraw = "/usr/bin/dcraw";
inline const std::string kFfmpeg = "/usr/bin/ffmpeg";

inline std::string Temp(const std::string& name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / ("formats_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline void RequireTool(const std::string& path) {
    ASSERT_EQ(access(path.c_str(), X_OK), 0)
        << path << " missing: install the packages of scripts/deps/imagefiles.txt";
}

inline std::vector<BYTE> RunPeer(const std::string& command) {
    std::vector<BYTE> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    BYTE buffer[65536];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
    pclose(pipe);
    return out;
}

// Runs a peer command line; the test fails when it fails.
inline bool Shell(const std::string& command) {
    int rc = std::system((command + " 2>/dev/null").c_str());
    EXPECT_EQ(rc, 0) << command;
    return rc == 0;
}

inline std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

inline void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ImageMagick's reading as 8-bit RGBA, top row first.
inline std::vector<BYTE> MagickRgba(const std::string& path) {
    return RunPeer(kConvert + " '" + path + "' -depth 8 rgba:-");
}

// The picture as RGBA bytes, top row first (255 alpha without an alpha channel).
inline std::vector<BYTE> ToRgba(const WinBitmap& picture) {
    std::vector<BYTE> out;
    const int bits = picture.BitsPerPixel();
    const auto& palette = picture.GetPalette();
    for (int y = 0; y < picture.Height(); ++y) {
        const BYTE* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            if (bits <= 8) {
                int index = bits == 8   ? row[x]
                            : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                        : (row[x / 8] >> (7 - x % 8)) & 1;
                const RGBQUAD& q = palette[index];
                out.insert(out.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue, 255});
            } else {
                const BYTE* p = row + x * (bits / 8);
                out.insert(out.end(), {p[2], p[1], p[0], BYTE(bits == 32 ? p[3] : 255)});
            }
        }
    }
    return out;
}

// Loads a file through the registry by its extension.
inline WinBitmap Load(const std::string& path, const std::wstring& extension, CameraInfo* camera = nullptr) {
    RegisterExtraImageFileTypes();
    IFCFileStream stream(path);
    WinBitmap picture;
    LoadImageFile(picture, stream, extension, camera);
    return picture;
}

// The largest difference of two byte strings of the same length (256 when the lengths differ).
inline int MaxDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    if (a.size() != b.size() || a.empty()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// The message of the ImageFile::Exception the call throws ("" when none).
template <class F>
std::string FailureOf(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace formats
