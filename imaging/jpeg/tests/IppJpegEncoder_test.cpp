// The codec's encoder: tables byte for byte as cjpeg's, streams that djpeg decodes with
// the quality of cjpeg's own, the stream layout, abbreviated streams and growing output.
#include <gtest/gtest.h>

#include <random>

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/IppJpegE.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"

using namespace jpegtest;

namespace {

// Encodes made pictures in memory and checks the streams in two ways: by splitting them into
// marker segments and by decoding them with djpeg or the codec's own decoder. Encode turns an RGB
// or grey picture into a finished stream, and Segments cuts a stream, ours or cjpeg's, into the
// parts that the table, layout and splicing tests compare or reuse. Quality is judged as PSNR
// against the source picture, since JPEG is lossy and exact pixels cannot be expected.
struct Segment {
    BYTE marker;
    std::vector<BYTE> payload;
};

// Marker segments up to the first scan, then the markers inside the coded data.
std::vector<Segment> Segments(const std::vector<BYTE>& b) {
    std::vector<Segment> out;
    // The first two bytes are taken to be the start of image without a check, and its entry is
    // added by hand because it has no length field.
    size_t i = 2;
    out.push_back({0xD8, {}});
    while (i + 4 <= b.size() && b[i] == 0xFF) {
        const BYTE m = b[i + 1];
        // The length counts its own two bytes but not the marker: a JFIF segment of length 16 has
        // a 14-byte payload and moves i by 18. A length past the end of the stream is not caught,
        // so callers must pass well-formed streams.
        const size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        out.push_back({m, std::vector<BYTE>(b.begin() + long(i + 4), b.begin() + long(i + 2 + len))});
        i += 2 + len;
        if (m == 0xDA) break;
    }
    // Within coded data 0xFF 0x00 is a stuffed data byte and no marker, so only other codes are
    // listed, which are the restart markers and the end of image. They get empty payloads.
    for (; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] != 0) out.push_back({b[i + 1], {}}), ++i;
    return out;
}

std::vector<BYTE> Encode(const Picture& p, int quality, bool abbreviated = false, bool bottomUp = false) {
    Picture src = p;
    if (p.channels == 3)  // the encoder reads blue, green, red
        for (size_t i = 0; i < src.pixels.size(); i += 3) std::swap(src.pixels[i], src.pixels[i + 2]);
    const int stride = p.width * p.channels;
    std::vector<BYTE> rows = src.pixels;
    // The lowest row comes first in memory. The pointer handed over still addresses the start of
    // the buffer, and only the negative step tells the encoder that the order is reversed.
    if (bottomUp)
        for (int y = 0; y < p.height; ++y)
            std::copy_n(src.pixels.begin() + long(y) * stride, stride,
                        rows.begin() + long(p.height - 1 - y) * stride);
    // The parameters point into rows, which therefore has to live until Encode has returned.
    JpegImageParams params{
        p.width,    p.height, p.channels, p.channels == 1 ? JC_GRAY : JC_BGR, bottomUp ? -stride : stride,
        rows.data()};
    IppJpegEncoder e;
    e.Create(params);
    e.SetQuality(quality);
    if (abbreviated) e.SetAbbreviated();
    std::vector<BYTE> out(16);  // deliberately small: the encoder grows it
    int size = 0;
    e.Encode(out, size);
    // The buffer may end up larger than the stream, so it is cut to the size the encoder reported.
    out.resize(size_t(size));
    return out;
}

}  // namespace

