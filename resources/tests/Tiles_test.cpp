// The texture strips and the matte reliefs are cut into 128 x 128 tiles that are tiled as
// fills: each tile must join itself without a seam. Across each wrap-around edge (last
// column to first, last row to first) the mean difference between neighbouring pixels is
// no larger than between the most different pair of neighbouring inner columns (rows),
// give or take half a level per sample for the JPEG's rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"

namespace {

constexpr int kTile = 128;

WinBitmap Decode(UINT id) {
    JpegBitmap jpeg;
    EXPECT_TRUE(jpeg.LoadResource(L"JPEG", id));
    WinBitmap picture;
    jpeg.ToWinBitmap(picture);
    return picture;
}

// Mean absolute difference per channel between two columns (or rows) of a tile.
double LineDifference(const WinBitmap& strip, int tileLeft, bool columns, int a, int b) {
    const int channels = strip.BitsPerPixel() / 8;
    long sum = 0;
    for (int i = 0; i < kTile; ++i) {
        const BYTE* p = columns ? strip.PixelAt(tileLeft + a, i) : strip.PixelAt(tileLeft + i, a);
        const BYTE* q = columns ? strip.PixelAt(tileLeft + b, i) : strip.PixelAt(tileLeft + i, b);
        for (int c = 0; c < channels; ++c) sum += std::abs(int(p[c]) - int(q[c]));
    }
    return double(sum) / (kTile * channels);
}

void ExpectSeamless(UINT id, int tiles) {
    const WinBitmap strip = Decode(id);
    ASSERT_EQ(strip.Width(), kTile * tiles);
    ASSERT_EQ(strip.Height(), kTile);
    for (int tile = 0; tile < tiles; ++tile) {
        for (bool columns : {true, false}) {
            double inner = 0;
            for (int i = 0; i + 1 < kTile; ++i)
                inner = std::max(inner, LineDifference(strip, tile * kTile, columns, i, i + 1));
            const double wrap = LineDifference(strip, tile * kTile, columns, kTile - 1, 0);
            EXPECT_LE(wrap, inner + 0.5)
                << "resource " << id << " tile " << tile << (columns ? " columns" : " rows");
        }
    }
}

TEST(TextureTiles, EveryTileOfTheFiveStripsIsSeamless) {
    for (UINT id : {407u, 408u, 409u, 410u, 411u}) ExpectSeamless(id, 10);
}

TEST(TextureTiles, EveryMatteReliefIsSeamless) {
    ExpectSeamless(436, 7);
}

TEST(TextureTiles, MatteReliefsAreFlatGreyOnAverage) {
    // A relief map is light where the grey is above mid-grey and shaded below it: each tile
    // averages close to mid-grey, and has both.
    const WinBitmap reliefs = Decode(436);
    for (int tile = 0; tile < 7; ++tile) {
        long sum = 0;
        int lighter = 0, darker = 0;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                const int v = reliefs.PixelAt(tile * kTile + x, y)[0];
                sum += v, lighter += v > 150, darker += v < 106;
            }
        EXPECT_NEAR(double(sum) / (kTile * kTile), 128, 12) << tile;
        EXPECT_GT(lighter, 100) << tile;
        EXPECT_GT(darker, 100) << tile;
    }
}

}  // namespace
