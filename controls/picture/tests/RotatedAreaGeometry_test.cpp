/*
 * Tests the geometry of a rectangle turned about its centre: what a point hits, which angle a
 * pointer asks for, and how turning, moving and sizing stay within limits. An area is stored
 * unturned and its rotation, in whole clockwise degrees, is passed alongside, so expected points
 * are found by turning the corners about the centre. Results that go through sines and cosines are
 * compared with a small tolerance or as whole degrees, the others exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/picture/RotatedAreaGeometry.h"

using namespace rotated_area;
using namespace frame_geometry;

TEST(RotatedAreaGeometry, HitCodesFollowTheRotation) {
    const AreaF area{100, 100, 200, 100};  // centre (200, 150)
    struct Case {
        int rotation;
        bool rotatable;
        PointD p;
        int code;
    };
    const Case cases[] = {
        {0, true, {200, 150}, HitInside},
        {0, true, {100, 100}, HitTopLeft},
        {0, true, {200, 100}, HitTop},
        {0, true, {300, 100}, HitTopRight},
        {0, true, {100, 150}, HitLeft},
        {0, true, {300, 150}, HitRight},
        {0, true, {100, 200}, HitRotate},
        {0, false, {100, 200}, HitBottomLeft},
        {0, true, {200, 200}, HitBottom},
        {0, true, {300, 200}, HitBottomRight},
        {0, true, {150, 100}, HitBorder},
        {0, true, {50, 50}, HitOutside},
        {0, true, {200, 111}, HitBorder + 1},  // within the margin below the top edge
        // Turned a quarter clockwise: the top-left corner is now at (250, 50).
        {90, true, {250, 50}, HitTopLeft},
        {90, true, {100, 100}, HitOutside},
        {90, true, {150, 50}, HitRotate},
        {90, true, {150, 250}, HitBottomRight},
        {90, true, {250, 150}, HitTop},
        {180, true, {300, 100}, HitRotate},
    };
    // A quarter turn takes an offset (x, y) from the centre to (-y, x), with y pointing down. The
    // bottom-right corner at (100, 50) thus goes to (-50, 100), which is the point (150, 250).
    for (const Case& c : cases)
        EXPECT_EQ(HitTestArea(area, c.rotation, c.rotatable, 12, 12, c.p), c.code)
            << c.rotation << " at " << c.p.x << "," << c.p.y;
}

TEST(RotatedAreaGeometry, RotationFromThePointerAboutTheCentre) {
    const AreaF square{0, 0, 100, 100};
    // The angle is measured from the bottom-left corner, where the round handle sits, so a pointer
    // resting on that handle of an unturned square asks for 0.
    EXPECT_EQ(RotationFromPointer(square, {0, 100}), 0);
    EXPECT_EQ(RotationFromPointer(square, {0, 0}), 90);
    EXPECT_EQ(RotationFromPointer(square, {100, 0}), 180);
    EXPECT_EQ(RotationFromPointer(square, {100, 100}), 270);
}

TEST(RotatedAreaGeometry, RotationStopsWhereACornerMeetsALimit) {
    const AreaF limits{0, 0, 100, 100};
    const AreaF area{5, 25, 90, 50};  // half-diagonal above half the limits
    // Corners cross the sides between about 15.3 and 42.9 degrees.
    const int stop = RestrictRotation(area, 20, 10, limits);
    EXPECT_TRUE(RotationFits(area, stop, limits));
    EXPECT_FALSE(RotationFits(area, stop + 1, limits));
    EXPECT_EQ(stop, 15);
    // 40 is nearer to the far end of the blocked span, so the result is 43 although the area
    // stands at 10.
    EXPECT_EQ(RestrictRotation(area, 40, 10, limits), 43);
    // The same limit mirrored: 340 is -20, which is held at -15.
    EXPECT_EQ(RestrictRotation(area, 340, 350, limits), 345);
    // A small area turns freely.
    EXPECT_EQ(RestrictRotation(AreaF{30, 40, 40, 20}, 123, 0, limits), 123);
    // One that fits no turned angle keeps its rotation.
    EXPECT_EQ(RestrictRotation(AreaF{0, 0, 100, 100}, 20, 0, limits), 0);
}

TEST(RotatedAreaGeometry, MovesSnapTheNearerEdgeAndStopAtLimits) {
    const AreaF limits{0, 0, 200, 200};
    // The left edge is 4 from the line at 10 but the right edge, at 57, is 3 from 60, so the area
    // shifts by 3 to 17.
    EXPECT_EQ(MoveArea(AreaF{14, 27, 43, 30}, 0, 0, true, 10, 10, limits), (AreaF{17, 30, 43, 30}));
    EXPECT_EQ(MoveArea(AreaF{14, 27, 43, 30}, 5, 0, false, 10, 10, limits), (AreaF{19, 27, 43, 30}));
    // 170 + 25 = 195 would put the right edge at 215; it is held at 200 - 20 = 180. The upward
    // move is held at 0.
    EXPECT_EQ(MoveArea(AreaF{170, 0, 20, 10}, 25, -3, false, 1, 1, limits), (AreaF{180, 0, 20, 10}));
    // Whole grid cells from a snapped place.
    EXPECT_EQ(MoveArea(AreaF{20, 30, 40, 30}, 20, 0, true, 10, 10, limits), (AreaF{40, 30, 40, 30}));
}

namespace {
void ExpectInside(const AreaF& area, int rotation, const AreaF& limits) {
    PointD corners[4];
    AreaCorners(area, rotation, corners);
    for (const PointD& c : corners) {
        // The margin of 0.02 absorbs rounding in the turned corners.
        EXPECT_GE(c.x, limits.x - 0.02);
        EXPECT_GE(c.y, limits.y - 0.02);
        EXPECT_LE(c.x, limits.x + limits.width + 0.02);
        EXPECT_LE(c.y, limits.y + limits.height + 0.02);
    }
}
}  // namespace

TEST(RotatedAreaGeometry, SizingKeepsTheOppositeCornerAndTheLimits) {
    const AreaF limits{0, 0, 400, 300};
    for (int rotation : {0, 30, 90, 200}) {
        for (bool locked : {false, true}) {
            AreaF area{150, 120, 100, 60};
            PointD before[4];
            AreaCorners(area, rotation, before);
            // Far out along the area's own diagonal.
            PointD far[4];
            // This larger area has the same centre, (200, 150), and the same 5 : 3 shape, so its
            // bottom-right corner lies on the diagonal of the smaller one at any rotation.
            AreaCorners(AreaF{-200, -90, 800, 480}, rotation, far);
            ASSERT_TRUE(SizeArea(area, rotation, HitBottomRight, far[2], limits, locked, 100.0 / 60));
            ExpectInside(area, rotation, limits);
            PointD after[4];
            AreaCorners(area, rotation, after);
            // Sizing moves the centre about which the area is turned, so the unturned rectangle
            // has to shift as well for the opposite corner to stay where it is on screen.
            EXPECT_NEAR(after[0].x, before[0].x, 0.01) << rotation;  // the top-left stays
            EXPECT_NEAR(after[0].y, before[0].y, 0.01) << rotation;
            if (locked) {
                EXPECT_NEAR(area.width / area.height, 100.0 / 60, 0.01);
            }
            EXPECT_GT(area.width, 100) << rotation << " grew";
        }
    }
}

TEST(RotatedAreaGeometry, SizingStopsAtTheMinimumAndFollowsEdges) {
    const AreaF limits{0, 0, 400, 300};
    AreaF area{100, 100, 100, 50};
    // The pointer is far left of the fixed left edge; the width stops at kMinSide and does not
    // turn over.
    ASSERT_TRUE(SizeArea(area, 0, HitRight, {0, 120}, limits, false, 0));
    EXPECT_EQ(area, (AreaF{100, 100, kMinSide, 50}));
    area = AreaF{100, 100, 100, 50};
    ASSERT_TRUE(SizeArea(area, 0, HitTop, {150, 80}, limits, false, 0));
    EXPECT_EQ(area, (AreaF{100, 80, 100, 70}));
    // A locked edge sizes the other side about the centre line.
    area = AreaF{100, 100, 100, 50};
    // The width becomes 200, so at 2 : 1 the height becomes 100, spread evenly about the middle
    // line at y = 125: from 75 to 175.
    ASSERT_TRUE(SizeArea(area, 0, HitRight, {300, 120}, limits, true, 2.0));
    EXPECT_EQ(area, (AreaF{100, 75, 200, 100}));
}
