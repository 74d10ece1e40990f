// resgen OUTDIR: draws the program's pictures and icon and writes them as
// OUTDIR/<type>/<id>.<type>, the layout of the program's resources. Everything is drawn
// here from code; the same program always writes the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "resources/generator/Artwork.h"
#include "resources/generator/Encoders.h"
#include "resources/generator/ProgramArt.h"
#include "resources/generator/Tiles.h"

namespace {

// Each picture is drawn by a function from the generator's headers, encoded in memory and passed
// to Write, which files the bytes by resource type and number. main runs through a fixed list
// once, and no entry uses the result of another. The jpeg entries share kQuality; the png, gif,
// icon and bitmap entries go to an encoder that takes no quality. An exception from a step ends
// the run with exit code 1, and the files written before it stay in OUTDIR.
constexpr int kQuality = 90;

// The type names both the folder and the extension, so type "icon" with id 146 becomes
// icon/146.icon under the root. Creating a folder that already exists does nothing; a failure
// throws and ends in main's handler.
void Write(const std::filesystem::path& root, const std::string& type, int id,
           const std::vector<BYTE>& bytes) {
    const std::filesystem::path folder = root / type;
    std::filesystem::create_directories(folder);
    resgen::WriteFileAtomically((folder / (std::to_string(id) + "." + type)).string(), bytes);
}

// The 8 x 8 checkerboard of 4 x 4 squares, light grey (227) and white, as a 1-bit DIB.
WinBitmap Checkerboard() {
    // Entry 0 is the grey and entry 1 the white, so a 0 bit in a row draws grey.
    const RGBQUAD palette[2] = {{227, 227, 227, 0}, {255, 255, 255, 0}};
    WinBitmap picture(8, 8, 1, palette);
    // One byte holds a row of eight 1-bit pixels, the highest bit leftmost: 0x0F is 00001111, four
    // grey pixels and then four white ones. From row 4 on 0xF0 swaps them, which gives the second
    // pair of squares.
    for (int y = 0; y < 8; ++y) picture.Row(y)[0] = y < 4 ? 0x0F : 0xF0;
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is the program itself, so a count of 2 means exactly one argument. Wrong usage
    // returns 2, to tell it from a failed run, which returns 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: resgen OUTDIR\n");
        return 2;
    }
    try {
        using namespace resgen;
        const std::filesystem::path out = argv[1];
        Write(out, "jpeg", 407, EncodeJpeg(MakeStrip(PaperTiles()).ToBitmap24(), kQuality));
        Write(out, "jpeg", 408, EncodeJpeg(MakeStrip(WoodTilesA()).ToBitmap24(), kQuality));
        Write(out, "jpeg", 409, EncodeJpeg(MakeStrip(NatureTiles()).ToBitmap24(), kQuality));
        Write(out, "jpeg", 410, EncodeJpeg(MakeStrip(WoodTilesB()).ToBitmap24(), kQuality));
        Write(out, "jpeg", 411, EncodeJpeg(MakeStrip(FabricTiles()).ToBitmap24(), kQuality));
        // The two reliefs are encoded from 8-bit grey pictures, and the loader tests expect them
        // to decode at 8 bits per pixel, not 24.
        Write(out, "jpeg", 436, EncodeJpeg(MakeStrip(MatteReliefs()).ToGrey8(), kQuality));
        Write(out, "jpeg", 435, EncodeJpeg(ControlBarRelief().ToGrey8(), kQuality));
        Write(out, "jpeg", 430, EncodeJpeg(PortraitPhoto().ToBitmap24(), kQuality));
        Write(out, "jpeg", 431, EncodeJpeg(LandscapePhoto().ToBitmap24(), kQuality));
        Write(out, "png", 463, EncodeWinBitmapPng(ControlBarIcons().ToBitmap32()));
        Write(out, "png", 487, EncodeWinBitmapPng(IndexArrows().ToBitmap32()));
        Write(out, "png", 439, EncodeWinBitmapPng(MovieSymbol().ToBitmap32()));
        Write(out, "png", 497, EncodeWinBitmapPng(ToolButtonImages24().ToBitmap32()));
        Write(out, "png", 484, EncodeWinBitmapPng(MainToolBarImages().ToBitmap32()));
        Write(out, "png", 494, EncodeWinBitmapPng(ToolButtonImages16().ToBitmap32()));
        Write(out, "png", 468, EncodeWinBitmapPng(UploadPicture().ToBitmap32()));
        Write(out, "gif", 136, EncodeGif(TintedFramePiece(AboutTopEdge())));
        Write(out, "gif", 137, EncodeGif(TintedFramePiece(AboutBottomLeftCorner())));
        Write(out, "gif", 138, EncodeGif(TintedFramePiece(AboutTopLeftCorner())));
        Write(out, "gif", 139, EncodeGif(TintedFramePiece(AboutLeftEdge())));
        Write(out, "jpeg", 117, EncodeJpeg(SplashPicture().ToBitmap24(), kQuality));
        Write(out, "gif", 200, EncodeGif(TintedFramePiece(LogoCorner(), BrandInk())));
        Write(out, "gif", 202, EncodeGif(TintedFramePiece(LogoTopTile(), BrandInk())));
        Write(out, "gif", 204, EncodeGif(TintedFramePiece(LogoBottomCorner(), BrandInk())));
        Write(out, "gif", 205, EncodeGif(TintedFramePiece(LogoLeftTile(), BrandInk())));
        Write(out, "bitmap", 337, EncodePackedDib(StartupPictures().ToBitmap32()));
        Write(out, "icon", 146, EncodeIcon({PlayerIcon(16), PlayerIcon(32), PlayerIcon(48)}));
        // This is icon data under the type "misc". The extension follows the type, not the
        // content, so the file is misc/330.misc.
        Write(out, "misc", 330, EncodeIcon({ProgramIcon(16), ProgramIcon(32), ProgramIcon(48)}));
        Write(out, "bitmap", 360, EncodePackedDib(Checkerboard()));
        Write(out, "bitmap", 143, EncodePackedDib(PlayerButtons().ToBitmap32()));
        Write(out, "bitmap", 144, EncodePackedDib(StoredShowButtons().ToBitmap32()));
        Write(out, "bitmap", 255, EncodePackedDib(PreviewButtons().ToBitmap32()));
        Write(out, "bitmap", 450, EncodePackedDib(PreviewPageButtons().ToBitmap32()));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "resgen: %s\n", e.what());
        return 1;
    }
}
