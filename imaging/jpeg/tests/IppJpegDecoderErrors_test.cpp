// The decoder on streams it must refuse, damaged streams and the header's bookkeeping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Libraries/ImageFile/ImageFile.h"
#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"
#include "platform/primitives/jpeg/tests/RepeatedScans.h"
#include "platform/primitives/jpeg/JpegStandardTables.h"

using namespace jpegtest;

namespace {

std::vector<BYTE> Cjpeg(const Scratch& dir, const std::string& args, int w = 64, int h = 48,
                        int channels = 3) {
    WritePnm(dir("in.pnm"), MakePhoto(w, h, channels));
    EXPECT_EQ(Shell(std::string(kCjpeg) + " " + args + " -outfile " + dir("o.jpg") + " " + dir("in.pnm")), 0);
    return ReadFile(dir("o.jpg"));
}

// Position of the first marker `code` (the 0xFF byte).
size_t FindMarker(const std::vector<BYTE>& b, BYTE code) {
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code) return i;
    return std::string::npos;
}

// Decodes the whole picture as BGR (or grey); returns the buffer.
std::vector<BYTE> DecodeAll(const std::vector<BYTE>& bytes, JpegImageParams* header = nullptr) {
    IppJpegDecoder d;
    JpegImageParams p;
    d.ReadHeader(bytes.data(), uint32_t(bytes.size()), p);
    if (header) *header = p;
    const int channels = p.channels == 1 ? 1 : 3;
    std::vector<BYTE> pixels(size_t(p.width) * p.height * channels, 0xAA);
    p.channels = channels;
    p.color = channels == 1 ? JC_GRAY : JC_BGR;
    p.step = p.width * channels;
    p.pixels = pixels.data();
    d.ReadData(p);
    return pixels;
}