TEST(IppJpegEncoder, QuantisationTablesEqualCjpegs) {
    RequireTool(kCjpeg);
    Scratch dir;
    // A tiny picture is enough, as only the quantisation tables of the two streams are compared.
    const Picture photo = MakePhoto(16, 16);
    WritePnm(dir("in.ppm"), photo);
    for (int q : {1, 40, 60, 75, 90, 100}) {
        // cjpeg limits its entries to 255 with -baseline, as the codec always does.
        ASSERT_EQ(Shell(std::string(kCjpeg) + " -baseline -quality " + std::to_string(q) + " -outfile " +
                        dir("c.jpg") + " " + dir("in.ppm")),
                  0);
        std::vector<std::vector<BYTE>> theirs, ours;
        for (const auto& s : Segments(ReadFile(dir("c.jpg"))))
            if (s.marker == 0xDB) theirs.push_back(s.payload);
        for (const auto& s : Segments(Encode(photo, q)))
            if (s.marker == 0xDB) ours.push_back(s.payload);
        // Whole payloads are compared in stream order, so the table identifiers, the number of
        // segments and their order must agree as well as the entries.
        EXPECT_EQ(ours, theirs) << "quality " << q;
    }
}

TEST(IppJpegEncoder, DjpegDecodesOurStreamsAsWellAsCjpegs) {
    RequireTool(kCjpeg);
    RequireTool(kDjpeg);
    struct Case {
        // Sizes such as 17x9 and 123x77 are not multiples of 8, so the blocks at the right and
        // bottom edges are only partly covered by the picture.
        int width, height, channels, quality;
        bool bottomUp;
    } cases[] = {{123, 77, 3, 75, false}, {64, 64, 3, 90, true},     {17, 9, 3, 40, false},
                 {100, 61, 1, 60, true},  {200, 150, 3, 100, false}, {33, 250, 1, 90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" +
                     std::to_string(c.quality));
        Scratch dir;
        const Picture photo = MakePhoto(c.width, c.height, c.channels, 3);
        WriteFile(dir("ours.jpg"), Encode(photo, c.quality, false, c.bottomUp));
        ASSERT_EQ(
            Shell(std::string(kDjpeg) + " -dct int -pnm -outfile " + dir("ours.pnm") + " " + dir("ours.jpg")),
            0);
        WritePnm(dir("in.pnm"), photo);
        // Full-resolution chroma is requested because our encoder does not subsample either. With
        // cjpeg's default sampling the comparison would be uneven.
        ASSERT_EQ(Shell(std::string(kCjpeg) + " -baseline -sample 1x1 -dct int -quality " +
                        std::to_string(c.quality) + " -outfile " + dir("c.jpg") + " " + dir("in.pnm")),
                  0);
        ASSERT_EQ(Shell(std::string(kDjpeg) + " -dct int -pnm -outfile " + dir("c.pnm") + " " + dir("c.jpg")),
                  0);
        const Picture ours = ReadPnm(dir("ours.pnm")), theirs = ReadPnm(dir("c.pnm"));
        ASSERT_EQ(ours.width, c.width);
        ASSERT_EQ(ours.height, c.height);
        // Both results are measured against the source, not against each other, and ours may be at
        // most 0.3 dB worse.
        EXPECT_GE(Psnr(ours, photo), Psnr(theirs, photo) - 0.3);
    }
}

