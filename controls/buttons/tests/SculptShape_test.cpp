/*
 * Renders sculpted button faces and compares them pixel by pixel with hand-worked luminances. Most
 * cases use a grey base, for which each pixel has one value to check; the coloured one compares
 * luminance and chroma instead. The tables for the straight cylinder serve again for the vertical
 * cylinder, the coloured base and the larger corner, so a change to the light model touches all of
 * them.
 */
#include <gtest/gtest.h>

#include "Libraries/mfcgdi/ColorConvTables.h"
#include "controls/buttons/SculptShape.h"

namespace {

// Luminance per row of a 10-pixel cylinder lit with the default weights over a grey base,
// worked out by hand from the light model (light (1,1,1), viewer (0,0,1), specular power 8).
struct ShadingCase {
    BYTE base;
    int expected[10];
};
// Each value is the mean of the row's light and the base, rounded down. The light of row 0 is 203:
// (203 + 192) / 2 = 197, (203 + 255) / 2 = 229 and 203 / 2 = 101.
const ShadingCase kCylinderRows[] = {
    {192, {197, 205, 212, 205, 191, 179, 171, 164, 155, 145}},
    {255, {229, 236, 243, 237, 222, 211, 203, 195, 187, 177}},
    {0, {101, 109, 116, 109, 95, 83, 75, 68, 59, 49}},
};

BYTE Grey(const WinBitmap& face, int x, int y) {
    const BYTE* p = face.PixelAt(x, y);
    // A grey base must stay grey, so the three channels have to agree before one can stand for the
    // pixel. EXPECT is used because the fatal ASSERT form cannot appear in a function that returns
    // a value.
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    return p[0];
}

TEST(SculptShadingTest, HorizontalCylinderLightsEachRowAlike) {
    for (const auto& c : kCylinderRows) {
        CCylinderButtonShape shape(true);
        const WinBitmap face =
            RenderSculptFace(shape, SIZE{3, 10}, SculptLighting{}, RGB(c.base, c.base, c.base));
        ASSERT_EQ(face.BitsPerPixel(), 24);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(Grey(face, x, y), c.expected[y]) << int(c.base) << " at " << x << "," << y;
    }
}

// Turning the cylinder swaps the roles of x and y, so the row table applies to columns.
TEST(SculptShadingTest, VerticalCylinderLightsEachColumnAlike) {
    CCylinderButtonShape shape(false);
    const WinBitmap face = RenderSculptFace(shape, SIZE{10, 2}, SculptLighting{}, RGB(192, 192, 192));
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(Grey(face, x, 0), kCylinderRows[0].expected[x]) << x;
        EXPECT_EQ(Grey(face, x, 1), kCylinderRows[0].expected[x]) << x;
    }
}

TEST(SculptShadingTest, WeightsScaleTheLight) {
    // Ambient only: w = int(255 * 0.5) + 100 = 227, halved.
    CCylinderButtonShape shape(true);
    // Without diffuse and specular light the surface normal has no influence, and all rows come
    // out alike.
    SculptLighting flat;
    flat.diffuse = 0;
    flat.specular = 0;
    flat.ambient = 0.5;
    const WinBitmap face = RenderSculptFace(shape, SIZE{2, 4}, flat, RGB(100, 100, 100));
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Grey(face, 1, y), 113);
}

TEST(SculptShadingTest, TheBaseKeepsItsHue) {
    CCylinderButtonShape shape(true);
    const COLORREF base = RGB(150, 120, 100);
    const WinBitmap face = RenderSculptFace(shape, SIZE{1, 10}, SculptLighting{}, base);
    BYTE before[3];
    RgbToYcc(base, before);
    for (int y = 0; y < 10; ++y) {
        const BYTE* p = face.PixelAt(0, y);
        BYTE after[3];
        // The face stores blue first, so the bytes are swapped back into red, green, blue order.
        RgbToYcc(RGB(p[2], p[1], p[0]), after);
        EXPECT_NEAR(after[1], before[1], 2) << y;
        EXPECT_NEAR(after[2], before[2], 2) << y;
        // Doubling the grey result and taking off its base gives back the row's light, for row 0
        // 197 * 2 - 192 = 202, which is then averaged with this base's luminance. The tolerance of
        // 2 absorbs the rounding.
        EXPECT_NEAR(after[0], (kCylinderRows[0].expected[y] * 2 - 192 + before[0]) / 2, 2) << y;
    }
}

TEST(SculptShadingTest, CornersMitreTheTopAndSideCylinders) {
    // A 4-pixel cylinder's rows over grey 192: 197, 211, 179, 159.
    struct Case {
        int corner;
        int grid[4][4];
    };
    // Grids are indexed [y][x]. For the top left, the smaller of x and y picks the cylinder row:
    // (3, 1) gives 211. For the bottom right it is the larger: (3, 1) gives 159.
    const Case cases[] = {
        {CCylCornerButtonShape::TopLeft,
         {{197, 197, 197, 197}, {197, 211, 211, 211}, {197, 211, 179, 179}, {197, 211, 179, 159}}},
        {CCylCornerButtonShape::TopRight,
         {{197, 197, 197, 197}, {211, 211, 211, 159}, {179, 179, 179, 159}, {159, 211, 179, 159}}},
        {CCylCornerButtonShape::BottomLeft,
         {{197, 211, 179, 159}, {197, 211, 179, 159}, {197, 211, 179, 179}, {197, 211, 159, 159}}},
        {CCylCornerButtonShape::BottomRight,
         {{197, 211, 179, 159}, {211, 211, 179, 159}, {179, 179, 179, 159}, {159, 159, 159, 159}}},
    };
    for (const auto& c : cases) {
        CCylCornerButtonShape shape(c.corner);
        const WinBitmap face = RenderSculptFace(shape, SIZE{4, 4}, SculptLighting{}, RGB(192, 192, 192));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(Grey(face, x, y), c.grid[y][x]) << c.corner << " at " << x << "," << y;
    }
}

TEST(SculptShadingTest, ACornerCountsAsASquareOfItsLongerSide) {
    CCylCornerButtonShape shape(CCylCornerButtonShape::TopLeft);
    shape.Resize(SIZE{10, 3});
    // The longer side, 10, sets the number of normals, so the 10-pixel table applies although the
    // face is only 3 high.
    EXPECT_EQ(shape.NormalCount(), 10);
    // Row 0 is the top cylinder's first row all along.
    const WinBitmap face = RenderSculptFace(shape, SIZE{10, 3}, SculptLighting{}, RGB(192, 192, 192));
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Grey(face, x, 0), 197);
    EXPECT_EQ(Grey(face, 0, 2), 197);  // below the mitre: the side cylinder's first column
    EXPECT_EQ(Grey(face, 9, 2), 212);  // the top cylinder's third row
}

TEST(SculptShadingTest, OutOfRangePositionsTakeTheEdgeNormal) {
    CCylinderButtonShape shape(true);
    shape.Resize(SIZE{4, 10});
    // On a horizontal cylinder only y selects the normal: 50 is taken as the last row, 9, and -3
    // as row 0.
    const SculptNormal below = shape.GetNormal(0, 50), last = shape.GetNormal(0, 9);
    EXPECT_DOUBLE_EQ(below.y, last.y);
    const SculptNormal above = shape.GetNormal(0, -3), first = shape.GetNormal(0, 0);
    EXPECT_DOUBLE_EQ(above.y, first.y);
}

}  // namespace
