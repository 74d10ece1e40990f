// Every program resource through each loader the program reads it with, at the size, depth
// and channel layout its users expect; type names in either letter case.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "Libraries/ImageFile/IconImageFile.h"
#include "Libraries/ImageFile/WinBitmapFile.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "platform/olepicture/CPicture.h"
#include "platform/resources/ProgramResources.h"

namespace {

// Loads the program's resources by type and number and compares size, depth, palette, alpha and
// chosen pixels with fixed expectations. Most tests use a fixture that registers the JPEG reader;
// the one for the About frame stands apart and reads its GIFs through CPicture. Some loaders
// report failure by an exception and others by returning false, and both ways are tested. ErrorOf
// turns a thrown exception into its text, or "no error" if nothing is thrown, so a load that
// wrongly succeeds shows up as a differing string.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

class ProgramResourceLoaders : public ::testing::Test {
  protected:
    // Runs once before the first test of the fixture, so the reader is registered a single time
    // and not again for each test.
    static void SetUpTestSuite() { RegisterJpegImageFile(); }
};

// The bits are those of the decoded picture. A value of 8 also makes the test ask for a grey
// palette.
struct JpegResource {
    UINT id;
    int width;
    int height;
    int bits;  // 8: grey, 24: colour
};

// Strips of texture tiles, matte reliefs, the button relief and the sample photographs.
const JpegResource kJpegs[] = {
    {407, 1280, 128, 24}, {408, 1280, 128, 24}, {409, 1280, 128, 24},
    {410, 1280, 128, 24}, {411, 1280, 128, 24}, {436, 896, 128, 8},
    {435, 512, 256, 8},   {430, 171, 256, 24},  {431, 256, 191, 24},
};

TEST_F(ProgramResourceLoaders, JpegResourcesDecodeThroughJpegBitmapAndThePictureLoader) {
    for (const JpegResource& r : kJpegs) {
        SCOPED_TRACE(r.id);
        // Both spellings must find the same resource, as the lookup of type names ignores case.
        for (const wchar_t* type : {L"JPEG", L"jpeg"}) {
            JpegBitmap jpeg;
            ASSERT_TRUE(jpeg.LoadResource(type, r.id));
            WinBitmap picture;
            jpeg.ToWinBitmap(picture);
            EXPECT_EQ(picture.Width(), r.width);
            EXPECT_EQ(picture.Height(), r.height);
            EXPECT_EQ(picture.BitsPerPixel(), r.bits);
            if (r.bits == 8) {
                // Pixels of an 8-bit picture are palette indices, so size and depth alone would
                // not show that the picture is grey.
                EXPECT_TRUE(picture.IsGreyPalette());
            }
        }
        // The general image loader must arrive at the same size and depth as JpegBitmap did.
        WinBitmap loaded;
        LoadImageResource(loaded, r.id, L"JPEG");
        EXPECT_EQ(loaded.Width(), r.width);
        EXPECT_EQ(loaded.Height(), r.height);
        EXPECT_EQ(loaded.BitsPerPixel(), r.bits);
    }
}

struct PngResource {
    UINT id;
    int width;
    int height;
};

// Control-bar icons, index arrows, movie symbol, the main tool bar's 17 buttons: 32 bits
// with straight alpha.
const PngResource kPngs[] = {{463, 180, 20}, {487, 128, 64}, {439, 96, 96}, {484, 17 * 20, 19}};

TEST_F(ProgramResourceLoaders, PngResourcesLoadAs32BitPicturesWithAlpha) {
    for (const PngResource& r : kPngs) {
        for (const wchar_t* type : {L"PNG", L"png", L"Png"}) {
            SCOPED_TRACE(r.id);
            WinBitmap picture;
            LoadImageResource(picture, r.id, type);
            ASSERT_EQ(picture.Width(), r.width);
            ASSERT_EQ(picture.Height(), r.height);
            ASSERT_EQ(picture.BitsPerPixel(), 32);
            EXPECT_EQ(picture.GetAlphaMode(), 0);
            int clear = 0, opaque = 0;
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x) {
                    // A 32-bit pixel is stored as blue, green, red, alpha, so byte 3 is the alpha.
                    const BYTE alpha = picture.PixelAt(x, y)[3];
                    // Each comparison adds 1 or 0. Half-transparent pixels at the edge of a shape
                    // count in neither sum.
                    clear += alpha == 0, opaque += alpha == 255;
                }
            EXPECT_GT(clear, 0);  // shapes on a transparent ground
            EXPECT_GT(opaque, 0);
        }
    }
}

// Alpha coverage of a cell of the strip or an area of the arrows.
int Covered(const WinBitmap& picture, int left, int top, int right, int bottom) {
    // The right and bottom bounds are exclusive, so neighbouring cells share no pixel. Only pixels
    // with an alpha above 128 count, which leaves out the faint fringe of smoothed edges.
    int covered = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) covered += picture.PixelAt(x, y)[3] > 128;
    return covered;
}

