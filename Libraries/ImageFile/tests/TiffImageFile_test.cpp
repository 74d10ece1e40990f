// The TIFF reader against ImageMagick, tiffcp and tiff2rgba, and on damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Libraries/ImageFile/TiffImageFile.h"
#include "Libraries/ImageFile/tests/FormatPeers.h"

using namespace formats;

namespace {

// Source pictures every case starts from: 8-bit RGB, RGB with alpha, 16-bit RGB, bilevel.
class TiffPeers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string plasma = " -seed 4 -size 37x23 plasma:fractal ";
        std::system((kConvert + plasma + "-depth 8 PNG24:" + Temp("rgb.png")).c_str());
        std::system((kConvert + plasma +
                     "-depth 8 -alpha set -channel A -fx 'i/w' +channel PNG32:" + Temp("rgba.png"))
                        .c_str());
        std::system((kConvert + plasma + "-depth 16 PNG48:" + Temp("rgb16.png")).c_str());
        std::system((kConvert + plasma + "-depth 8 -compress none TIFF:" + Temp("plain.tif")).c_str());
        std::system((kConvert + plasma + "-type bilevel -depth 1 -compress none TIFF:" + Temp("bilevel.tif"))
                        .c_str());
        std::system(
            (kConvert + plasma + "-colorspace gray -depth 16 -compress none TIFF:" + Temp("grey16.tif"))
                .c_str());
        // Smooth and wide: long LZW strings, strips of many rows; and large enough for a
        // strip of all its rows to be decoded row by row.
        std::system(
            (kConvert + " -size 700x60 gradient:red-blue -depth 8 -compress none TIFF:" + Temp("wide.tif"))
                .c_str());
        std::system(
            (kConvert + " -size 1000x800 gradient:red-blue -depth 8 -compress none TIFF:" + Temp("large.tif"))
                .c_str());
    }
};

struct Case {
    const char* name;
    const char* command;  // {rgb} {rgba} {rgb16} {plain} {bilevel} {grey16} {wide} {large} {out}
    // Per sample. 16-bit samples and palette entries: ours is the high byte, ImageMagick
    // rounds. 8-bit L*a*b* is coarse, and ImageMagick, libtiff and we turn it back into
    // sRGB each a little differently (mean distance to the picture before it was stored:
    // ImageMagick 3.9, ours 4.2, libtiff 6.2; the most, near the gamut's edge, 20).
    int tolerance;
};

