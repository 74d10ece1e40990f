#pragma once
// Helpers shared by the image-file tests: running ImageMagick, pictures as RGBA bytes, and
// catching a failure's text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "support/StringConvert.h"

namespace imagetest {

inline const std::string kConvert = "/usr/bin/convert-im6.q16";

inline std::string TempPath(const std::string& name) {
    return (std::filesystem::path(::testing::TempDir()) /
            ("imagefile_" + std::to_string(getpid()) + "_" + name))
        .string();
}

inline std::vector<BYTE> RunCommand(const std::string& command) {
    std::vector<BYTE> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    BYTE buffer[65536];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
    pclose(pipe);
    return out;
}

inline bool HaveTool(const char* path) {
    return access(path, X_OK) == 0;
}

// Runs ImageMagick with the arguments; fails the test when it fails.
inline void Convert(const std::string& arguments) {
    ASSERT_TRUE(HaveTool(kConvert.c_str())) << kConvert << " missing: install imagemagick";
    ASSERT_EQ(std::system((std::string(kConvert) + " " + arguments).c_str()), 0) << arguments;
}

// ImageMagick's reading of a file as 8-bit RGBA.
inline std::vector<BYTE> ConvertToRgba(const std::string& path) {
    return RunCommand(std::string(kConvert) + " '" + path + "' -depth 8 rgba:-");
}

inline std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

inline void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The picture as red, green, blue, alpha bytes, top row first; pictures without alpha
// give 255.
inline std::vector<BYTE> ToRgba(const WinBitmap& picture) {
    std::vector<BYTE> out;
    int bits = picture.BitsPerPixel();
    const auto& palette = picture.GetPalette();
    for (int y = 0; y < picture.Height(); ++y) {
        const BYTE* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            BYTE r, g, b, a = 255;
            if (bits <= 8) {
                int index = bits == 8   ? row[x]
                            : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                        : (row[x / 8] >> (7 - x % 8)) & 1;
                r = palette[index].rgbRed, g = palette[index].rgbGreen, b = palette[index].rgbBlue;
            } else {
                const BYTE* p = row + x * (bits / 8);
                b = p[0], g = p[1], r = p[2];
                if (bits == 32) a = p[3];
            }
            out.insert(out.end(), {r, g, b, a});
        }
    }
    return out;
}

// The first difference larger than the tolerance, as text; empty when within it.
inline std::string CompareRgba(const std::vector<BYTE>& got, const std::vector<BYTE>& expected, int width,
                               int tolerance = 0) {
    if (got.size() != expected.size())
        return "sizes differ: " + std::to_string(got.size()) + " vs " + std::to_string(expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::abs(int(got[i]) - int(expected[i])) > tolerance) {
            std::size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % width) + "," + std::to_string(pixel / width) +
                   ") channel " + std::to_string(i % 4) + ": " + std::to_string(got[i]) + " vs " +
                   std::to_string(expected[i]);
        }
    }
    return "";
}

// The message of the exception the action throws; empty when it throws none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Little-endian byte writers for hand-made fixtures.
inline void Put16(std::vector<BYTE>& v, unsigned x) {
    v.push_back(BYTE(x)), v.push_back(BYTE(x >> 8));
}
inline void Put32(std::vector<BYTE>& v, unsigned x) {
    Put16(v, x & 0xFFFF), Put16(v, x >> 16);
}

}  // namespace imagetest
