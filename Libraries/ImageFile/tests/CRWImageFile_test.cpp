// The Canon raw reader on files of the test writer, against dcraw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Libraries/ImageFile/CRWImageFile.h"
#include "Libraries/ImageFile/tests/CRWWriter.h"
#include "Libraries/ImageFile/tests/FormatPeers.h"

using namespace formats;

namespace {

constexpr int kBlack = 128;  // the masked sites' value (12 bits)

// A sensor: the camera, its raw size, masked borders and picture size.
struct Sensor {
    const char* model;
    int rawWidth, rawHeight, top, left, width, height;
};
constexpr Sensor kG2 = {"PowerShot G2", 2376, 1728, 6, 12, 2312, 1720};
constexpr Sensor k10D = {"Canon EOS 10D", 3152, 2068, 12, 64, 3088, 2056};

// A smooth colour scene seen through the three-colour filter pattern, 12-bit values with
// some noise; the masked sites hold the black level.
crwtest::CrwFile Scene(bool lowBits, const Sensor& sensor = kG2) {
    const int kTop = sensor.top, kLeft = sensor.left;
    crwtest::CrwFile f;
    f.model = sensor.model;
    f.rawWidth = sensor.rawWidth, f.rawHeight = sensor.rawHeight;
    f.lowBits = lowBits;
    f.values.resize(std::size_t(f.rawWidth) * f.rawHeight);
    unsigned noise = 12345;
    for (int r = 0; r < f.rawHeight; ++r)
        for (int c = 0; c < f.rawWidth; ++c) {
            noise = noise * 1103515245 + 12345;
            const int y = r - kTop, x = c - kLeft;
            int v = kBlack;
            if (y >= 0 && y < sensor.height && x >= 0 && x < sensor.width) {
                const int colour = int(0x94949494u >> ((((y << 1) & 14) + (x & 1)) * 2)) & 3;
                const double phase = colour * 2.1;
                v = kBlack + int(900 + 700 * std::sin(x / 90.0 + phase) * std::cos(y / 70.0 - phase)) +
                    int(noise >> 28);
            }
            f.values[std::size_t(r) * f.rawWidth + c] = lowBits ? v : v >> 2;
        }
    return f;
}

// dcraw's output: a PGM or PPM of 16-bit samples.
struct Netpbm {
    int width = 0, height = 0, depth = 0;
    std::vector<int> samples;
};

Netpbm ParseNetpbm(const std::vector<BYTE>& bytes) {
    Netpbm out;
    std::string head(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64));
    int maxval = 0, consumed = 0;
    char kind[3] = {};
    if (std::sscanf(head.c_str(), "%2s %d %d %d%n", kind, &out.width, &out.height, &maxval, &consumed) != 4)
        return out;
    out.depth = kind[1] == '6' ? 3 : 1;
    const std::size_t count = std::size_t(out.width) * out.height * out.depth;
    if (bytes.size() < consumed + 1 + 2 * count) return out;
    const BYTE* p = bytes.data() + consumed + 1;
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) out.samples[i] = p[2 * i] << 8 | p[2 * i + 1];
    return out;
}

std::string WriteScene(const crwtest::CrwFile& f, const std::string& name) {
    const std::string path = Temp(name);
    WriteFile(path, crwtest::Write(f));
    return path;
}