const Case kMatrix[] = {
    {"none", "{C} {rgb} -compress none {out}", 0},
    {"lzw_predictor", "{C} {rgb} -compress lzw -define tiff:predictor=2 {out}", 0},
    {"deflate", "{C} {rgb} -compress zip {out}", 0},
    {"packbits_strips", "{C} {rgb} -compress rle -define tiff:rows-per-strip=5 {out}", 0},
    {"rgb16_lzw_msb", "{C} {rgb16} -depth 16 -endian MSB -compress lzw {out}", 1},
    {"rgb16_deflate_lsb", "{C} {rgb16} -depth 16 -endian LSB -compress zip -define tiff:predictor=2 {out}",
     1},
    {"grey8", "{C} {rgb} -colorspace gray -compress lzw {out}", 0},
    {"grey4", "{C} {rgb} -colorspace gray -depth 4 -compress none {out}", 0},
    {"grey2", "{C} {rgb} -colorspace gray -depth 2 -compress zip {out}", 0},
    {"grey16", "{C} {rgb16} -colorspace gray -depth 16 -compress zip {out}", 1},
    {"bilevel_g4", "{C} {rgb} -type bilevel -compress group4 {out}", 0},
    {"bilevel_g3", "{C} {rgb} -type bilevel -compress fax {out}", 0},
    {"bilevel_plain", "{C} {rgb} -type bilevel -compress none {out}", 0},
    {"palette8", "{C} {rgb} -colors 60 -type palette -compress lzw {out}", 1},
    {"palette4", "{C} {rgb} -colors 12 -type palette -compress none {out}", 1},
    {"palette2", "{C} {rgb} -colors 4 -type palette -compress rle {out}", 1},
    {"tiles", "{C} {rgb} -define tiff:tile-geometry=16x16 -compress lzw {out}", 0},
    {"planar", "{C} {rgb} -interlace plane -compress zip {out}", 0},
    {"planar_tiles", "{C} {rgb} -interlace plane -define tiff:tile-geometry=16x16 -compress rle {out}", 0},
    {"cmyk", "{C} {rgb} -colorspace cmyk -depth 8 -compress lzw {out}", 1},
    {"cmyk16_planar", "{C} {rgb16} -colorspace cmyk -depth 16 -interlace plane -compress zip {out}", 1},
    {"rgba", "{C} {rgba} -compress zip {out}", 0},
    {"rgba_lzw_predictor", "{C} {rgba} -compress lzw -define tiff:predictor=2 {out}", 0},
    {"grey_alpha", "{C} {rgba} -colorspace gray -compress lzw {out}", 0},
    {"lab", "{C} {rgb} -colorspace Lab -depth 8 -compress lzw {out}", 20},
    {"tiffcp_tiles_msb", "{T} -c lzw:2 -t -w 16 -l 16 -B {plain} {out}", 0},
    {"tiffcp_planar_msb", "{T} -p separate -c zip:2 -B {plain} {out}", 0},
    {"tiffcp_packbits_lsb", "{T} -c packbits -r 3 -L {plain} {out}", 0},
    {"tiffcp_g3_2d", "{T} -c g3:2d {bilevel} {out}", 0},
    {"tiffcp_g3_1d_fill", "{T} -c g3:1d:fill {bilevel} {out}", 0},
    {"tiffcp_g4_tiles", "{T} -c g4 -t -w 16 -l 16 {bilevel} {out}", 0},
    {"tiffcp_grey16_msb", "{T} -c lzw:2 -B {grey16} {out}", 1},
    {"tiffcp_wide_lzw_one_strip", "{T} -c lzw:2 -r 60 {wide} {out}", 0},
    {"tiffcp_wide_lzw_strips", "{T} -c lzw {wide} {out}", 0},
    {"tiffcp_wide_deflate_tiles", "{T} -c zip:2 -t -w 256 -l 32 {wide} {out}", 0},
};

std::string Expand(std::string command, const std::string& out) {
    const std::pair<const char*, std::string> names[] = {{"{C}", kConvert},
                                                         {"{T}", kTiffcp},
                                                         {"{rgb}", Temp("rgb.png")},
                                                         {"{rgba}", Temp("rgba.png")},
                                                         {"{rgb16}", Temp("rgb16.png")},
                                                         {"{plain}", Temp("plain.tif")},
                                                         {"{bilevel}", Temp("bilevel.tif")},
                                                         {"{grey16}", Temp("grey16.tif")},
                                                         {"{wide}", Temp("wide.tif")},
                                                         {"{large}", Temp("large.tif")},
                                                         {"{out}", out}};
    for (const auto& [name, value] : names)
        for (std::size_t at; (at = command.find(name)) != std::string::npos;)
            command.replace(at, std::strlen(name), value);
    return command;
}

TEST_F(TiffPeers, MatrixDecodesAsImageMagickReadsIt) {
    RequireTool(kConvert);
    RequireTool(kTiffcp);
    for (const Case& c : kMatrix) {
        SCOPED_TRACE(c.name);
        const std::string path = Temp(std::string(c.name) + ".tif");
        if (!Shell(Expand(c.command, path))) continue;
        std::vector<BYTE> ours;
        std::string failure = FailureOf([&] { ours = ToRgba(Load(path, L"tif")); });
        ASSERT_EQ(failure, "");
        EXPECT_LE(MaxDifference(ours, MagickRgba(path)), c.tolerance);
    }
}

// A strip too large to be decoded in one step is decoded row by row, to the same picture.
TEST_F(TiffPeers, LargeStripsDecodeRowByRowAlike) {
    RequireTool(kTiffcp);
    const std::vector<BYTE> plain = ToRgba(Load(Temp("large.tif"), L"tif"));
    for (const char* codec : {"lzw:2", "zip:2", "lzw"}) {
        SCOPED_TRACE(codec);
        const std::string path = Temp("large_one_strip.tif");
        ASSERT_TRUE(Shell(kTiffcp + " -c " + codec + " -r 800 " + Temp("large.tif") + " " + path));
        EXPECT_EQ(ToRgba(Load(path, L"tif")), plain);
    }
}

