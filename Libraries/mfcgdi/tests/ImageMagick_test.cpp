// Turning, mirroring and resizing compared with ImageMagick on the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/tests/TestPictures.h"

namespace fs = std::filesystem;

namespace {

const char* const kConvert = "/usr/bin/convert-im6.q16";  // Debian package imagemagick

// Gives each test a temporary directory of its own and Convert, which sends a picture through the
// external program and back. A fatal failure in SetUp skips the test body, but TearDown still
// runs.
class ImageMagick : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kConvert))
            << kConvert << " is missing: install the Debian package imagemagick";
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/wbitmap-im-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // dir_ is still empty when SetUp stopped before making the directory; then there is
        // nothing to remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Writes the picture (8-bit grey or 24-bit) as PGM/PPM, runs convert with the options and
    // reads its answer back in the same depth.
    WinBitmap Convert(const WinBitmap& picture, const std::string& options) {
        const bool grey = picture.BitsPerPixel() == 8;
        const fs::path in = dir_ / (grey ? "in.pgm" : "in.ppm");
        const fs::path out = dir_ / (grey ? "out.pgm" : "out.ppm");
        {
            // The stream lives in a block of its own so that it is flushed and closed before
            // convert opens the file.
            std::ofstream file(in, std::ios::binary);
            file << (grey ? "P5\n" : "P6\n") << picture.Width() << " " << picture.Height() << "\n255\n";
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x) {
                    // Pixels are stored blue first while PPM wants red first, hence the reversed
                    // order here and again when reading. Going pixel by pixel also leaves out the
                    // row padding, which the file format doesn't have.
                    const BYTE* p = picture.PixelAt(x, y);
                    if (grey)
                        file.put(char(p[0]));
                    else
                        file.put(char(p[2])).put(char(p[1])).put(char(p[0]));
                }
        }
        const std::string command =
            std::string(kConvert) + " " + in.string() + " " + options + " " + out.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(out, std::ios::binary);
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        file >> magic >> width >> height >> maximum;
        // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace in
        // general would also swallow pixels whose value happens to be that of a space or line
        // feed.
        file.get();
        EXPECT_EQ(magic, grey ? "P5" : "P6");
        EXPECT_EQ(maximum, 255);
        WinBitmap result(width, height, picture.BitsPerPixel());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* p = result.PixelAt(x, y);
                if (grey) {
                    p[0] = BYTE(file.get());
                } else {
                    p[2] = BYTE(file.get());
                    p[1] = BYTE(file.get());
                    p[0] = BYTE(file.get());
                }
            }
        return result;
    }

    fs::path dir_;
};

// Smooth shading, a few hard edges and fine texture, like a photograph.
WinBitmap PhotoLike(int width, int height) {
    WinBitmap picture(width, height, 24);
    // A fixed seed gives the same picture in each run, so the measured closeness is repeatable.
    std::mt19937 random(17);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            double r = 120 + 80 * std::sin(5 * u + 2 * v) + 30 * std::cos(17 * v);
            double g = 100 + 90 * u * v + 40 * std::sin(9 * u);
            double b = 60 + 120 * v + 25 * std::cos(13 * u + 7 * v);
            // A disc centred a third across and half way down; at 400 x 300 its radius is the root
            // of 6000, about 77 pixels. Its rim is one of the hard edges.
            if ((x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) <
                width * height / 20) {
                r = 230;
                g = 200 - 40 * v;
                b = 40;
            }
            // The second hard-edged shape: a rectangle at the right, over the middle half of the
            // height, where green drops to between 30 and 50.
            if (x > width * 2 / 3 && y > height / 4 && y < height * 3 / 4) g = 30 + 20 * std::sin(3 * v);
            // One value from -4 to 4, shared by the three channels, so the grain changes
            // brightness rather than hue.
            const int grain = int(random() % 9) - 4;
            SetPixel(picture, x, y,
                     {std::clamp(int(b) + grain, 0, 255), std::clamp(int(g) + grain, 0, 255),
                      std::clamp(int(r) + grain, 0, 255)});
        }
    return picture;
}

// Peak signal-to-noise ratio in decibels over the colour bytes of two 24-bit pictures of equal
// size, without the row padding. Identical pictures give 99, as the formula would divide by zero.
// A mean squared difference of about 20.6 gives 65025 / 20.6, or 35 dB.
double Psnr(const WinBitmap& a, const WinBitmap& b) {
    double squares = 0;
    long count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < a.Width() * 3; ++i) {
            const double d = double(a.Row(y)[i]) - b.Row(y)[i];
            squares += d * d;
            ++count;
        }
    return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * count / squares);
}

}  // namespace

TEST_F(ImageMagick, TurningAndMirroringMatchExactly) {
    struct Case {
        const char* options;
        std::function<void(WinBitmap&)> ours;
    } cases[] = {
        {"-rotate 90", [](WinBitmap& p) { p.Landscape(false); }},
        {"-rotate -90", [](WinBitmap& p) { p.Landscape(true); }},
        {"-flip", [](WinBitmap& p) { p.Mirror(0); }},
        {"-flop", [](WinBitmap& p) { p.Mirror(1); }},
        {"-rotate 180", [](WinBitmap& p) { p.Rotate180(); }},
    };
    for (int bits : {8, 24}) {
        // The sides differ and neither 37 nor 22 pixels fill whole 4-byte units in these depths,
        // so swapped sides or a wrong stride would show.
        const WinBitmap picture = RandomPicture(37, 22, bits, 21);
        for (const Case& c : cases) {
            const WinBitmap expected = Convert(picture, c.options);
            // The operations work in place, so each case needs a fresh copy.
            WinBitmap ours(picture);
            c.ours(ours);
            EXPECT_TRUE(SamePixels(ours, expected)) << c.options << ", " << bits << " bits";
        }
    }
}

// Resampling leaves room for rounding, so closeness is asked for and not equality. The reference
// filter has to be the one that Resize picks for the scale factors; with another filter the
// comparison would say little.
TEST_F(ImageMagick, ResizingIsCloseToTheMatchingFilter) {
    struct Case {
        int width, height, outWidth, outHeight;
        const char* filter;
    } cases[] = {
        {90, 70, 230, 180, "Lanczos"},  // both factors above 2
        {120, 90, 170, 110, "Catrom"},  // between: cubic
        {120, 90, 90, 60, "Catrom"},
        {400, 300, 150, 100, "Box"},  // both below 0.5: supersampling
    };
    for (const Case& c : cases) {
        const WinBitmap picture = PhotoLike(c.width, c.height);
        std::ostringstream options;
        // The "!" makes convert take the size literally. Without it the aspect ratio is kept, and
        // 90 x 70 into 230 x 180 would come out 179 high.
        options << "-filter " << c.filter << " -resize " << c.outWidth << "x" << c.outHeight << "!";
        const WinBitmap expected = Convert(picture, options.str());
        WinBitmap ours(c.outWidth, c.outHeight, 24);
        WinBitmap source(picture);
        source.Resize(ours);
        const double psnr = Psnr(ours, expected);
        EXPECT_GE(psnr, 35.0) << c.filter << " " << c.width << "x" << c.height << " -> " << c.outWidth << "x"
                              << c.outHeight;
        // Puts the value in the test report even when the case passes. The output width in the key
        // keeps the two Catrom cases apart.
        RecordProperty(std::string(c.filter) + "_" + std::to_string(c.outWidth), std::to_string(psnr));
    }
}