TEST(IppJpegEncoder, StreamLayout) {
    struct Case {
        int width, height, channels;
        bool abbreviated;
        // The restart interval is one row of 8x8 blocks: 17 lines make three block rows, hence the
        // two restart markers 0xD0 and 0xD1. Pictures of a single block row still carry the
        // interval segment 0xDD but no restart marker. Abbreviated streams lack the table segments
        // 0xDB and 0xC4.
        std::vector<BYTE> markers;
    } cases[] = {
        {8, 8, 1, false, {0xD8, 0xE0, 0xDB, 0xC0, 0xC4, 0xC4, 0xDD, 0xDA, 0xD9}},
        {16,
         17,
         3,
         false,
         {0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDD, 0xDA, 0xD0, 0xD1, 0xD9}},
        {16, 8, 3, true, {0xD8, 0xE0, 0xC0, 0xDD, 0xDA, 0xD9}},
    };
    for (const auto& c : cases) {
        const auto stream = Encode(MakePhoto(c.width, c.height, c.channels), 75, c.abbreviated);
        std::vector<BYTE> markers;
        for (const auto& s : Segments(stream)) markers.push_back(s.marker);
        EXPECT_EQ(markers, c.markers);
        // Entry 0 is the start of image, so entry 1 is the application segment. In an abbreviated
        // stream its last byte is the quality, the one thing a decoder needs to rebuild the
        // missing tables.
        const auto app0 = Segments(stream)[1].payload;
        if (c.abbreviated)
            EXPECT_EQ(app0, (std::vector<BYTE>{'N', 'O', 'T', 'A', 'B', 0, 75}));
        else
            EXPECT_EQ(app0, (std::vector<BYTE>{'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}));
    }
}

TEST(IppJpegEncoder, AbbreviatedStreamsDecodeWithTheStandardTables) {
    RequireTool(kDjpeg);
    Scratch dir;
    const Picture photo = MakePhoto(40, 24);
    for (int q : {40, 90}) {
        const auto abbreviated = Encode(photo, q, true), full = Encode(photo, q);
        // Our decoder rebuilds the tables from the quality.
        IppJpegDecoder d;
        JpegImageParams p;
        d.ReadHeader(abbreviated.data(), uint32_t(abbreviated.size()), p);
        std::vector<BYTE> a(40 * 24 * 3), b(40 * 24 * 3);
        p.color = JC_BGR, p.step = 120, p.pixels = a.data();
        d.ReadData(p);
        IppJpegDecoder d2;
        d2.ReadHeader(full.data(), uint32_t(full.size()), p);
        p.color = JC_BGR, p.pixels = b.data();
        d2.ReadData(p);
        // Both streams come from the same picture and quality, so the rebuilt tables must give
        // identical pixels, not merely similar ones.
        EXPECT_EQ(a, b);
        // djpeg decodes it once the standard tables (those of the full stream) are spliced in.
        std::vector<BYTE> spliced(abbreviated.begin(), abbreviated.begin() + 2);
        // The tables go straight after the start of image, ahead of the frame and scan that refer
        // to them. Segments has dropped each marker and length, so both are written again, with 2
        // added for the length field itself.
        for (const auto& s : Segments(full)) {
            if (s.marker != 0xDB && s.marker != 0xC4) continue;
            spliced.insert(spliced.end(),
                           {0xFF, s.marker, BYTE((s.payload.size() + 2) >> 8), BYTE(s.payload.size() + 2)});
            spliced.insert(spliced.end(), s.payload.begin(), s.payload.end());
        }
        // The NOTAB segment is 2 marker bytes plus a length of 9, which is 2 length bytes and 7 of
        // payload, so the copy resumes at offset 13.
        const long notabEnd = 2 + 2 + 9;  // past SOI and the NOTAB segment
        spliced.insert(spliced.end(), abbreviated.begin() + notabEnd, abbreviated.end());
        WriteFile(dir("s.jpg"), spliced);
        ASSERT_EQ(Shell(std::string(kDjpeg) + " -pnm -outfile " + dir("s.pnm") + " " + dir("s.jpg")), 0);
        EXPECT_GT(Psnr(ReadPnm(dir("s.pnm")), photo), 28.0);
    }
}

TEST(IppJpegEncoder, OutputGrowsForPicturesLargerThanTheirPixels) {
    RequireTool(kDjpeg);
    Scratch dir;
    Picture noise{512, 512, 3, std::vector<BYTE>(512 * 512 * 3)};
    std::mt19937 rng(11);
    // Random samples leave the encoder almost nothing to compress, and the fixed seed makes the
    // same picture in each run.
    for (auto& b : noise.pixels) b = BYTE(rng());
    const auto stream = Encode(noise, 100);
    // Noise at quality 100 needs more than the pixels' own bytes plus 2,048.
    EXPECT_GT(stream.size(), noise.pixels.size() + 2048);
    WriteFile(dir("n.jpg"), stream);
    ASSERT_EQ(Shell(std::string(kDjpeg) + " -dct int -pnm -outfile " + dir("n.pnm") + " " + dir("n.jpg")), 0);
    // Decoding shows that the output survived the growth: coded data lost or repeated when the
    // buffer was enlarged would pull the PSNR far below this bound.
    EXPECT_GT(Psnr(ReadPnm(dir("n.pnm")), noise), 40.0);
}