// Read at 1/2, 1/4 and 1/8, a picture is the whole one's mean over each square (fewer
// pixels at the right and bottom edges), or for a palette the first pixel of the square;
// a 1-bit picture does not reduce.
TEST_F(TiffPeers, ReducedReadingIsTheMeanOfTheWholePicture) {
    RequireTool(kConvert);
    RequireTool(kTiffcp);
    const char* const names[] = {"lzw_predictor", "rgba_lzw_predictor", "grey8", "palette8", "tiles",
                                 "planar",        "rgb16_lzw_msb",      "cmyk"};
    for (const char* name : names) {
        const Case& c = *std::find_if(std::begin(kMatrix), std::end(kMatrix),
                                      [&](const Case& m) { return std::strcmp(m.name, name) == 0; });
        SCOPED_TRACE(c.name);
        const std::string path = Temp(std::string("reduced_") + c.name + ".tif");
        if (!Shell(Expand(c.command, path))) continue;
        const WinBitmap whole = Load(path, L"tif");
        const int bytes = whole.BitsPerPixel() / 8;
        const bool palette = std::strcmp(name, "palette8") == 0;
        for (int reduction : {2, 4, 8}) {
            SCOPED_TRACE(reduction);
            IFCFileStream stream(path);
            TiffImageFile reader(&stream);
            reader.OpenRead(nullptr, nullptr);
            reader.outputWidth = (reader.width + reduction - 1) / reduction;
            reader.outputHeight = (reader.height + reduction - 1) / reduction;
            WinBitmap part;
            ReadImageFile(part, reader);
            ASSERT_EQ(part.BitsPerPixel(), whole.BitsPerPixel());
            for (int y = 0; y < part.Height(); ++y)
                for (int x = 0; x < part.Width(); ++x)
                    for (int k = 0; k < bytes; ++k) {
                        int sum = 0, area = 0;
                        for (int v = y * reduction; v < std::min(whole.Height(), (y + 1) * reduction); ++v)
                            for (int u = x * reduction; u < std::min(whole.Width(), (x + 1) * reduction); ++u)
                                sum += whole.PixelAt(u, v)[k], ++area;
                        const int expected = palette ? whole.PixelAt(x * reduction, y * reduction)[k]
                                                     : (sum + area / 2) / area;
                        ASSERT_EQ(part.PixelAt(x, y)[k], expected) << x << "," << y << " byte " << k;
                    }
        }
    }
    const std::string bilevel = Temp("reduced_bilevel.tif");
    ASSERT_TRUE(Shell(kConvert + " " + Temp("rgb.png") + " -type bilevel -compress group4 " + bilevel));
    IFCFileStream stream(bilevel);
    TiffImageFile reader(&stream);
    reader.OpenRead(nullptr, nullptr);
    reader.outputWidth = (reader.width + 1) / 2;
    reader.outputHeight = (reader.height + 1) / 2;
    WinBitmap part;
    EXPECT_EQ(FailureOf([&] { ReadImageFile(part, reader); }), "picture does not match the file");
}

// CMYK against libtiff's own conversion; K never ends up as alpha.
TEST_F(TiffPeers, CmykMatchesTiff2rgba) {
    RequireTool(kTiff2rgba);
    const std::string cmyk = Temp("k.tif"), rgba = Temp("k_rgba.tif");
    ASSERT_TRUE(Shell(kConvert + " " + Temp("rgb.png") + " -colorspace cmyk -depth 8 -compress lzw " + cmyk));
    ASSERT_TRUE(Shell(kTiff2rgba + " -n " + cmyk + " " + rgba));
    WinBitmap picture = Load(cmyk, L"tif");
    EXPECT_EQ(picture.BitsPerPixel(), 24);
    EXPECT_LE(MaxDifference(ToRgba(picture), MagickRgba(rgba)), 1);
}

TEST_F(TiffPeers, GreyAlphaIsExpandedToFourBytes) {
    const std::string path = Temp("ga.tif");
    ASSERT_TRUE(Shell(kConvert + " " + Temp("rgba.png") + " -colorspace gray -compress none " + path));
    WinBitmap picture = Load(path, L"tif");
    ASSERT_EQ(picture.BitsPerPixel(), 32);
    EXPECT_EQ(picture.GetAlphaMode(), 0);  // ImageMagick writes unassociated alpha
    const BYTE* p = picture.Row(3) + 4 * 30;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_EQ(p[3], MagickRgba(path)[4 * (3 * 37 + 30) + 3]);
}