// SOI, a DQT of ones, a frame of the given type and size (components 1x1), the standard
// Huffman tables, one scan of every component and the coded bytes given, EOI.
std::vector<BYTE> HandMade(BYTE frame, int width, int height, int components,
                           const std::vector<BYTE>& coded) {
    namespace pj = primitives::jpeg;
    std::vector<BYTE> b = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    b.insert(b.end(), 64, 1);
    b.insert(b.end(), {0xFF, frame, 0, BYTE(8 + 3 * components), 8, BYTE(height >> 8), BYTE(height),
                       BYTE(width >> 8), BYTE(width), BYTE(components)});
    for (int c = 0; c < components; ++c) b.insert(b.end(), {BYTE(c + 1), 0x11, 0});
    for (const auto& [table, id] : {std::pair{&pj::kLuminanceDc, 0x00}, {&pj::kLuminanceAc, 0x10}}) {
        b.insert(b.end(), {0xFF, 0xC4, 0, BYTE(19 + table->symbolCount), BYTE(id)});
        b.insert(b.end(), table->counts, table->counts + 16);
        b.insert(b.end(), table->symbols, table->symbols + table->symbolCount);
    }
    const bool dcScan = frame == 0xC2;
    b.insert(b.end(), {0xFF, 0xDA, 0, BYTE(6 + 2 * components), BYTE(components)});
    for (int c = 0; c < components; ++c) b.insert(b.end(), {BYTE(c + 1), 0x00});
    b.insert(b.end(), {0, BYTE(dcScan ? 0 : 63), 0});
    b.insert(b.end(), coded.begin(), coded.end());
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ImageFile::PartialReadWarning& e) {
        return std::string("partial:") + e.what();
    } catch (const IppJpeg::Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(IppJpegDecoderErrors, UnsupportedAndBrokenStreamsGiveTheirTexts) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto base = Cjpeg(dir, "-sample 2x2");
    const size_t sof = FindMarker(base, 0xC0), dht = FindMarker(base, 0xC4), sos = FindMarker(base, 0xDA);
    ASSERT_NE(sof, std::string::npos);
    auto patched = [&](size_t at, BYTE value) {
        auto b = base;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        const char* error;
    } cases[] = {
        {"arithmetic", Cjpeg(dir, "-arithmetic"), "not supported"},
        {"4:1:1", Cjpeg(dir, "-sample 4x1"), "not supported"},
        {"16-bit tables", Cjpeg(dir, "-quality 3"), "bad quantization table"},
        {"lossless", patched(sof + 1, 0xC3), "not supported"},
        {"12-bit", patched(sof + 4, 12), "not supported"},
        {"sampling factor 3", patched(sof + 11, 0x31), "not supported"},
        {"quantisation selector 4", patched(sof + 12, 4), "bad frame segment"},
        {"huffman table id 4", patched(dht + 4, 0x04), "bad huffman table"},
        {"scan table id 4", patched(sos + 6, 0x44), "bad scan segment"},
        {"scan of unknown component", patched(sos + 5, 9), "bad scan segment"},
        {"no JPEG at all", std::vector<BYTE>(100, 0x42), "not a JPEG stream"},
        {"empty", {}, "not a JPEG stream"},
        {"start of image only", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF}, "not a JPEG stream"},
        // Refused from its first bytes, however long the rest (a huge file of zeros is not
        // read through in search of a marker).
        {"zeros before the start of image",
         [&] {
             auto b = std::vector<BYTE>(4, 0);
             b.insert(b.end(), base.begin(), base.end());
             return b;
         }(),
         "not a JPEG stream"},
        // The next marker is searched for only so far: a start of image followed by a large
        // file of anything else is not read through.
        {"a start of image, then more than a marker search reads",
         [&] {
             auto b = std::vector<BYTE>{0xFF, 0xD8};
             b.resize(2 + IppJpegD::kMaxMarkerSearch + 1, 0);
             b.insert(b.end(), base.begin() + 2, base.end());
             return b;
         }(),
         "not a JPEG stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { DecodeAll(c.bytes); }), c.error) << c.name;
}

// A progressive stream of more scans than the limit, each one a pass over the picture, is
// refused from its markers before any scan is decoded; one within it decodes.
TEST(IppJpegDecoderErrors, StreamsOfMoreScansThanTheLimitAreRefused) {
    RequireTool(kCjpeg);
    Scratch dir;
    // One colour: the repeated scans are end-of-band runs, as a hostile file's are.
    WritePnm(dir("grey.ppm"), Picture{64, 48, 3, std::vector<BYTE>(64 * 48 * 3, 128)});
    ASSERT_EQ(Shell(std::string(kCjpeg) + " -progressive -outfile " + dir("p.jpg") + " " + dir("grey.ppm")),
              0);
    const auto progressive = ReadFile(dir("p.jpg"));  // ten scans
    EXPECT_EQ(ErrorOf([&] { DecodeAll(jpegscans::RepeatFirstAcScans(progressive, 163)); }), "");
    EXPECT_EQ(ErrorOf([&] { DecodeAll(jpegscans::RepeatFirstAcScans(progressive, 164)); }), "too many scans");
}

TEST(IppJpegDecoderErrors, TruncatedPicturesDeliverWhatWasDecoded) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto baseline = Cjpeg(dir, "-sample 2x2", 96, 96);
    const auto whole = DecodeAll(baseline);
    const size_t data = FindMarker(baseline, 0xDA) + 14;

    // Cut after more than half of the coded data: the top rows are there, then a warning.
    auto cut = std::vector<BYTE>(baseline.begin(),
                                 baseline.begin() + long(data + (baseline.size() - data) * 6 / 10));
    IppJpegDecoder d;
    JpegImageParams p;
    d.ReadHeader(cut.data(), uint32_t(cut.size()), p);
    std::vector<BYTE> pixels(96 * 96 * 3);
    p.color = JC_BGR, p.step = 96 * 3, p.pixels = pixels.data();
    try {
        d.ReadData(p);
        ADD_FAILURE() << "no warning";
    } catch (const ImageFile::PartialReadWarning& w) {
        EXPECT_GT(w.rows, 0);
        EXPECT_LT(w.rows, 96);
        // Rows above the failing MCU row, less the band whose chroma is not finished, match.
        const size_t good = size_t(std::max(0, w.rows - 16)) * 96 * 3;
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + long(good), whole.begin()));
    }
    // Cut inside the first MCU row: a plain failure.
    cut.assign(baseline.begin(), baseline.begin() + long(data + 3));
    const std::string first = ErrorOf([&] { DecodeAll(cut); });
    EXPECT_TRUE(first == "The image data is garbled" || first == "stream error") << first;

    // A truncated progressive picture is produced from what arrived, with the warning.
    const auto progressive = Cjpeg(dir, "-progressive", 96, 96);
    cut.assign(progressive.begin(), progressive.begin() + long(progressive.size() * 7 / 10));
    const auto wholeProgressive = DecodeAll(progressive);
    IppJpegDecoder cutDecoder;
    cutDecoder.ReadHeader(cut.data(), uint32_t(cut.size()), p);
    std::fill(pixels.begin(), pixels.end(), 0);
    p.color = JC_BGR, p.step = 96 * 3, p.pixels = pixels.data();
    try {
        cutDecoder.ReadData(p);
        ADD_FAILURE() << "no warning";
    } catch (const ImageFile::PartialReadWarning& w) {
        EXPECT_EQ(w.rows, 96);
        EXPECT_STREQ(w.what(), "stream error");
        // Its DC and first AC scans arrived: close to the whole picture, though not equal.
        double error = 0;
        for (size_t i = 0; i < pixels.size(); ++i) error += std::abs(pixels[i] - wholeProgressive[i]);
        EXPECT_LT(error / double(pixels.size()), 12.0);
    }
}

