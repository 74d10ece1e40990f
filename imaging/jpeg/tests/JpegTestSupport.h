/*
 * Supplies the codec tests with repeatable input pictures, a way to hand pixels to command-line
 * tools and back, and numbers for how far two pictures differ. A typical test builds a Scratch,
 * writes a picture with WritePnm, runs a tool through Shell, reads the output with ReadPnm and
 * judges it with Psnr. Picture is the form shared by these steps, one byte a sample.
 */
#pragma once
// Pictures made in the tests, PNM files for the peer tools (libjpeg-turbo's cjpeg/djpeg,
// ImageMagick) and a scratch folder per test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace jpegtest {

constexpr const char* kCjpeg = "/usr/bin/cjpeg";
constexpr const char* kDjpeg = "/usr/bin/djpeg";
constexpr const char* kConvert = "/usr/bin/convert-im6.q16";

// Interleaved pixels, top row first.
struct Picture {
    int width = 0, height = 0, channels = 0;
    std::vector<BYTE> pixels;
    // The index is not checked. With width 4 and 3 channels, at(2, 1, 1) is byte (1 * 4 + 2) * 3 +
    // 1 = 19; y is widened first so that large pictures do not overflow int.
    BYTE& at(int x, int y, int c) { return pixels[(size_t(y) * width + x) * channels + c]; }
    BYTE at(int x, int y, int c) const { return pixels[(size_t(y) * width + x) * channels + c]; }
};

// A photo-like RGB picture: smooth gradients, soft discs and a little texture.
inline Picture MakePhoto(int w, int h, int channels = 3, unsigned seed = 1) {
    Picture p{w, h, channels, std::vector<BYTE>(size_t(w) * h * channels)};
    // Unsigned arithmetic wraps by definition, so a seed gives the same noise on every run.
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            // Bits 16 to 18 give 0 to 7, hence noise from -3.5 to 3.5. The low bits of such a
            // generator repeat after a few steps and would show as a pattern.
            const double noise = double((state >> 16) & 7) - 3.5;
            const double fx = double(x) / w, fy = double(y) / h;
            const double disc = std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 18);
            // Four values are worked out, so channels must not exceed 4. A single channel uses the
            // mean of the first two.
            double v[4] = {40 + 170 * fx + 40 * disc, 60 + 120 * fy + 60 * std::sin(fx * 6),
                           200 - 150 * disc * fy, 120 + 80 * std::cos(fy * 5)};
            for (int c = 0; c < channels; ++c) {
                const double s = (channels == 1 ? (v[0] + v[1]) / 2 : v[c]) + noise;
                // The clamp matters at the dark end: in the top row near fx = 0.785 the second
                // value is about 0, and noise of -3.5 would round to -4 and wrap to 252.
                p.at(x, y, c) = BYTE(std::lround(std::fmin(255, std::fmax(0, s))));
            }
        }
    return p;
}

class Scratch {
  public:
    // Needs a running test, since the folder is named after it. The process id keeps parallel runs
    // apart, but two Scratch objects alive in one test share a folder, which the first one
    // destroyed removes.
    Scratch() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            std::filesystem::temp_directory_path() / ("jpegtest-" + std::string(info->test_suite_name()) +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    std::string operator()(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

// Returns void because ASSERT_TRUE requires it. A missing tool counts as a failure, not as a
// skipped test.
inline void RequireTool(const char* path) {
    ASSERT_TRUE(std::filesystem::exists(path))
        << path << " is missing: install the packages of scripts/deps/imaging.txt";
}

// Gives the status of std::system, where 0 means that the command succeeded; the tool's error text
// is discarded.
inline int Shell(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
}

// A file that cannot be opened gives an empty vector, not an exception.
inline std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

inline void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WritePnm(const std::string& path, const Picture& p) {
    std::ofstream f(path, std::ios::binary);
    f << (p.channels == 1 ? "P5" : "P6") << "\n" << p.width << " " << p.height << "\n255\n";
    f.write(reinterpret_cast<const char*>(p.pixels.data()), std::streamsize(p.pixels.size()));
}

inline Picture ReadPnm(const std::string& path) {
    const auto bytes = ReadFile(path);
    Picture p;
    size_t pos = 0;
    // Leaves pos on the whitespace that ended the token, which the step over the header's end
    // relies on.
    auto token = [&]() {
        while (pos < bytes.size() && std::isspace(bytes[pos])) ++pos;
        std::string t;
        while (pos < bytes.size() && !std::isspace(bytes[pos])) t += char(bytes[pos++]);
        return t;
    };
    const std::string magic = token();
    if (magic != "P5" && magic != "P6") return p;
    p.channels = magic == "P5" ? 1 : 3;
    p.width = std::stoi(token());
    p.height = std::stoi(token());
    // The maximum value is read past and not used: samples are taken as single bytes.
    token();
    // Exactly one whitespace byte ends the header. Skipping more would swallow first samples that
    // happen to be 10 or 32.
    ++pos;
    p.pixels.assign(bytes.begin() + long(pos), bytes.end());
    // Short data are padded with zeros and surplus bytes dropped, so at() stays in range for the
    // stated size.
    p.pixels.resize(size_t(p.width) * p.height * p.channels);
    return p;
}

// Largest difference per sample over the area both pictures cover.
inline int MaxDifference(const Picture& a, const Picture& b) {
    int worst = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x)
            for (int c = 0; c < std::min(a.channels, b.channels); ++c)
                worst = std::max(worst, std::abs(int(a.at(x, y, c)) - int(b.at(x, y, c))));
    return worst;
}

// Peak signal-to-noise ratio in decibels: 255 squared over the mean squared error. If every sample
// is off by 2, the mean is 4 and the result about 42.1. Samples are paired by position in the
// array, so both pictures need the same width and channels.
inline double Psnr(const Picture& a, const Picture& b) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i, ++n) {
        const double d = double(a.pixels[i]) - b.pixels[i];
        sum += d * d;
    }
    // Equal samples would divide by zero, so they score a fixed 99.
    return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

}  // namespace jpegtest