// A little-endian file built in memory: one strip of the given data and the entries, whose
// data longer than 4 bytes (blob) follow the directory.
struct TiffBuilder {
    struct Entry {
        WORD tag, type;
        DWORD count, value;
        std::vector<BYTE> blob = {};
    };
    std::vector<Entry> entries;
    std::vector<BYTE> data;  // placed right after the 8-byte header
    DWORD next = 0;          // link of the directory

    std::vector<BYTE> Build() const {
        std::vector<BYTE> out = {'I', 'I', 42, 0};
        auto put32 = [&](DWORD v) {
            for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
        };
        auto put16 = [&](WORD v) { out.push_back(BYTE(v)), out.push_back(BYTE(v >> 8)); };
        put32(DWORD(8 + data.size()));
        out.insert(out.end(), data.begin(), data.end());
        DWORD blobAt = DWORD(out.size() + 2 + 12 * entries.size() + 4);
        put16(WORD(entries.size()));
        for (const Entry& e : entries) {
            put16(e.tag), put16(e.type), put32(e.count);
            if (!e.blob.empty())
                put32(blobAt), blobAt += DWORD(e.blob.size());
            else if (e.type == 3 && e.count == 1)
                put16(WORD(e.value)), put16(0);
            else
                put32(e.value);
        }
        put32(next);
        for (const Entry& e : entries) out.insert(out.end(), e.blob.begin(), e.blob.end());
        return out;
    }
    static TiffBuilder Grey(int w, int h, WORD compression, std::vector<BYTE> strip) {
        TiffBuilder b;
        b.data = std::move(strip);
        b.entries = {{256, 3, 1, DWORD(w)},    {257, 3, 1, DWORD(h)}, {258, 3, 1, 8},
                     {259, 3, 1, compression}, {262, 3, 1, 1},        {273, 4, 1, 8},
                     {277, 3, 1, 1},           {278, 3, 1, DWORD(h)}, {279, 4, 1, DWORD(b.data.size())}};
        return b;
    }
};

// 9-bit LZW codes packed most significant bit first.
std::vector<BYTE> PackCodes(std::vector<int> codes) {
    std::vector<BYTE> bytes;
    std::uint64_t acc = 0;
    int held = 0;
    for (int c : codes) {
        acc = acc << 9 | unsigned(c), held += 9;
        while (held >= 8) bytes.push_back(BYTE(acc >> (held - 8))), held -= 8;
    }
    if (held) bytes.push_back(BYTE(acc << (8 - held)));
    return bytes;
}

std::string OpenAndRead(const std::vector<BYTE>& file) {
    return FailureOf([&] {
        IFMemoryStream stream(file.data(), UINT(file.size()));
        WinBitmap picture;
        LoadImageFile(picture, stream, L"tif");
    });
}

