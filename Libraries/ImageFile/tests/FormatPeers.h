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
#include "Libraries/ImageFile/tests/TestSupport.h"

namespace formats {

// What the other image-file tests use too, so that both sets of helpers can be in sight at once.
using imagetest::kConvert;
using imagetest::ReadFile;
using imagetest::ToRgba;
using imagetest::WriteFile;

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

// ImageMagick's reading as 8-bit RGBA, top row first.
inline std::vector<BYTE> MagickRgba(const std::string& path) {
    return RunPeer(kConvert + " '" + path + "' -depth 8 rgba:-");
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