// Coded data stopped by a marker have ended as surely as cut data: the rows decoded come
// with the warning, and nothing decoded is an error, never a picture made of zero bits.
TEST(IppJpegDecoderErrors, DataStoppedByAMarkerEndTheImage) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto baseline = Cjpeg(dir, "-sample 2x2", 96, 96);
    const size_t data = FindMarker(baseline, 0xDA) + 14, end = baseline.size() - 2;
    auto stopped = [&](size_t at) {
        std::vector<BYTE> b(baseline.begin(), baseline.begin() + long(at));
        b.insert(b.end(), {0xFF, 0xD9});
        return b;
    };
    auto withoutScan =
        std::vector<BYTE>(baseline.begin(), baseline.begin() + long(FindMarker(baseline, 0xDA)));
    withoutScan.insert(withoutScan.end(), {0xFF, 0xD9});
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        std::string error;
    } cases[] = {
        {"end of image halfway", stopped(data + (end - data) / 2), "partial:stream error"},
        {"end of image right after the scan header", stopped(data), "stream error"},
        {"no scan at all", withoutScan, "stream error"},
        {"whole", baseline, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { DecodeAll(c.bytes); }), c.error) << c.name;
}

// A few bytes claiming a huge picture cannot fill it: refused at the header, before a
// caller allocates the picture or the decoder its coefficients.
TEST(IppJpegDecoderErrors, TinyStreamsClaimingHugePicturesAreRefusedAtTheHeader) {
    for (const BYTE frame : {0xC0, 0xC2})
        for (const int components : {1, 3}) {
            const auto bytes = HandMade(frame, 20000, 20000, components, std::vector<BYTE>(1000, 0x55));
            IppJpegDecoder d;
            JpegImageParams p;
            EXPECT_EQ(ErrorOf([&] { d.ReadHeader(bytes.data(), uint32_t(bytes.size()), p); }), "stream error")
                << int(frame) << " " << components;
        }
    // The same frame of a size its data can fill reads.
    const auto small = HandMade(0xC0, 64, 64, 3, std::vector<BYTE>(1000, 0x55));
    IppJpegDecoder d;
    JpegImageParams p;
    d.ReadHeader(small.data(), uint32_t(small.size()), p);
    EXPECT_EQ(p.width, 64);
}