TEST(TiffHostile, DamagedFilesFailCleanly) {
    RegisterExtraImageFileTypes();
    // LZW: a clear code, then a code far beyond the table.
    std::vector<BYTE> badLzw = PackCodes({256, 65, 500, 257});
    // LZW that ends before the strip is full (clear, 'A', end of information).
    std::vector<BYTE> shortLzw = PackCodes({256, 65, 257});
    struct Damage {
        const char* name;
        std::vector<BYTE> file;
        const char* message;
    } cases[] = {
        {"lzw_code_beyond_table", TiffBuilder::Grey(4, 4, 5, badLzw).Build(), "decompression error"},
        {"lzw_runs_out", TiffBuilder::Grey(4, 4, 5, shortLzw).Build(), "decompression error"},
        {"packbits_runs_out", TiffBuilder::Grey(4, 4, 32773, {0x02, 1, 2, 3}).Build(), "decompression error"},
        {"deflate_garbage", TiffBuilder::Grey(4, 4, 8, {1, 2, 3, 4, 5, 6}).Build(), "decompression error"},
        {"unknown_compression", TiffBuilder::Grey(4, 4, 7, {1, 2, 3}).Build(),
         "unsupported compression type"},
        {"not_tiff", {'I', 'I', 43, 0, 8, 0, 0, 0}, "not a tiff file"},
        {"no_directory", {'I', 'I', 42, 0, 0, 0, 0, 0}, "no directory"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(OpenAndRead(d.file), d.message);
    }
    // A directory chain that links back to itself is walked once.
    TiffBuilder cycle = TiffBuilder::Grey(2, 2, 1, {1, 2, 3, 4});
    cycle.next = 8 + 4;
    EXPECT_EQ(OpenAndRead(cycle.Build()), "");
    // A strip offset far beyond the file, and a size over the cap.
    TiffBuilder far = TiffBuilder::Grey(2, 2, 1, {1, 2, 3, 4});
    far.entries[5].value = 0x7FFFFFF0;
    EXPECT_EQ(OpenAndRead(far.Build()), "unexpected end of file");
    std::vector<BYTE> cut = TiffBuilder::Grey(4, 4, 1, {}).Build();
    cut[8 + 2 + 12 * 5 + 8] = BYTE(cut.size() - 3);  // the strip starts 3 bytes before the end
    EXPECT_EQ(OpenAndRead(cut), "unexpected end of file");
    TiffBuilder huge = TiffBuilder::Grey(2, 2, 1, {1, 2, 3, 4});
    huge.entries[0] = {256, 4, 1, 1u << 20}, huge.entries[1] = {257, 4, 1, 1u << 20};
    EXPECT_EQ(OpenAndRead(huge.Build()), ImageFile::kTooLargeText);
}

// A few bytes claiming a picture of 100 Mpixels are refused when the file is opened, before
// the caller makes the picture: no codec can expand them that far.
TEST(TiffHostile, TinyFilesClaimingHugePicturesAreRefusedAtOpening) {
    RegisterExtraImageFileTypes();
    auto open = [](const std::vector<BYTE>& file) {
        return FailureOf([&] {
            IFMemoryStream stream(file.data(), UINT(file.size()));
            OpenImageFile(stream, L"tif");
        });
    };
    auto huge = [](WORD compression, std::vector<BYTE> strip, int bits = 8) {
        TiffBuilder b = TiffBuilder::Grey(10000, 10000, compression, std::move(strip));
        b.entries[2].value = DWORD(bits);
        return b;
    };
    TiffBuilder tiled = huge(8, {0x78, 0x9C, 3, 0, 0, 0, 0, 1});
    // Four tiles of 5,000 x 5,000 (offsets and byte counts 4 each), all on the same bytes.
    tiled.entries.erase(tiled.entries.begin() + 5);  // StripOffsets
    tiled.entries.pop_back();                        // StripByteCounts
    tiled.entries.pop_back();                        // RowsPerStrip
    tiled.entries.insert(tiled.entries.end(),
                         {{322, 3, 1, 5000},
                          {323, 3, 1, 5000},
                          {324, 4, 4, 0, {8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0}},
                          {325, 4, 4, 0, {8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0}}});
    const struct {
        const char* name;
        std::vector<BYTE> file;
        const char* message;
    } cases[] = {
        {"none", huge(1, {1, 2, 3, 4}).Build(), "unexpected end of file"},
        {"packbits", huge(32773, std::vector<BYTE>(64, 0x81)).Build(), "unexpected end of file"},
        {"lzw", huge(5, PackCodes({256, 65, 258, 259, 260, 261, 262, 263})).Build(),
         "unexpected end of file"},
        {"deflate", huge(8, {0x78, 0x9C, 3, 0, 0, 0, 0, 1}).Build(), "unexpected end of file"},
        {"fax", huge(4, std::vector<BYTE>(100, 0x80), 1).Build(), "unexpected end of file"},
        {"tiles", tiled.Build(), "unexpected end of file"},
        {"unknown_compression", huge(7, {1, 2, 3, 4}).Build(), "unsupported compression type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), 300u);
        EXPECT_EQ(open(c.file), c.message);
    }
}

TEST(TiffCodecs, KnownStreams) {
    BYTE out[8] = {};
    PackBitsCodec packBits;
    const BYTE run[] = {0xFE, 0xAA, 0x02, 1, 2, 3};
    EXPECT_EQ(packBits.Decode(out, run, sizeof run, 6), 6u);
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{0xAA, 0xAA, 0xAA, 1, 2, 3}));
    const BYTE skip[] = {0x80, 0x00, 0x41};
    EXPECT_EQ(packBits.Decode(out, skip, sizeof skip, 1), 3u);
    EXPECT_EQ(out[0], 0x41);
    const BYTE pair[] = {1, 1};
    EXPECT_EQ(packBits.Encode(out, pair, 2), 2u);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0x01);

    std::vector<BYTE> four = PackCodes({256, 65, 65, 258, 257}), three = PackCodes({256, 65, 258, 257});
    LZWCodec lzw;
    EXPECT_NO_THROW(lzw.Decode(out, four.data(), four.size(), 4));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "AAAA");
    lzw.Reset();
    std::size_t used = lzw.Decode(out, three.data(), three.size(), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "AA");
    lzw.Decode(out + 2, three.data() + used, three.size() - used, 1);
    EXPECT_EQ(out[2], 'A');
}

