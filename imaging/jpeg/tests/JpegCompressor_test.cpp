// The movie compressor's tables, frame kinds, padding and refusals, over a source made in
// the test.
#include <gtest/gtest.h>

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/JpegCompressor.h"

namespace {

// A source of planes filled by a function of (x, y, component).
class TestSource : public JpegImageIn {
  public:
    // Space 1 yields one plane and any other number three, which lets a test pass a space the
    // compressor does not know.
    TestSource(int space, int w, int h, std::function<BYTE(int, int, int)> f)
        : space_(space), w_(w), h_(h), f_(f) {}
    // Sets the fields that ReadRow loops over, so it has to run before the first row is asked for.
    void Start() override { colorSpace = space_, components = space_ == 1 ? 1 : 3, width = w_, height = h_; }
    // Fills one row per call, so each plane needs room for width samples. The row number passed to
    // f_ comes from a counter that just Rewind sets back; Start leaves it alone.
    void ReadRow(BYTE* const* planes) override {
        for (int c = 0; c < components; ++c)
            for (int x = 0; x < width; ++x) planes[c][x] = f_(x, row_, c);
        ++row_;
    }
    void Finish() override {}
    void Rewind() override { row_ = 0; }

  private:
    int space_, w_, h_, row_ = 0;
    std::function<BYTE(int, int, int)> f_;
};

std::vector<BYTE> Compress(JpegCompressor& c, JpegImageIn& source) {
    // Far too small for a whole stream, so each use also makes the sink grow.
    std::vector<BYTE> bytes(16);
    VectorBitstream stream(bytes);
    c.Compress(&stream, &source);
    return bytes;
}

// Decoded grey or BGR samples.
std::vector<BYTE> DecodeSamples(const std::vector<BYTE>& s, int channels) {
    IppJpegDecoder d;
    JpegImageParams p;
    d.ReadHeader(s.data(), uint32_t(s.size()), p);
    std::vector<BYTE> out(size_t(p.width) * p.height * channels);
    p.color = channels == 1 ? JC_GRAY : JC_BGR, p.channels = channels, p.step = p.width * channels,
    p.pixels = out.data();
    d.ReadData(p);
    return out;
}

}  // namespace

// The expected values fit a percentage of 200 - 2q from quality 50 up and 5000 / q below it. At 75
// that is 50 percent: 16 becomes 8, and 121 becomes 60.5, rounded to 61. At 100 it is zero, and
// entries are raised to 1. At 1 it is 5000 percent, so 16 becomes 800, and qualities 0 and -5
// count as 1. With baseline set, values stop at 255, the most an 8-bit table holds.
TEST(JpegCompressor, QualityScaling) {
    struct Case {
        int quality;
        bool baseline;
        std::vector<uint16_t> first;
        uint16_t largest;
    } cases[] = {
        {75, false, {8, 6, 6, 7, 6, 5}, 61},
        {50, false, {16, 11, 12, 14, 12, 10}, 121},
        {100, false, {1, 1, 1, 1, 1, 1}, 1},
        {1, false, {800, 550, 600, 700, 600, 500}, 6050},
        {0, false, {800, 550, 600, 700, 600, 500}, 6050},
        {-5, false, {800, 550, 600, 700, 600, 500}, 6050},
        {1, true, {255, 255, 255, 255, 255, 255}, 255},
    };
    for (const auto& c : cases) {
        JpegCompressor compressor(c.quality, c.baseline);
        const uint16_t* t = compressor.QuantTable(0);
        EXPECT_EQ(std::vector<uint16_t>(t, t + 6), c.first) << c.quality;
        EXPECT_EQ(*std::max_element(t, t + 64), c.largest) << c.quality;
    }
}

TEST(JpegCompressor, PaddingRepeatsTheLastColumnAndRow) {
    // 17 x 9 colour: column 16 and row 8 differ from the rest; the padding repeats them, so
    // the picture decodes without a seam at its edges.
    TestSource colour(2, 17, 9,
                      [](int x, int y, int c) { return BYTE(x == 16 || y == 8 ? 200 : 40 + 20 * c); });
    JpegCompressor compressor(100, false);
    const auto stream = Compress(compressor, colour);
    const auto px = DecodeSamples(stream, 3);
    // The last pixel of the last row, in the corner where the padding begins on both sides.
    EXPECT_NEAR(px[(8 * 17 + 16) * 3], 200, 6);
    // The + 2 picks red from a blue-first pixel, which is component 0 of the source and therefore
    // 40.
    EXPECT_NEAR(px[(4 * 17 + 3) * 3 + 2], 40, 6);

    // The largest sample is 9 * 20 + 9 = 189, so the ramp never wraps in a byte. Ten columns and
    // rows leave the second block in each direction partly filled.
    TestSource grey(1, 10, 10, [](int x, int y, int) { return BYTE(x * 20 + y); });
    JpegCompressor greyCompressor(90, false);
    const auto g = DecodeSamples(Compress(greyCompressor, grey), 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_NEAR(g[size_t(y * 10 + x)], x * 20 + y, 4);
}

TEST(JpegCompressor, Refusals) {
    JpegCompressor compressor(75, false);
    struct Case {
        int space, width;
        const char* message;
    } cases[] = {{5, 8, "Unsupported color conversion request"},
                 {2, 70000, "Maximum image dimension for JFIF is 65535 pixels"}};
    // One compressor serves both cases and the null source after them, so a refusal must leave it
    // usable.
    for (const auto& c : cases) {
        TestSource source(c.space, c.width, 1, [](int, int, int) { return BYTE(0); });
        try {
            Compress(compressor, source);
            ADD_FAILURE() << c.message;
        } catch (const JpegException& e) {
            EXPECT_STREQ(e.GetMessage(), c.message);
        }
    }
    // A null source writes nothing.
    std::vector<BYTE> bytes(16);
    VectorBitstream stream(bytes);
    compressor.Compress(&stream, nullptr);
    // Total leaves out bytes still in the open window, so both numbers are needed to show that
    // nothing was written.
    EXPECT_EQ(stream.Total() + stream.WindowFill(), 0);
}
