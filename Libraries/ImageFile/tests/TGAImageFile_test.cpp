// The TGA reader against ImageMagick's files and reading, and on damaged files.
#include <gtest/gtest.h>

#include "Libraries/ImageFile/TGAImageFile.h"
#include "Libraries/ImageFile/tests/FormatPeers.h"

using namespace formats;

namespace {

const std::string kTgaPlasma = " -seed 9 -size 31x13 plasma:fractal -depth 8 ";

// ImageMagick keeps a bottom-up Targa's rows in stored order and only notes the orientation.
std::vector<BYTE> MagickTga(const std::string& path) {
    return formats::RunPeer(kConvert + " '" + path + "' -auto-orient -depth 8 rgba:-");
}

std::vector<BYTE> FfmpegRgba(const std::string& path) {
    return formats::RunPeer(kFfmpeg + " -v error -i '" + path + "' -f rawvideo -pix_fmt rgba -");
}

std::vector<BYTE> Header(int type, int width, int height, int depth, int descriptor) {
    return {0,
            0,
            BYTE(type),
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            BYTE(width),
            BYTE(width >> 8),
            BYTE(height),
            BYTE(height >> 8),
            BYTE(depth),
            BYTE(descriptor)};
}

TEST(TgaPeers, FilesDecodeAsImageMagickReadsThem) {
    RequireTool(kConvert);
    struct Case {
        const char* name;
        std::string options;
        int bits;
    } cases[] = {
        {"rgb_raw", "-compress none", 24},
        {"rgb_rle", "-compress rle", 24},
        {"rgba_raw", "-alpha set -channel A -fx 'i/w' +channel -compress none", 32},
        {"rgba_rle", "-alpha set -channel A -fx 'j/h' +channel -compress rle", 32},
        {"palette_raw", "-colors 40 -type palette -compress none", 8},
        {"palette_rle", "-colors 7 -type palette -compress rle", 8},
        {"grey_raw", "-colorspace gray -compress none", 8},
        {"grey_rle", "-colorspace gray -compress rle", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Temp(std::string(c.name) + ".tga");
        if (!Shell(kConvert + kTgaPlasma + c.options + " " + path)) continue;
        WinBitmap picture;
        ASSERT_EQ(FailureOf([&] { picture = Load(path, L"tga"); }), "");
        EXPECT_EQ(picture.BitsPerPixel(), c.bits);
        EXPECT_EQ(picture.GetAlphaMode(), 0);
        EXPECT_EQ(MaxDifference(ToRgba(picture), MagickTga(path)), 0);

        // The same pixels stored top row first.
        std::vector<BYTE> file = ReadFile(path);
        if (file[2] & 8) continue;
        const std::size_t start = file.size() - std::size_t(31) * 13 * (c.bits / 8),
                          row = std::size_t(31) * (c.bits / 8);
        std::vector<BYTE> flipped(file.begin(), file.begin() + start);
        flipped[17] |= 0x20;
        for (int y = 12; y >= 0; --y)
            flipped.insert(flipped.end(), file.begin() + start + y * row,
                           file.begin() + start + (y + 1) * row);
        const std::string top = Temp(std::string(c.name) + "_top.tga");
        WriteFile(top, flipped);
        EXPECT_EQ(MaxDifference(ToRgba(Load(top, L"tga")), MagickTga(path)), 0);
    }
}

// A Targa file's first stored row is its bottom row unless descriptor bit 5 is set. ffmpeg
// (like libtga, PIL and GIMP) reads it so. ImageMagick 6 writes the rows of `convert x.png
// y.tga` top row first while leaving bit 5 clear, and reads every file in stored order unless
// told -auto-orient: its files come out upside down here as in every reader that follows
// the descriptor, and its -auto-orient reading agrees with ffmpeg's.
TEST(TgaPeers, RowOrderFollowsTheDescriptorAsFfmpegReadsIt) {
    RequireTool(kConvert);
    RequireTool(kFfmpeg);
    // Three rows, red on top, stored in each order, raw and run-length coded.
    const std::vector<BYTE> red = {0, 0, 255}, green = {0, 255, 0}, blue = {255, 0, 0};
    for (int type : {2, 10})
        for (bool topFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (topFirst ? " top first" : " bottom first"));
            std::vector<BYTE> file = Header(type, 1, 3, 24, topFirst ? 0x20 : 0);
            for (const auto* row :
                 topFirst ? std::vector{&red, &green, &blue} : std::vector{&blue, &green, &red}) {
                if (type == 10) file.push_back(0);  // a raw packet of one pixel
                file.insert(file.end(), row->begin(), row->end());
            }
            const std::string path = Temp("order.tga");
            WriteFile(path, file);
            const std::vector<BYTE> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
            EXPECT_EQ(ToRgba(Load(path, L"tga")), expected);
            EXPECT_EQ(FfmpegRgba(path), expected);
        }
    // ImageMagick's own files of every kind.
    const char* const kinds[] = {"-compress none", "-compress rle", "-colorspace gray -compress rle",
                                 "-colors 9 -type palette -compress none",
                                 "-alpha set -channel A -fx 'j/h' +channel -compress rle"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string path = Temp("magick_order.tga");
        if (!Shell(kConvert + kTgaPlasma + kind + " " + path)) continue;
        EXPECT_EQ(ReadFile(path)[17] & 0x20, 0);
        const std::vector<BYTE> ours = ToRgba(Load(path, L"tga"));
        EXPECT_EQ(MaxDifference(ours, FfmpegRgba(path)), 0);
        EXPECT_EQ(MaxDifference(ours, MagickTga(path)), 0);
    }
}

// 16-bit pixels: ImageMagick stretches the 5-bit fields, we shift them (white is 0xF8).
TEST(TgaPeers, SixteenBitPixelsAndRunsAcrossRows) {
    std::vector<BYTE> rgb = formats::RunPeer(kConvert + kTgaPlasma + "-flip rgb:-");
    ASSERT_EQ(rgb.size(), 31u * 13 * 3);
    std::vector<BYTE> file = Header(2, 31, 13, 16, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        int v = (rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | rgb[i + 2] >> 3;
        file.push_back(BYTE(v)), file.push_back(BYTE(v >> 8));
    }
    const std::string path = Temp("rgb16.tga");
    WriteFile(path, file);
    EXPECT_LE(MaxDifference(ToRgba(Load(path, L"tga")), MagickTga(path)), 7);

    // 3 x 2 pixels, 32-bit: one run of 4 pixels crossing the row end, then a raw packet of 2.
    std::vector<BYTE> runs = Header(10, 3, 2, 32, 0x28);
    runs.insert(runs.end(), {0x83, 1, 2, 3, 200, 0x01, 9, 8, 7, 6, 0xFF, 0x7F, 0x7F, 0x7F});
    WriteFile(Temp("runs.tga"), runs);
    std::vector<BYTE> ours = ToRgba(Load(Temp("runs.tga"), L"tga"));
    EXPECT_EQ(ours, MagickTga(Temp("runs.tga")));
    EXPECT_EQ(std::vector<BYTE>(ours.begin() + 12, ours.begin() + 16), (std::vector<BYTE>{3, 2, 1, 200}));

    std::vector<BYTE> white = Header(2, 1, 1, 16, 0);
    white.insert(white.end(), {0xFF, 0x7F});
    WriteFile(Temp("white.tga"), white);
    EXPECT_EQ(ToRgba(Load(Temp("white.tga"), L"tga")), (std::vector<BYTE>{0xF8, 0xF8, 0xF8, 255}));
}

TEST(TgaHostile, DamagedFilesFailCleanly) {
    RegisterExtraImageFileTypes();
    auto read = [](std::vector<BYTE> bytes) {
        return FailureOf([&] {
            IFMemoryStream stream(bytes.data(), UINT(bytes.size()));
            WinBitmap picture;
            LoadImageFile(picture, stream, L"tga");
        });
    };
    std::vector<BYTE> cut = Header(2, 4, 4, 24, 0);
    cut.resize(cut.size() + 20);
    std::vector<BYTE> cutRun = Header(10, 4, 4, 24, 0);
    cutRun.insert(cutRun.end(), {0x85, 1, 2, 3, 0x05, 1});
    std::vector<BYTE> bigMap = Header(1, 4, 4, 8, 0);
    bigMap[1] = 1, bigMap[5] = 0xFF, bigMap[6] = 0xFF, bigMap[7] = 32;
    struct {
        const char* name;
        std::vector<BYTE> bytes;
        const char* message;
    } cases[] = {
        {"short_header", {0, 0, 2}, "read error"},
        {"type_12", Header(12, 4, 4, 24, 0), "garbled data"},
        {"type_4", Header(4, 4, 4, 24, 0), "garbled data"},
        {"depth_12", Header(2, 4, 4, 12, 0), "garbled data"},
        {"raw_cut", cut, "read error"},
        {"run_cut", cutRun, "garbled data"},
        {"map_beyond_file", bigMap, "read error"},
        {"no_size", Header(2, 0, 4, 24, 0), "invalid image size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.bytes), c.message);
    }
}

// 592 bytes of pixel data claiming 30,000 x 13,000 pixels are refused when the file is
// opened, before the caller makes a picture of 1.2 GB; data that can just fill the picture
// pass.
TEST(TgaHostile, TinyFilesClaimingHugePicturesAreRefusedAtOpening) {
    RegisterExtraImageFileTypes();
    auto open = [](const std::vector<BYTE>& file) {
        return FailureOf([&] {
            IFMemoryStream stream(file.data(), UINT(file.size()));
            OpenImageFile(stream, L"tga");
        });
    };
    for (int type : {2, 10}) {
        SCOPED_TRACE(type);
        std::vector<BYTE> file = Header(type, 30000, 13000, 24, 0);
        for (int i = 0; i < 148; ++i) file.insert(file.end(), {0xFF, 10, 20, 30});
        EXPECT_EQ(open(file), "read error");
    }
    // 256 x 2 pixels from four run packets of 128: exactly as many as the data can give.
    std::vector<BYTE> runs = Header(10, 256, 2, 24, 0x20);
    for (int i = 0; i < 4; ++i) runs.insert(runs.end(), {0xFF, BYTE(i), 20, 30});
    WriteFile(Temp("full_runs.tga"), runs);
    std::vector<BYTE> rgba = ToRgba(Load(Temp("full_runs.tga"), L"tga"));
    ASSERT_EQ(rgba.size(), 256u * 2 * 4);
    EXPECT_EQ(rgba[2], 0);            // blue of the first run
    EXPECT_EQ(rgba[4 * 256 + 2], 2);  // the third run starts the second row
    runs.resize(runs.size() - 1);     // one byte short: the last run cannot be whole
    EXPECT_EQ(open(runs), "read error");
}

}  // namespace

namespace {

TEST(TgaHeader, OpenWriteWritesTheHeaderOfItsKind) {
    const struct {
        int kind;
        bool runLength;
        int depth;
        std::vector<BYTE> expected;  // the 18 bytes
    } cases[] = {
        {1, false, 8, {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 8, 32}},
        {2, true, 8, {0, 1, 9, 0, 0, 0, 1, 24, 0, 0, 0, 0, 5, 0, 3, 0, 8, 32}},
        {3, false, 32, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 32, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        IFVectorStream stream;
        TGAImageFile writer(&stream);
        writer.kind = c.kind, writer.runLength = c.runLength, writer.depth = c.depth;
        writer.outputWidth = 5, writer.outputHeight = 3;
        writer.OpenWrite(false);
        EXPECT_EQ(stream.Bytes(), c.expected);
    }
    IFVectorStream stream;
    TGAImageFile writer(&stream);
    writer.kind = 4;
    EXPECT_EQ(FailureOf([&] { writer.OpenWrite(false); }), "Not implemented");
}

}  // namespace