// Counting covered pixels finds a blank cell without tying the test to the exact drawing. More
// than 40 pixels are asked for, out of 20 x 20 = 400 in a control-bar cell and 20 x 19 = 380 in a
// tool-bar cell.
TEST_F(ProgramResourceLoaders, EveryControlBarCellAndArrowAreaHoldsASymbol) {
    WinBitmap icons;
    LoadImageResource(icons, 463, L"PNG");
    for (int cell = 0; cell < 9; ++cell)
        EXPECT_GT(Covered(icons, 20 * cell, 0, 20 * cell + 20, 20), 40) << cell;
    WinBitmap toolBar;
    LoadImageResource(toolBar, 484, L"PNG");
    for (int cell = 0; cell < 17; ++cell)
        EXPECT_GT(Covered(toolBar, 20 * cell, 0, 20 * cell + 20, 19), 40) << cell;
    // Cell 8, the index, is four coloured squares; the others are light grey symbols.
    const BYTE* red = icons.PixelAt(8 * 20 + 6, 6);
    // The bytes run blue, green, red: a high byte 2 with a low byte 1 means red and rules out
    // light grey.
    EXPECT_GT(red[2], 200);
    EXPECT_LT(red[1], 100);
    const BYTE* play = icons.PixelAt(4 * 20 + 9, 10);
    EXPECT_GT(play[0], 200);
    // Equal blue and red, both bright, fit a grey symbol.
    EXPECT_EQ(play[0], play[2]);

    WinBitmap arrows;
    LoadImageResource(arrows, 487, L"png");
    // Up and down arrows of 64 x 32 on the left, left and right arrows of 32 x 64 on the right;
    // the up arrow is wider at its base (bottom) than at its tip (top), and so on.
    EXPECT_GT(Covered(arrows, 0, 16, 64, 32), Covered(arrows, 0, 0, 64, 16));
    // The down arrow takes rows 32 to 63 with its base on top, so its upper half must cover more.
    EXPECT_GT(Covered(arrows, 0, 32, 64, 48), Covered(arrows, 0, 48, 64, 64));
    // The left arrow has its base on its right, columns 80 to 95, and the right arrow on its left,
    // columns 96 to 111. The larger count is therefore expected in the two inner quarters.
    EXPECT_GT(Covered(arrows, 80, 0, 96, 64), Covered(arrows, 64, 0, 80, 64));
    EXPECT_GT(Covered(arrows, 96, 0, 112, 64), Covered(arrows, 112, 0, 128, 64));
}

TEST_F(ProgramResourceLoaders, TheCheckerboardBitmapLoadsAsAOneBitPackedDib) {
    // The same picture is read by both routes, once by number alone and once through the image
    // loader with the type "BMP".
    for (bool throughImageLoader : {false, true}) {
        WinBitmap picture;
        if (throughImageLoader)
            LoadImageResource(picture, 360, L"BMP");
        else
            ASSERT_TRUE(picture.LoadBitmapResource(360));
        ASSERT_EQ(picture.Width(), 8);
        ASSERT_EQ(picture.Height(), 8);
        ASSERT_EQ(picture.BitsPerPixel(), 1);
        const auto& palette = picture.GetPalette();
        EXPECT_EQ(palette[0].rgbRed, 227);
        EXPECT_EQ(palette[0].rgbGreen, 227);
        EXPECT_EQ(palette[1].rgbBlue, 255);
        // 4 x 4 squares: grey at the top left and bottom right.
        EXPECT_EQ(picture.Row(0)[0], 0x0F);
        // Rows 0, 3, 4 and 7 are the first and last of the two bands. A picture loaded upside down
        // would have 0xF0 in row 0 and fail.
        EXPECT_EQ(picture.Row(3)[0], 0x0F);
        EXPECT_EQ(picture.Row(4)[0], 0xF0);
        EXPECT_EQ(picture.Row(7)[0], 0xF0);
    }
}

TEST_F(ProgramResourceLoaders, TheIconsHoldThreeSizesAndReadThroughTheIconReader) {
    // The program's icon and the player's.
    for (const auto& [type, id] : {std::pair{L"MISC", 330u}, std::pair{L"ICON", 146u}}) {
        SCOPED_TRACE(id);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(resources::LoadRawResource(type, id, bytes));
        IFMemoryStream stream(static_cast<const void*>(bytes.data()), UINT(bytes.size()));
        IconImageFile icon(&stream);
        icon.OpenRead(nullptr, nullptr);
        // Fatal if it fails, since the checks below assume one entry for each of the three sizes.
        ASSERT_EQ(icon.entries.size(), 3u);
        std::vector<int> sides;
        for (const auto& entry : icon.entries) {
            EXPECT_EQ(entry.bitCount, 32);
            sides.push_back(entry.width);
            EXPECT_EQ(entry.width, entry.height);
        }
        // Sorting makes the check independent of the order of the entries in the file.
        std::sort(sides.begin(), sides.end());
        EXPECT_EQ(sides, (std::vector<int>{16, 32, 48}));

        // The first stream has already been read from, so the loader gets a new one that starts at
        // the first byte.
        IFMemoryStream again(static_cast<const void*>(bytes.data()), UINT(bytes.size()));
        WinBitmap picture;
        LoadImageFile(picture, again, L"ico");
        // Out of the three sizes the image loader has to deliver the largest.
        EXPECT_EQ(picture.Width(), 48);
        EXPECT_EQ(picture.BitsPerPixel(), 32);
        EXPECT_EQ(picture.PixelAt(0, 0)[3], 0);      // transparent corner
        EXPECT_EQ(picture.PixelAt(20, 20)[3], 255);  // the picture itself
    }
}