// Modified Huffman rows of 8 pixels: codes of white 8; white 3, black 5; white 7, black 2.
TEST(TiffCodecs, FaxRows) {
    const struct {
        BYTE coded;
        int expected;  // -1: refused
    } cases[] = {{0x98, 0xFF}, {0x83, 0xE0}, {0xFC, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.coded));
        CCITTCodec fax(0, 8);
        BYTE out = 0;
        try {
            EXPECT_EQ(fax.Decode(&out, &c.coded, 1, 1), 1u);
            EXPECT_EQ(out, c.expected);
        } catch (const CodecException& e) {
            EXPECT_EQ(c.expected, -1);
            EXPECT_EQ(e.code, 2);
        }
    }
}

// Codes packed as TIFF's LZW writes them: 9 bits after a clear code, one bit more each time
// the next table entry reaches 511, 1023 and 2047.
std::vector<BYTE> PackGrowing(const std::vector<int>& codes) {
    std::vector<BYTE> bytes;
    std::uint64_t acc = 0;
    int held = 0, width = 9, next = 258;
    bool first = true;
    for (int c : codes) {
        acc = acc << width | unsigned(c), held += width;
        while (held >= 8) bytes.push_back(BYTE(acc >> (held - 8))), held -= 8;
        if (c == 256) {
            width = 9, next = 258, first = true;
            continue;
        }
        if (!first && ++next + 1 >= (1 << width) && width < 12) ++width;
        first = false;
    }
    if (held) bytes.push_back(BYTE(acc << (8 - held)));
    return bytes;
}

// Data that never clear the table: the decoder refuses the code that would need entry 4096,
// and decodes everything before it.
TEST(TiffCodecs, LzwTableFullWithoutClearIsRefused) {
    std::vector<int> codes = {256};
    // 3,840 literals: the first defines nothing, the next 3,838 fill entries 258..4095, the
    // last would need entry 4096.
    for (int i = 0; i < 3840; ++i) codes.push_back('a' + i % 3);
    std::vector<BYTE> stream = PackGrowing(codes);
    LZWCodec lzw;
    std::vector<BYTE> out(codes.size() + 10);
    EXPECT_NO_THROW(lzw.Decode(out.data(), stream.data(), stream.size(), codes.size() - 2));
    lzw.Reset();
    try {
        lzw.Decode(out.data(), stream.data(), stream.size(), codes.size() - 1);
        ADD_FAILURE() << "no refusal";
    } catch (const CodecException& e) {
        EXPECT_EQ(e.code, 2);
    }
}