TEST(IppJpegDecoderErrors, LostRestartMarkersCostOnlyTheirIntervals) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto stream = Cjpeg(dir, "-sample 1x1 -restart 1", 64, 64);
    const auto whole = DecodeAll(stream);
    // Remove the second restart marker (RST1) and the data of its interval.
    size_t rst1 = std::string::npos, rst2 = std::string::npos;
    for (size_t i = FindMarker(stream, 0xDA); i + 1 < stream.size(); ++i) {
        if (stream[i] == 0xFF && stream[i + 1] == 0xD1) rst1 = i;
        if (stream[i] == 0xFF && stream[i + 1] == 0xD2) rst2 = i;
    }
    ASSERT_NE(rst1, std::string::npos);
    ASSERT_NE(rst2, std::string::npos);
    auto damaged = stream;
    damaged.erase(damaged.begin() + long(rst1), damaged.begin() + long(rst2));
    const auto decoded = DecodeAll(damaged);
    // Rows of the MCU rows after the lost interval come out as in the whole picture.
    const size_t from = size_t(3 * 8) * 64 * 3;
    EXPECT_TRUE(std::equal(decoded.begin() + long(from), decoded.end(), whole.begin() + long(from)));
}

TEST(IppJpegDecoderErrors, HeaderAndDataCallsInOrder) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto stream = Cjpeg(dir, "-grayscale", 16, 16, 1);
    IppJpegD d;
    JpegImageParams p;
    std::vector<BYTE> px(256);
    p = {16, 16, 1, JC_GRAY, 16, px.data()};
    EXPECT_EQ(ErrorOf([&] { d.ReadData(p); }), "unknown error");
    d.ReadHeader({stream.data(), uint32_t(stream.size()), 0}, p);
    EXPECT_EQ(p.color, JC_GRAY);
    EXPECT_EQ(ErrorOf([&] {
                  d.ReadHeader({stream.data(), uint32_t(stream.size()), 0}, p);
              }),
              "unknown error");
    // A size that is neither the picture's nor its eighth is refused, not written past.
    JpegImageParams wrong{17, 16, 1, JC_GRAY, 17, px.data()};
    EXPECT_EQ(ErrorOf([&] { d.ReadData(wrong); }), "not supported");
}

// Rows handed to a sink instead of a buffer: the same rows, top first, and every row also
// when the data end early (black where nothing was decoded).
TEST(IppJpegDecoderErrors, RowSinkGetsEveryRow) {
    RequireTool(kCjpeg);
    Scratch dir;
    const auto stream = Cjpeg(dir, "-sample 2x2", 96, 64);
    const auto whole = DecodeAll(stream);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        auto bytes = stream;
        if (cut) bytes.resize(bytes.size() * 2 / 3);
        IppJpegDecoder d;
        JpegImageParams p;
        d.ReadHeader(bytes.data(), uint32_t(bytes.size()), p);
        p.color = JC_BGR;
        std::vector<BYTE> rows;
        int next = 0;
        const IppJpegD::RowSink sink = [&](int y, const BYTE* row) {
            EXPECT_EQ(y, next++);
            rows.insert(rows.end(), row, row + 96 * 3);
        };
        int warned = -1;
        try {
            d.ReadRows(p, sink);
        } catch (const ImageFile::PartialReadWarning& w) {
            warned = w.rows;
        }
        ASSERT_EQ(rows.size(), whole.size());
        if (!cut) {
            EXPECT_EQ(warned, -1);
            EXPECT_EQ(rows, whole);
        } else {
            ASSERT_GT(warned, 0);
            EXPECT_TRUE(
                std::equal(rows.begin(), rows.begin() + std::max(0, warned - 16) * 96 * 3, whole.begin()));
            EXPECT_TRUE(std::all_of(rows.end() - 96 * 3, rows.end(), [](BYTE b) { return b == 0; }));
        }
    }
}