TEST_F(ProgramResourceLoaders, RawResourcesAreTheScriptAndTheFont) {
    std::vector<BYTE> script;
    ASSERT_TRUE(resources::LoadRawResource(L"TEXT", 438, script));
    // Binary mode keeps the line ends as they are, which the comparison byte for byte needs.
    std::ifstream source(RESOURCES_SCRIPT_FILE, std::ios::binary);
    const std::vector<BYTE> expected((std::istreambuf_iterator<char>(source)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(script, expected);
    // Two empty vectors would also be equal, so a known function name must be present too.
    EXPECT_NE(std::string(script.begin(), script.end()).find("function AC_FL_RunContent"), std::string::npos);

    std::vector<BYTE> font;
    ASSERT_TRUE(resources::LoadRawResource(L"ttf", 444, font));
    // Checked first and fatally, because begin() + 4 would lie outside a shorter vector.
    ASSERT_GT(font.size(), 12u);
    EXPECT_EQ((std::vector<BYTE>(font.begin(), font.begin() + 4)), (std::vector<BYTE>{0, 1, 0, 0}));
}

TEST_F(ProgramResourceLoaders, AnUnknownResourceGivesEachLoadersError) {
    WinBitmap picture;
    EXPECT_EQ(ErrorOf([&] { LoadImageResource(picture, 999, L"PNG"); }), "resource does not exist");
    // Number 463 exists, but as a PNG: type and number together identify a resource.
    EXPECT_EQ(ErrorOf([&] { LoadImageResource(picture, 463, L"JPEG"); }), "resource does not exist");
    EXPECT_EQ(ErrorOf([&] { LoadImageResource(picture, 999, L"bmp"); }), "resource does not exist");
    EXPECT_EQ(ErrorOf([&] { IFResourceStream stream(438, L"png"); }), "resource does not exist");
    // This loader returns false where LoadImageResource throws, and so do JpegBitmap and
    // LoadRawResource below.
    EXPECT_FALSE(picture.LoadBitmapResource(361));
    JpegBitmap jpeg;
    EXPECT_FALSE(jpeg.LoadResource(L"jpeg", 463));
    EXPECT_EQ(jpeg.Bytes(), std::vector<BYTE>(1024, 0));  // unchanged
    std::vector<BYTE> bytes;
    EXPECT_FALSE(resources::LoadRawResource(L"MISC", 331, bytes));
    EXPECT_FALSE(resources::LoadRawResource(L"RCZ", 301, bytes));
}

// The player's About frame: GIFs through the picture object, at their sizes, meeting
// without a seam where the corner pieces touch the edge tiles.
TEST(AboutFrameResources, PiecesLoadAsGifsAndMeetWithoutASeam) {
    std::map<UINT, QImage> pieces;
    const std::map<UINT, QSize> sizes = {{136, {8, 56}}, {137, {72, 40}}, {138, {72, 56}}, {139, {72, 8}}};
    for (const auto& [id, size] : sizes) {
        SCOPED_TRACE(id);
        const auto bytes = resources::FindResourceBytes(L"gif", id);
        ASSERT_TRUE(bytes);
        CPicture picture;
        ASSERT_TRUE(picture.Load(bytes->data(), UINT(bytes->size())));
        // The image is copied out because the CPicture is destroyed at the end of each pass.
        pieces[id] = *picture.GetImage();
        EXPECT_EQ(pieces[id].size(), size);
    }
    // The fatal checks in the loop ensure that all four entries exist here; otherwise operator[]
    // would add empty images.
    const QImage &top = pieces[136], &bottomLeft = pieces[137], &corner = pieces[138], &left = pieces[139];
    // The corner is 72 pixels wide, so column 71 is its right edge, which touches column 0 of the
    // top tile.
    for (int y = 0; y < 56; ++y) EXPECT_EQ(corner.pixel(71, y), top.pixel(0, y)) << y;
    for (int x = 0; x < 72; ++x) {
        // The left edge tile is 8 rows high. Its row 0 continues the last row of the top corner,
        // row 55, and its row 7 leads into row 0 of the bottom corner.
        EXPECT_EQ(corner.pixel(x, 55), left.pixel(x, 0)) << x;
        EXPECT_EQ(bottomLeft.pixel(x, 0), left.pixel(x, 7)) << x;
    }
    EXPECT_LT(qBlue(corner.pixel(0, 0)), 160) << "a dark blue band";
    // The mask drops the alpha byte and compares the colour alone.
    EXPECT_EQ(top.pixel(0, 55) & 0xffffff, 0xffffffu) << "that fades to white";
}

}  // namespace