// A whole strip decoded in one step gives what the chain walk gives row by row, or declines
// where the chain walk fails: strings longer than a copied block, strings of the code being
// defined, a strip that ends inside a string, clear codes, and damage.
TEST(TiffCodecs, LzwWholeStripsDecodeAsTheChainWalk) {
    // 'a', then each code the string before it and one more 'a' (every one the code being
    // defined), 40 strings of 1 to 40 bytes: 820 bytes.
    std::vector<int> runs = {256, 'a'};
    for (int i = 0; i < 39; ++i) runs.push_back(258 + i);
    std::vector<int> ended = runs;
    ended.push_back(257);
    std::vector<int> mixed = {256, 'a', 'b', 258, 260, 'c', 256, 'x', 'y', 258, 259, 261, 257};
    // "a", "b", "ab", then each the string before it and its first byte: "aba", "abaa" ...
    // up to 33 bytes, 562 in all.
    std::vector<int> repeats = {256, 'a', 'b', 258};
    for (int code = 260; code <= 290; ++code) repeats.push_back(code);
    std::vector<int> full = {256};
    for (int i = 0; i < 3840; ++i) full.push_back('a' + i % 3);
    struct Case {
        const char* name;
        std::vector<int> codes;
        std::size_t size;
        bool decodes;
    } cases[] = {
        {"strings up to 40 bytes", ended, 820, true},
        {"ends inside the last string", ended, 815, true},
        {"ends inside a short string", ended, 4, true},
        {"no end code", runs, 820, true},
        {"clear codes between strings", mixed, 17, true},
        {"strings repeating their first byte", repeats, 562, true},
        {"end code before the strip is full", ended, 821, false},
        {"code beyond the table", {256, 'a', 300, 257}, 4, false},
        {"string before a clear", {258, 'a', 257}, 2, false},
        {"table full without a clear", full, full.size() - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> stream = PackGrowing(c.codes);
        std::vector<BYTE> walked(c.size), whole(c.size);
        LZWCodec codec;
        bool walks = true;
        try {
            codec.Decode(walked.data(), stream.data(), stream.size(), c.size);
        } catch (const CodecException&) {
            walks = false;
        }
        codec.Reset();
        EXPECT_EQ(walks, c.decodes);
        EXPECT_EQ(codec.DecodeWhole(whole.data(), stream.data(), stream.size(), c.size), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(whole, walked);
        }
    }
}

TEST(TiffCamera, TagsFillTheCameraRecord) {
    const std::string path = Temp("camera.tif");
    ASSERT_TRUE(Shell(kConvert + " -size 4x4 xc:gray -orient RightTop " + path));
    ASSERT_TRUE(Shell("/usr/bin/tiffset -s 306 '2020:01:02 03:04:05' " + path));
    CameraInfo camera;
    Load(path, L"tif", &camera);
    EXPECT_EQ(camera.orientation, 6);
    EXPECT_STREQ(camera.date, "2020:01:02 03:04:05");
}

// Exif values from the directory the Exif pointer names.
TEST(TiffCamera, ExifFillsTheCameraRecord) {
    RegisterExtraImageFileTypes();
    TiffBuilder b = TiffBuilder::Grey(2, 2, 1, {1, 2, 3, 4});
    b.entries.push_back({34665, 4, 1, 0});
    const DWORD exifAt = DWORD(b.Build().size());
    b.entries.back().value = exifAt;
    auto rational = [](DWORD n, DWORD d) {
        std::vector<BYTE> v(8);
        std::memcpy(&v[0], &n, 4), std::memcpy(&v[4], &d, 4);
        return v;
    };
    // The Exif directory at exifAt: its entries and, after them, their out-of-line data.
    std::vector<TiffBuilder::Entry> exif = {{33434, 5, 1, 0, rational(1, 125)},
                                            {33437, 5, 1, 0, rational(28, 10)},
                                            {34855, 3, 1, 200},
                                            {36867, 2, 20, 0, {}},
                                            {37380, 10, 1, 0, rational(DWORD(-1), 3)},
                                            {37386, 5, 1, 0, rational(35, 2)},
                                            {40961, 3, 1, 1}};
    const std::string date = "2019:05:06 07:08:09";
    exif[3].blob.assign(date.begin(), date.end());
    exif[3].blob.push_back(0);
    std::vector<BYTE> file = b.Build();
    auto put16 = [&](WORD v) { file.push_back(BYTE(v)), file.push_back(BYTE(v >> 8)); };
    auto put32 = [&](DWORD v) { put16(WORD(v)), put16(WORD(v >> 16)); };
    DWORD blobAt = exifAt + 2 + 12 * DWORD(exif.size()) + 4;
    put16(WORD(exif.size()));
    for (const auto& e : exif) {
        put16(e.tag), put16(e.type), put32(e.count);
        if (!e.blob.empty())
            put32(blobAt), blobAt += DWORD(e.blob.size());
        else
            put16(WORD(e.value)), put16(0);
    }
    put32(0);
    for (const auto& e : exif) file.insert(file.end(), e.blob.begin(), e.blob.end());

    CameraInfo camera;
    IFMemoryStream stream(file.data(), UINT(file.size()));
    WinBitmap picture;
    LoadImageFile(picture, stream, L"tif", &camera);
    EXPECT_EQ(camera.focalLength, 18);
    EXPECT_FLOAT_EQ(camera.fNumber, 2.8f);
    EXPECT_FLOAT_EQ(camera.exposureTime, 1 / 125.0f);
    EXPECT_EQ(camera.isoSpeed, 200);
    EXPECT_FLOAT_EQ(camera.exposureBias, -1 / 3.0f);
    EXPECT_EQ(camera.colorSpace, 1);
    EXPECT_STREQ(camera.date, date.c_str());
}

}  // namespace

