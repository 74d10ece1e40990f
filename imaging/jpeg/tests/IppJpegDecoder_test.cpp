// The codec's decoder against libjpeg-turbo's djpeg on streams made by cjpeg and
// ImageMagick: every sampling, baseline and progressive, restart intervals, grey, RGB and
// Adobe YCCK; at full size within 3 per sample of `djpeg -dct int`, at one eighth within 2,
// at one half and one quarter 40 dB or closer to `djpeg -scale 1/2` and `1/4`.
#include <gtest/gtest.h>

#include "Libraries/ImageFile/ImageFile.h"
#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"

using namespace jpegtest;

namespace {

// Decodes to RGB (or grey for grey frames) at 1 / reduction (its size rounded up, or down
// when asked), bottom-up when asked.
Picture Decode(const std::vector<BYTE>& bytes, int reduction = 1, bool bottomUp = false,
               bool roundDown = false) {
    IppJpegDecoder decoder;
    JpegImageParams p;
    decoder.ReadHeader(bytes.data(), uint32_t(bytes.size()), p);
    Picture out;
    const int up = roundDown ? 0 : reduction - 1;
    out.width = (p.width + up) / reduction;
    out.height = (p.height + up) / reduction;
    out.channels = p.color == JC_GRAY ? 1 : 3;
    out.pixels.resize(size_t(out.width) * out.height * out.channels);
    p.width = out.width;
    p.height = out.height;
    p.channels = out.channels;
    p.color = p.color == JC_GRAY ? JC_GRAY : p.color == JC_CMYK ? JC_BGR : JC_RGB;
    const int stride = out.width * out.channels;
    p.step = bottomUp ? -stride : stride;
    p.pixels = out.pixels.data();
    EXPECT_TRUE(decoder.ReadData(p));
    if (bottomUp) {  // back to top-down for comparison
        Picture flipped = out;
        for (int y = 0; y < out.height; ++y)
            std::copy_n(out.pixels.begin() + long(y) * stride, stride,
                        flipped.pixels.begin() + long(out.height - 1 - y) * stride);
        out = flipped;
    }
    if (p.color == JC_BGR)
        for (size_t i = 0; i < out.pixels.size(); i += 3) std::swap(out.pixels[i], out.pixels[i + 2]);
    return out;
}

struct PeerCase {
    const char* name;
    const char* cjpegArgs;  // null: ImageMagick YCCK
    int width, height;
    const char* generator = nullptr;  // ImageMagick's picture instead of the made photo
};

const PeerCase kPeerCases[] = {
    {"444", "-sample 1x1", 123, 77},
    {"422", "-sample 2x1", 123, 77},
    {"440", "-sample 1x2", 123, 77},
    // Smooth chroma that changes down the rows, where the rounding of each output row shows.
    {"440 plasma", "-sample 1x2 -quality 83", 333, 217, "-seed 1 plasma:"},
    {"420", "-sample 2x2", 123, 77},
    {"420 progressive", "-sample 2x2 -progressive", 123, 77},
    {"444 progressive", "-sample 1x1 -progressive", 64, 64},
    {"422 progressive", "-sample 2x1 -progressive -quality 95", 97, 41},
    {"restart rows", "-sample 2x2 -restart 1", 130, 70},
    {"restart blocks", "-sample 1x1 -restart 3B", 61, 35},
    {"restart progressive", "-progressive -restart 2B", 61, 35},
    {"grey", "-grayscale", 100, 50},
    {"grey progressive", "-grayscale -progressive", 100, 50},
    {"rgb", "-rgb", 40, 30},
    {"optimized low quality", "-optimize -quality 30", 257, 129},
    {"ycck", nullptr, 96, 64},
    // The same stream marked as plain Adobe CMYK: both decoders take its planes as inks.
    {"cmyk", "", 96, 64},
};

std::vector<BYTE> MakeStream(const PeerCase& c, const Scratch& dir) {
    if (c.generator) {
        EXPECT_EQ(Shell(std::string(kConvert) + " -size " + std::to_string(c.width) + "x" +
                        std::to_string(c.height) + " " + c.generator + " " + dir("in.ppm")),
                  0);
    } else {
        WritePnm(dir("in.ppm"), MakePhoto(c.width, c.height));
    }
    if (c.cjpegArgs && *c.cjpegArgs == 0) {
        EXPECT_EQ(Shell(std::string(kConvert) + " " + dir("in.ppm") + " -colorspace CMYK -quality 92 " +
                        dir("a.jpg")),
                  0);
        auto bytes = ReadFile(dir("a.jpg"));
        const std::string adobe = "Adobe";
        const auto at = std::search(bytes.begin(), bytes.end(), adobe.begin(), adobe.end());
        EXPECT_NE(at, bytes.end());
        if (at != bytes.end()) at[11] = 0;  // transform 0: CMYK
        WriteFile(dir("a.jpg"), bytes);
    } else if (c.cjpegArgs) {
        EXPECT_EQ(Shell(std::string(kCjpeg) + " " + c.cjpegArgs + " -outfile " + dir("a.jpg") + " " +
                        dir("in.ppm")),
                  0);
    } else {
        EXPECT_EQ(Shell(std::string(kConvert) + " " + dir("in.ppm") + " -colorspace CMYK -quality 92 " +
                        dir("a.jpg")),
                  0);
    }
    return ReadFile(dir("a.jpg"));
}

}  // namespace

