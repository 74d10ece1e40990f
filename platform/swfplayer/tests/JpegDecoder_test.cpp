// The player's JPEG decoder against Qt's reader, which decoded the player's pictures before
// (the same libjpeg underneath): every kind of stream libjpeg writes, cut, damaged, with the
// markers movies put in front of or between their parts, gives Qt's picture to the pixel, or
// fails where Qt failed. Past the scan limit a stream is refused before anything is decoded;
// a decode ends at its checkpoints between scans and rows, on the stop flag or past the
// processor time its scope allows.
#include <gtest/gtest.h>

#include <time.h>

#include <QBuffer>
#include <QImageReader>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/movie/Bitmap.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/tests/TestMovies.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What libjpeg is asked to write.
struct Encoding {
    const char* name;
    int width, height;
    J_COLOR_SPACE in;     // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK samples
    J_COLOR_SPACE coded;  // the stream's colour space
    int h = 2, v = 2;     // the first component's sampling (the others 1 x 1)
    bool progressive = false;
    int restartRows = 0;
    bool arithmetic = false;
    int quality = 85;
};

// Gradients with noise, so that every coefficient band carries data.
Bytes Encode(const Encoding& e) {
    const int channels = e.in == JCS_GRAYSCALE ? 1 : e.in == JCS_CMYK ? 4 : 3;
    Bytes samples(std::size_t(e.width) * e.height * channels);
    unsigned seed = 12345;
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            for (int c = 0; c < channels; ++c) {
                seed = seed * 1103515245 + 12345;
                const int value = (x * 255 / e.width + y * (c + 1) * 97 / e.height + int(seed >> 27)) % 256;
                samples[(std::size_t(y) * e.width + x) * channels + c] = std::uint8_t(value);
            }
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(e.width);
    info.image_height = JDIMENSION(e.height);
    info.input_components = channels;
    info.in_color_space = e.in;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, e.coded);
    jpeg_set_quality(&info, e.quality, TRUE);
    info.comp_info[0].h_samp_factor = e.h;
    info.comp_info[0].v_samp_factor = e.v;
    for (int c = 1; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (e.progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = e.restartRows;
    info.arith_code = e.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = samples.data() + std::size_t(info.next_scanline) * e.width * channels;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// What the player gave before: Qt's reader over the stream made decodable.
QImage QtPicture(const Bytes& jpeg, QSize* size = nullptr) {
    QByteArray array =
        QByteArray::fromRawData(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
    QBuffer buffer(&array);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(int(swfplayer::kMaxBitmapPixels * 4 / (1024 * 1024)));
    if (size) *size = reader.size();
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A segment inserted after the start-of-image marker.
Bytes WithSegment(Bytes jpeg, std::uint8_t marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    Bytes segment = {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// Exif data (big-endian) of one entry: the orientation, 6 (turned a quarter to the right).
std::string ExifOrientation() {
    return std::string("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 32);
}

// The offset of the first scan's header.
std::size_t FirstScan(const Bytes& jpeg) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at + 1] != 0xDA)
        at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    return at;
}

struct Stream {
    std::string name;
    Bytes tables;  // DefineBits' shared tables, when the stream is split so
    Bytes data;
};

std::vector<Stream> Streams() {
    const Encoding encodings[] = {
        {"ycbcr_420", 101, 67, JCS_RGB, JCS_YCbCr},
        {"ycbcr_444", 64, 48, JCS_RGB, JCS_YCbCr, 1, 1},
        {"ycbcr_422", 77, 31, JCS_RGB, JCS_YCbCr, 2, 1},
        {"ycbcr_440", 45, 50, JCS_RGB, JCS_YCbCr, 1, 2},
        {"ycbcr_411", 99, 20, JCS_RGB, JCS_YCbCr, 4, 1},
        {"rgb", 33, 33, JCS_RGB, JCS_RGB, 1, 1},
        {"grey", 70, 41, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1},
        {"cmyk", 40, 30, JCS_CMYK, JCS_CMYK, 1, 1},
        {"ycck", 40, 30, JCS_CMYK, JCS_YCCK, 2, 2},
        {"progressive_420", 101, 67, JCS_RGB, JCS_YCbCr, 2, 2, true},
        {"progressive_444", 64, 64, JCS_RGB, JCS_YCbCr, 1, 1, true},
        {"progressive_grey", 70, 41, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, true},
        {"progressive_cmyk", 40, 30, JCS_CMYK, JCS_CMYK, 1, 1, true},
        {"restarts", 130, 90, JCS_RGB, JCS_YCbCr, 2, 2, false, 1},
        {"progressive_restarts", 130, 90, JCS_RGB, JCS_YCbCr, 2, 2, true, 2},
        {"arithmetic", 60, 40, JCS_RGB, JCS_YCbCr, 2, 2, false, 0, true},
        {"progressive_arithmetic", 60, 40, JCS_RGB, JCS_YCbCr, 2, 2, true, 0, true},
        {"low_quality", 90, 60, JCS_RGB, JCS_YCbCr, 2, 2, false, 0, false, 5},
    };
    std::vector<Stream> streams;
    for (const Encoding& e : encodings) {
        const Bytes jpeg = Encode(e);
        streams.push_back({e.name, {}, jpeg});
        // Cut inside its scans (a progressive one after some of them), and inside its header.
        for (int percent : {30, 70, 95})
            streams.push_back(
                {std::string(e.name) + "_cut_at_" + std::to_string(percent) + "_percent",
                 {},
                 Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * percent / 100))});
        streams.push_back(
            {std::string(e.name) + "_cut_in_the_header", {}, Bytes(jpeg.begin(), jpeg.begin() + 40)});
        // Coded data damaged: libjpeg goes past it with a warning.
        Bytes damaged = jpeg;
        for (std::size_t at = FirstScan(jpeg) + 20; at + 2 < damaged.size(); at += 97) damaged[at] ^= 0x5A;
        streams.push_back({std::string(e.name) + "_damaged", {}, damaged});
    }
    // The forms movies give: the erroneous end-and-start pair in front, tables apart
    // (DefineBits with JPEGTables), the pair between the parts.
    const Bytes sample = testmovies::SampleJpeg("circle");
    Bytes prefixed = {0xFF, 0xD9, 0xFF, 0xD8};
    prefixed.insert(prefixed.end(), sample.begin(), sample.end());
    streams.push_back({"sample", {}, sample});
    streams.push_back({"sunset", {}, testmovies::SampleJpeg("sunset")});
    streams.push_back({"plasma", {}, testmovies::SampleJpeg("plasma")});
    streams.push_back({"end_start_in_front", {}, prefixed});
    Bytes tables = {0xFF, 0xD8}, image = {0xFF, 0xD8};
    for (std::size_t at = 2; at + 4 <= sample.size();) {
        const std::size_t end = at + 2 + (std::size_t(sample[at + 2]) << 8 | sample[at + 3]);
        if (sample[at + 1] == 0xDA) {
            image.insert(image.end(), sample.begin() + std::ptrdiff_t(at), sample.end());
            break;
        }
        Bytes& to = sample[at + 1] == 0xDB || sample[at + 1] == 0xC4 ? tables : image;
        to.insert(to.end(), sample.begin() + std::ptrdiff_t(at), sample.begin() + std::ptrdiff_t(end));
        at = end;
    }
    tables.insert(tables.end(), {0xFF, 0xD9});
    streams.push_back({"tables_apart", tables, image});
    // Metadata Qt reads: an Exif orientation (not applied), an ICC profile that is none.
    streams.push_back({"exif_orientation", {}, WithSegment(sample, 0xE1, ExifOrientation())});
    streams.push_back(
        {"damaged_icc_profile", {}, WithSegment(sample, 0xE2, std::string("ICC_PROFILE\0\x01\x01junk", 18))});
    // No picture at all, or one no reader takes.
    streams.push_back({"tables_only", {}, tables});
    streams.push_back({"start_of_image_only", {}, {0xFF, 0xD8}});
    Bytes twoComponents = Encode({"", 16, 16, JCS_RGB, JCS_YCbCr, 1, 1});
    for (std::size_t at = 2; at + 9 < twoComponents.size();
         at += 2 + (std::size_t(twoComponents[at + 2]) << 8 | twoComponents[at + 3]))
        if (twoComponents[at + 1] == 0xC0) twoComponents[at + 9] = 2;  // the frame says two components
    streams.push_back({"two_components", {}, twoComponents});
    return streams;
}

class JpegAsQtDecodedIt : public ::testing::TestWithParam<Stream> {};

TEST_P(JpegAsQtDecodedIt, GivesQtsPictureOrFailsWhereItFailed) {
    const Stream& s = GetParam();
    const Bytes clean = swfplayer::CleanJpeg(s.tables, s.data);
    QSize qtSize;
    const QImage expected = QtPicture(clean, &qtSize);
    QImage decoded;
    std::string failure;
    try {
        decoded = swfplayer::DecodeJpeg(s.tables, s.data);
    } catch (const swfplayer::MovieError& e) {
        failure = e.what();
    }
    if (expected.isNull()) {
        EXPECT_TRUE(decoded.isNull()) << "Qt could not decode it";
        EXPECT_FALSE(failure.empty());
    } else {
        ASSERT_FALSE(decoded.isNull()) << failure;
        EXPECT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(decoded, expected);
    }
    // The size from the header, where Qt read one.
    if (qtSize.isValid() && !qtSize.isEmpty())
        EXPECT_EQ(swfplayer::JpegSize(s.tables, s.data), qtSize);
    else
        EXPECT_THROW(swfplayer::JpegSize(s.tables, s.data), swfplayer::MovieError);
}

INSTANTIATE_TEST_SUITE_P(Streams, JpegAsQtDecodedIt, ::testing::ValuesIn(Streams()),
                         [](const ::testing::TestParamInfo<Stream>& info) { return info.param.name; });

TEST(JpegDecoder, SaysAStreamCutInItsHeaderIsCutShort) {
    const Bytes jpeg = testmovies::SampleJpeg("circle");
    for (std::size_t keep : {std::size_t(3), std::size_t(40), FirstScan(jpeg)}) {
        const Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(keep));
        for (auto* call : {+[](const Bytes& b) { swfplayer::JpegSize({}, b); },
                           +[](const Bytes& b) { swfplayer::MeasurePicture(b); },
                           +[](const Bytes& b) { swfplayer::DecodeJpeg({}, b); }}) {
            try {
                call(cut);
                ADD_FAILURE() << keep << ": read";
            } catch (const swfplayer::MovieError& e) {
                EXPECT_NE(std::string(e.what()).find("the picture is cut short"), std::string::npos)
                    << keep << ": " << e.what();
            }
        }
    }
}

// Refused from the markers alone, before any scan is decoded: at once, whatever the picture.
TEST(JpegDecoder, RefusesAStreamOfMoreScansThanTheLimit) {
    const Bytes many = testmovies::ManyScanJpeg(4096, 164);  // 502 scans
    const Bytes most = testmovies::ManyScanJpeg(256, 163);   // 499: decoded
    const std::string said = "the picture has more scans than the player decodes (more than 500)";
    for (auto* call : {+[](const Bytes& b) { swfplayer::MeasurePicture(b); },
                       +[](const Bytes& b) { swfplayer::DecodeJpeg({}, b); }}) {
        try {
            call(many);
            ADD_FAILURE() << "decoded";
        } catch (const swfplayer::MovieError& e) {
            EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(swfplayer::DecodeJpeg({}, most), QtPicture(most));
    // Loads are charged for every block each scan goes over, on top of the pixels.
    const swfplayer::PictureWork work = swfplayer::MeasurePicture(most);
    EXPECT_EQ(work.scans, 499);
    const std::uint64_t y = 32 * 32, chroma = 16 * 16;  // blocks of the 4:2:0 components
    // libjpeg's ten scans: two of all three components interleaved (16 x 16 MCUs of six
    // blocks), four of Y and four of the chroma alone; then the three repeated 163 times.
    EXPECT_EQ(work.scanBlocks, 2 * 16 * 16 * 6 + 4 * y + 4 * chroma + 163 * (y + 2 * chroma));
}

// What decoding holds beside the picture: the stream joined with its tables and, for one of
// many scans, the coefficients of every block (128 bytes each) until its last scan.
TEST(JpegDecoder, SaysWhatDecodingHoldsBesideThePicture) {
    const Bytes progressive = testmovies::ManyScanJpeg(256, 0);
    std::size_t bytes = 0;
    EXPECT_EQ(swfplayer::JpegSize({}, progressive, &bytes), QSize(256, 256));
    const std::size_t blocks = 32 * 32 + 2 * 16 * 16;  // the 4:2:0 components
    EXPECT_EQ(bytes, blocks * 128 + 2 * progressive.size());
    EXPECT_EQ(swfplayer::MeasurePicture(progressive).decodeBytes, bytes);
    const Bytes baseline = testmovies::SampleJpeg("circle");
    EXPECT_FALSE(swfplayer::JpegSize({}, baseline, &bytes).isEmpty());
    EXPECT_EQ(bytes, 2 * baseline.size());
}

double ThreadSeconds() {
    return double(platform::ThreadProcessorNanoseconds()) / 1e9;
}

struct Ended {
    platform::WorkEnd why;
};

void EndByThrowing(void*, platform::WorkEnd why) {
    throw Ended{why};
}

// A decode set off under a scope ends at its next checkpoint once the stop flag is set or
// past the processor time allowed, between a many-scan stream's scans and a large picture's
// rows: in a small part of the processor time the whole decode takes.
TEST(JpegDecoder, EndsAtItsCheckpoints) {
    const struct {
        const char* name;
        Bytes jpeg;
    } cases[] = {
        {"scans", testmovies::ManyScanJpeg(4096, 160)},
        {"rows", Encode({"", 4096, 4096, JCS_RGB, JCS_YCbCr, 1, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double start = ThreadSeconds();
        ASSERT_FALSE(swfplayer::DecodeJpeg({}, c.jpeg).isNull());
        const double whole = ThreadSeconds() - start;

        platform::WorkWatch watch;
        watch.Allow(std::int64_t(whole * 1e9 / 20));
        {
            platform::CheckpointScope scope(watch, EndByThrowing, nullptr);
            start = ThreadSeconds();
            try {
                swfplayer::DecodeJpeg({}, c.jpeg);
                ADD_FAILURE() << "decoded whole";
            } catch (const Ended& e) {
                EXPECT_EQ(e.why, platform::WorkEnd::OverTime);
            }
            EXPECT_LT(ThreadSeconds() - start, whole / 2) << "the whole decode took " << whole << " s";
        }

        std::atomic<bool> stop{true};
        platform::WorkWatch stopping;
        stopping.SetStopFlag(&stop);
        platform::CheckpointScope scope(stopping, EndByThrowing, nullptr);
        EXPECT_THROW(swfplayer::DecodeJpeg({}, c.jpeg), Ended);
    }
}

}  // namespace