namespace {

TEST_F(TiffPeers, AlphaModeFollowsExtraSamples) {
    const struct {
        int extraSamples;
        int alphaMode;
    } cases[] = {{2, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extraSamples);
        const std::string path = Temp("extra" + std::to_string(c.extraSamples) + ".tif");
        ASSERT_TRUE(Shell(kConvert + " " + Temp("rgba.png") + " -compress none " + path));
        ASSERT_TRUE(Shell("/usr/bin/tiffset -s 338 1 " + std::to_string(c.extraSamples) + " " + path));
        WinBitmap picture = Load(path, L"tif");
        EXPECT_EQ(picture.GetAlphaMode(), c.alphaMode);
        // The stored bytes arrive unchanged whatever the mode says of them.
        EXPECT_EQ(MaxDifference(ToRgba(picture), MagickRgba(Temp("rgba.png"))), 0);
    }
}

// A 4-bit grey picture with a response curve of densities 0.1 x (15 - value), in hundredths.
TEST(TiffColour, GreyResponseCurveMakesThePalette) {
    RegisterExtraImageFileTypes();
    TiffBuilder b = TiffBuilder::Grey(16, 1, 1, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
    b.entries[2] = {258, 3, 1, 4};
    std::vector<BYTE> curve;
    for (int i = 0; i < 16; ++i) curve.push_back(BYTE((15 - i) * 10)), curve.push_back(0);
    b.entries.push_back({290, 3, 1, 2});
    b.entries.push_back({291, 3, 16, 0, curve});
    std::vector<BYTE> file = b.Build();
    IFMemoryStream stream(file.data(), UINT(file.size()));
    WinBitmap picture;
    ASSERT_EQ(FailureOf([&] { LoadImageFile(picture, stream, L"tif"); }), "");
    ASSERT_EQ(picture.BitsPerPixel(), 8);
    for (int x = 0; x < 16; ++x) {
        const int expected = int(255 * std::pow(10.0, -0.1 * (15 - x)));
        EXPECT_NEAR(picture.GetPalette()[picture.Row(0)[x]].rgbRed, expected, 1) << x;
    }
}

// YCbCr without subsampling, converted with the luma coefficients; subsampled data refused.
TEST(TiffColour, YCbCr) {
    RegisterExtraImageFileTypes();
    auto build = [](WORD horizontal) {
        TiffBuilder b = TiffBuilder::Grey(2, 1, 1, {128, 128, 128, 200, 90, 200});
        b.entries[2] = {258, 3, 3, 0, {8, 0, 8, 0, 8, 0}};
        b.entries[4] = {262, 3, 1, 6};
        b.entries[6] = {277, 3, 1, 3};
        b.entries.push_back({530, 3, 2, DWORD(horizontal) | 1u << 16});
        return b.Build();
    };
    std::vector<BYTE> file = build(1);
    IFMemoryStream stream(file.data(), UINT(file.size()));
    WinBitmap picture;
    ASSERT_EQ(FailureOf([&] { LoadImageFile(picture, stream, L"tif"); }), "");
    std::vector<BYTE> rgba = ToRgba(picture);
    EXPECT_EQ(std::vector<BYTE>(rgba.begin(), rgba.begin() + 4), (std::vector<BYTE>{128, 128, 128, 255}));
    // Y 200, Cb 90, Cr 200: R = Y + 1.402 (Cr - 128), B = Y + 1.772 (Cb - 128), G from luma.
    const double r = 200 + 1.402 * 72, blue = 200 + 1.772 * -38, g = (200 - 0.299 * r - 0.114 * blue) / 0.587;
    EXPECT_NEAR(rgba[4], std::min(255.0, r), 1);
    EXPECT_NEAR(rgba[5], g, 1);
    EXPECT_NEAR(rgba[6], blue, 1);

    std::vector<BYTE> subsampled = build(2);
    IFMemoryStream second(subsampled.data(), UINT(subsampled.size()));
    EXPECT_EQ(FailureOf([&] { LoadImageFile(picture, second, L"tif"); }), "unsupported color format");
}

}  // namespace