TEST(IppJpegDecoder, MatchesDjpegAcrossSamplingsAndModes) {
    RequireTool(kCjpeg);
    RequireTool(kDjpeg);
    RequireTool(kConvert);
    for (const auto& c : kPeerCases) {
        SCOPED_TRACE(c.name);
        Scratch dir;
        const auto stream = MakeStream(c, dir);
        ASSERT_FALSE(stream.empty());
        ASSERT_EQ(
            Shell(std::string(kDjpeg) + " -dct int -pnm -outfile " + dir("ref.pnm") + " " + dir("a.jpg")), 0);
        const Picture ref = ReadPnm(dir("ref.pnm"));
        for (bool bottomUp : {false, true}) {
            const Picture ours = Decode(stream, 1, bottomUp);
            ASSERT_EQ(ours.width, ref.width);
            ASSERT_EQ(ours.height, ref.height);
            ASSERT_EQ(ours.channels, ref.channels);
            EXPECT_LE(MaxDifference(ours, ref), 3);
        }
        ASSERT_EQ(Shell(std::string(kDjpeg) + " -dct int -scale 1/8 -pnm -outfile " + dir("ref8.pnm") + " " +
                        dir("a.jpg")),
                  0);
        const Picture ref8 = ReadPnm(dir("ref8.pnm"));
        const Picture ours8 = Decode(stream, 8, false, true);
        EXPECT_EQ(ours8.width, c.width / 8);
        EXPECT_EQ(ours8.height, c.height / 8);
        EXPECT_LE(MaxDifference(ours8, ref8), 2);
        EXPECT_LE(MaxDifference(Decode(stream, 8, true), ref8), 2);
        for (int reduction : {2, 4}) {
            const std::string name = dir("ref" + std::to_string(reduction) + ".pnm");
            ASSERT_EQ(Shell(std::string(kDjpeg) + " -scale 1/" + std::to_string(reduction) +
                            " -pnm -outfile " + name + " " + dir("a.jpg")),
                      0);
            const Picture ref = ReadPnm(name);
            for (bool bottomUp : {false, true}) {
                const Picture ours = Decode(stream, reduction, bottomUp);
                ASSERT_EQ(ours.width, ref.width) << reduction;
                ASSERT_EQ(ours.height, ref.height) << reduction;
                EXPECT_GE(Psnr(ours, ref), 40.0) << "1/" << reduction;
            }
        }
    }
}