TEST(CrwPeers, SensorValuesMatchDcrawRaw) {
    RequireTool(kDcraw);
    const struct {
        const char* name;
        Sensor sensor;
        bool lowBits;
    } cases[] = {{"g2_low_bits", kG2, true}, {"g2_plain", kG2, false}, {"10d_low_bits", k10D, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sensor& s = c.sensor;
        const std::string path = WriteScene(Scene(c.lowBits, s), std::string(c.name) + ".crw");
        Netpbm raw = ParseNetpbm(RunPeer(kDcraw + " -c -D -4 '" + path + "'"));
        ASSERT_EQ(raw.width, s.width);
        ASSERT_EQ(raw.height, s.height);

        IFCFileStream stream(path);
        CanonImageFile reader(&stream);
        reader.OpenRead(nullptr, nullptr);
        EXPECT_EQ(reader.outputWidth, s.width - 2);
        EXPECT_EQ(reader.outputHeight, s.height - 2);
        reader.LoadSensorData();
        int mismatches = 0;
        // Without low bits the values are 10 bits, which we keep at the 12-bit scale.
        const int scale = c.lowBits ? 1 : 4;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                mismatches += reader.image[std::size_t(y) * s.width + x][reader.FC(y, x)] !=
                              raw.samples[std::size_t(y) * s.width + x] * scale;
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(reader.black[0], c.lowBits ? kBlack : kBlack / 4 * 4);
    }
}

// The demosaiced picture against dcraw's VNG with the same white balance and black level,
// both linear, without colour matrix; PSNR over the picture without its one-pixel edge.
TEST(CrwPeers, DemosaicIsCloseToDcrawVng) {
    RequireTool(kDcraw);
    const std::string path = WriteScene(Scene(true), "vng.crw");
    Netpbm theirs = ParseNetpbm(RunPeer(kDcraw + " -c -q 1 -o 0 -4 -k " + std::to_string(kBlack) +
                                        " -r 1.965 1 1.208 1 '" + path + "'"));
    ASSERT_EQ(theirs.depth, 3);
    ASSERT_EQ(theirs.width, 2312);

    IFCFileStream stream(path);
    CanonImageFile reader(&stream);
    reader.OpenRead(nullptr, nullptr);
    reader.LoadSensorData();
    reader.ScaleColours();
    reader.Demosaic();
    // dcraw scales to 16 bits: one factor brings its values to ours.
    double dot = 0, norm = 0;
    for (int y = 1; y < 1719; ++y)
        for (int x = 1; x < 2311; ++x)
            for (int c = 0; c < 3; ++c) {
                const double a = reader.image[std::size_t(y) * 2312 + x][c],
                             b = theirs.samples[(std::size_t(y) * 2312 + x) * 3 + c];
                dot += a * b, norm += b * b;
            }
    const double k = dot / norm;
    double error = 0;
    std::size_t n = 0;
    for (int y = 1; y < 1719; ++y)
        for (int x = 1; x < 2311; ++x)
            for (int c = 0; c < 3; ++c, ++n) {
                const double d = std::min(4095.0, double(reader.image[std::size_t(y) * 2312 + x][c])) -
                                 std::min(4095.0, k * theirs.samples[(std::size_t(y) * 2312 + x) * 3 + c]);
                error += d * d;
            }
    const double psnr = 10 * std::log10(4095.0 * 4095.0 / (error / n));
    EXPECT_GE(psnr, 30.0);
    RecordProperty("psnr", std::to_string(psnr));

    // The whole road through the registry: 24-bit, two pixels smaller than the sensor area.
    WinBitmap picture = Load(path, L"crw");
    EXPECT_EQ(picture.Width(), 2310);
    EXPECT_EQ(picture.Height(), 1718);
    EXPECT_EQ(picture.BitsPerPixel(), 24);
}

// No masked sites (black level 0, not divided by their count) and no light (white point 0):
// the picture is black.
TEST(CrwContainer, DarkSensorWithoutBordersIsBlack) {
    crwtest::CrwFile f;
    f.rawWidth = 2312, f.rawHeight = 1720, f.lowBits = false;
    f.values.assign(std::size_t(f.rawWidth) * f.rawHeight, 0);
    const std::string path = WriteScene(f, "dark.crw");
    WinBitmap picture = Load(path, L"crw");
    ASSERT_EQ(picture.Width(), 2310);
    std::vector<BYTE> rgba = ToRgba(picture);
    EXPECT_EQ(std::count(rgba.begin(), rgba.end(), 0), std::ptrdiff_t(rgba.size() / 4 * 3));
}

TEST(CrwContainer, CameraTableAndWhiteBalance) {
    struct Case {
        const char* model;
        int rawWidth, rawHeight;
        std::vector<crwtest::Record> extra;
        int width, height;
        double red, blue;
    } cases[] = {
        {"PowerShot G3", 2376, 1728, {}, 2310, 1718, 1.965, 1.208},
        {"Canon EOS 10D", 3152, 2068, {}, 3086, 2054, 2.242, 1.245},
        // A white-balance record of 0x102C: four values at 100, red = b / a, blue = c / d.
        {"PowerShot S45",
         2376,
         1728,
         {{0x102C,
           [] {
               std::vector<BYTE> d(108, 0);
               d[100] = 100, d[102] = 150, d[104] = 120, d[106] = 60;
               return d;
           }()}},
         2310,
         1718,
         1.5,
         2.0},
        // The D30's automatic white balance (index 0) keeps the table's multipliers.
        {"Canon EOS D30",
         2224,
         1456,
         {{0x102A, std::vector<BYTE>(16, 0)},
          {0x0032,
           [] {
               std::vector<BYTE> d(80, 0);
               d[72] = 100, d[74] = 150, d[76] = 120, d[78] = 60;
               return d;
           }()}},
         2174,
         1446,
         1.592,
         1.261},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Only OpenRead runs: a few coded rows stand for the whole sensor.
        crwtest::CrwFile f;
        f.model = c.model;
        f.rawWidth = c.rawWidth, f.rawHeight = c.rawHeight;
        f.lowBits = false;
        f.values.assign(std::size_t(8) * c.rawWidth, 512);
        f.extra = c.extra;
        std::vector<BYTE> full = crwtest::Write(f);
        IFMemoryStream stream(full.data(), UINT(full.size()));
        CanonImageFile reader(&stream);
        ASSERT_EQ(FailureOf([&] { reader.OpenRead(nullptr, nullptr); }), "");
        EXPECT_EQ(reader.outputWidth, c.width);
        EXPECT_EQ(reader.outputHeight, c.height);
        EXPECT_NEAR(reader.preMul[0], c.red, 1e-9);
        EXPECT_NEAR(reader.preMul[2], c.blue, 1e-9);
    }
}

TEST(CrwHostile, DamagedFilesFailCleanly) {
    auto read = [](const std::vector<BYTE>& bytes) {
        return FailureOf([&] {
            IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
            WinBitmap picture;
            RegisterExtraImageFileTypes();
            LoadImageFile(picture, stream, L"crw");
        });
    };
    crwtest::CrwFile small;
    small.lowBits = false;
    small.values.assign(std::size_t(small.rawWidth) * 8, 512);
    crwtest::CrwFile unknown = small, noSize = small, noModel = small;
    unknown.model = "PowerShot A1";
    noSize.withSize = false;
    noModel.model = "", noModel.make = "";
    std::vector<BYTE> good = crwtest::Write(small);
    std::vector<BYTE> badTable = good;
    badTable[badTable.size() - 1] = 0x7F;  // record table far outside the file
    std::vector<BYTE> notCrw = good;
    notCrw[6] = 'X';
    struct {
        const char* name;
        std::vector<BYTE> bytes;
        const char* message;
    } cases[] = {
        {"coded_data_cut", good, "unexpected end of file"},
        {"unknown_camera", crwtest::Write(unknown), "camera not supported"},
        {"no_raw_size", crwtest::Write(noSize), "no raw size"},
        {"no_model", crwtest::Write(noModel), "no camera model"},
        {"record_table_outside", badTable, "garbled data"},
        {"not_crw", notCrw, "not a Canon raw file"},
        {"tiny", {'I', 'I'}, "not a Canon raw file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.bytes), c.message);
    }
}

}  // namespace
