/*
 * Checks the upright frame geometry with literal pixel values: hit codes, mapping between logical
 * and client coordinates, fitting, dragging, sizing and snap commands. Most tests run a table of
 * cases through one function and compare the resulting rectangle as text. The drag tests depend on
 * call order, since a FrameDrag carries state from one DragFrame call to the next. The sizing test
 * with a locked aspect checks properties of the result instead of exact rectangles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/picture/FrameGeometry.h"

using namespace frame_geometry;

namespace {
// Joins the edges in the order left, top, right, bottom, so a failed comparison prints the whole
// rectangle at once.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
}  // namespace

TEST(FrameGeometry, HitCodesOfTheBorderBand) {
    struct Case {
        POINT p;
        int code;
    };
    // The corner codes follow the band and do not fill a square: (5, 1) is still top-left while
    // (4, 4) is already inside. The right side is exclusive, so x = 100 is outside a frame 100
    // wide.
    const Case cases[] = {{{1, 1}, HitTopLeft},       {{5, 1}, HitTopLeft},     {{6, 1}, HitTop},
                          {{50, 1}, HitTop},          {{98, 1}, HitTopRight},   {{1, 30}, HitLeft},
                          {{98, 30}, HitRight},       {{1, 58}, HitBottomLeft}, {{50, 58}, HitBottom},
                          {{98, 58}, HitBottomRight}, {{50, 30}, HitInside},    {{4, 4}, HitInside},
                          {{-1, 5}, HitOutside},      {{100, 5}, HitOutside}};
    for (const Case& c : cases) EXPECT_EQ(FrameHitTest(100, 60, c.p), c.code) << c.p.x << "," << c.p.y;
}

TEST(FrameGeometry, LogicalAndClientRoundTheSameWay) {
    const FrameMapping m{RECT{10, 20, 210, 170}, 400, 300};  // half scale
    // Each edge lands on a half: 101 / 2 + 10 = 60.5 becomes 61. The way back gives (61 - 10) * 2
    // = 102, so a round trip may shift a rectangle by one, but its 100 x 100 size survives.
    EXPECT_EQ(Text(m.LogicalToClient(RECT{101, 51, 201, 151})), "61,46,111,96");
    EXPECT_EQ(Text(m.ClientToLogical(RECT{61, 46, 111, 96})), "102,52,202,152");
}

TEST(FrameGeometry, FitKeepsInsideLimitsThatDoNotStartAtZero) {
    // With aspect 0 the size is kept and the rectangle is only moved: its right edge goes from 150
    // to 100, so the left goes from 90 to 40.
    RECT r{90, 10, 150, 40};
    EXPECT_TRUE(FitAoi(r, RECT{0, 0, 100, 100}, 0));
    EXPECT_EQ(Text(r), "40,10,100,40");
    r = RECT{5, 5, 25, 25};
    EXPECT_TRUE(FitAoi(r, RECT{30, 20, 200, 200}, 0));
    EXPECT_EQ(Text(r), "30,20,50,40");
    r = RECT{40, 40, 60, 60};
    // The return value tells whether the rectangle had to change; this one already lies within the
    // limits.
    EXPECT_FALSE(FitAoi(r, RECT{30, 20, 200, 200}, 0));
    r = RECT{0, 0, 100, 100};
    // Aspect 2 reshapes a rectangle that is inside the limits: the width of 100 stays and the
    // height drops to 50.
    EXPECT_TRUE(FitAoi(r, RECT{0, 0, 200, 200}, 2.0));
    EXPECT_EQ(Text(r), "0,0,100,50");
}

TEST(FrameGeometry, DragSteps) {
    // Picture at (20, 10); limits the whole picture (20, 10) - (220, 160).
    const RECT picture{20, 10, 220, 160};
    struct Case {
        POINT pointer;
        bool control;
        const char* expected;
    };
    // Moves count from the grab point (60, 50). With Control, pointer (69, 58) would put the
    // corner at (59, 48), which is (39, 38) from the picture's origin; both snap to 35, giving
    // (55, 45). In the last case 41 and 30 snap to 45 and 35.
    const Case cases[] = {
        {{90, 55}, false, "80,45,120,75"},    // plain move by (30, 5)
        {{300, 50}, false, "180,40,220,70"},  // stops at the right limit
        {{-100, 50}, false, "20,40,60,70"},   // and at the left one
        {{60, 500}, false, "50,130,90,160"},  // and at the bottom
        {{63, 52}, true, "55,45,95,75"},      // Control: top-left on 10 k + 5 from the origin
        {{69, 58}, true, "55,45,95,75"},     {{71, 50}, true, "65,45,105,75"},
    };
    for (const Case& c : cases) {
        // A new drag for each case keeps one case's state from leaking into the next.
        FrameDrag drag = StartDrag({60, 50}, RECT{50, 40, 90, 70});
        EXPECT_EQ(Text(DragFrame(drag, c.pointer, false, c.control, picture, picture)), c.expected)
            << c.pointer.x << "," << c.pointer.y;
    }
}

TEST(FrameGeometry, ShiftKeepsTheFirstAxisUntilReleased) {
    const RECT picture{0, 0, 400, 400};
    FrameDrag drag = StartDrag({60, 50}, RECT{50, 40, 90, 70});
    // The first step is (10, 3), so the horizontal axis is chosen; the next call moves 30 both
    // ways and still changes x alone.
    EXPECT_EQ(Text(DragFrame(drag, {70, 53}, true, false, picture, picture)), "60,40,100,70");
    EXPECT_EQ(Text(DragFrame(drag, {90, 80}, true, false, picture, picture)), "80,40,120,70");
    EXPECT_EQ(Text(DragFrame(drag, {90, 80}, false, false, picture, picture)), "80,70,120,100");
    // A new Shift press chooses again from its first step: vertical now.
    EXPECT_EQ(Text(DragFrame(drag, {91, 90}, true, false, picture, picture)), "80,80,120,110");
    // This step is mostly horizontal, (59, 5), yet the vertical choice holds and x stays at 80,
    // where it was when Shift was pressed again.
    EXPECT_EQ(Text(DragFrame(drag, {150, 95}, true, false, picture, picture)), "80,85,120,115");
}

TEST(FrameGeometry, LockedAspectFromEveryEdgeAndCornerStaysInsideTheLimits) {
    const RECT limits{10, 10, 310, 210};
    const RECT start{100, 60, 180, 120};  // 80 x 60
    const double aspect = 4.0 / 3.0;
    const POINT pointers[] = {{0, 0},    {400, 300}, {400, 0},  {0, 300},
                              {150, 90}, {120, 200}, {300, 65}, {105, 15}};
    // Relies on the edge and corner codes being consecutive from HitTop to HitBottomRight. Several
    // pointers lie outside the limits, so that clipping and the locked aspect have to work
    // together.
    for (int hit = HitTop; hit <= HitBottomRight; ++hit) {
        for (const POINT& p : pointers) {
            const RECT r = SizeFrame(start, hit, p, limits, 15, 11, aspect);
            const std::string where =
                std::to_string(hit) + " to " + std::to_string(p.x) + "," + std::to_string(p.y);
            EXPECT_GE(r.left, limits.left) << where;
            EXPECT_GE(r.top, limits.top) << where;
            EXPECT_LE(r.right, limits.right) << where;
            EXPECT_LE(r.bottom, limits.bottom) << where;
            const double w = r.right - r.left, h = r.bottom - r.top;
            // Stops the test before the division below can meet a zero height.
            ASSERT_GT(h, 0) << where;
            // Whole pixels cannot hold the ratio exactly, so the tolerance grows as the frame
            // shrinks; at 80 x 60 it is about 0.03.
            EXPECT_NEAR(w / h, aspect, 1.0 / h + 1.0 / w) << where;
            // The opposite edge or corner stays.
            if (hit == HitRight || hit == HitTopRight || hit == HitBottomRight) {
                EXPECT_EQ(r.left, start.left);
            }
            if (hit == HitLeft || hit == HitTopLeft || hit == HitBottomLeft) {
                EXPECT_EQ(r.right, start.right);
            }
            if (hit == HitBottom || hit == HitBottomLeft || hit == HitBottomRight) {
                EXPECT_EQ(r.top, start.top);
            }
            if (hit == HitTop || hit == HitTopLeft || hit == HitTopRight) {
                EXPECT_EQ(r.bottom, start.bottom);
            }
        }
    }
}

TEST(FrameGeometry, SizingWithoutAspectFollowsThePointerDownToTheFloor) {
    const RECT limits{0, 0, 400, 300};
    // Comes to 25 x 25, as the first case of the minimum size test shows. The left drag to 190
    // would leave a width of 10, so the edge stops at 200 - 25 = 175. The top drag goes beyond the
    // bottom edge and stops at 175 as well.
    const MinSize floor = MinTrackSize(0, 0, 1, 1, false, 1);
    EXPECT_EQ(Text(SizeFrame(RECT{100, 100, 200, 200}, HitBottomRight, {250, 500}, limits, floor.width,
                             floor.height, 0)),
              "100,100,250,300");
    EXPECT_EQ(
        Text(SizeFrame(RECT{100, 100, 200, 200}, HitLeft, {190, 150}, limits, floor.width, floor.height, 0)),
        "175,100,200,200");
    EXPECT_EQ(
        Text(SizeFrame(RECT{100, 100, 200, 200}, HitTop, {150, 300}, limits, floor.width, floor.height, 0)),
        "100,175,200,200");
}

TEST(FrameGeometry, MinimumTrackingSize) {
    struct Case {
        int minW, minH;
        double scale;
        bool locked;
        double aspect;
        int width, height;
    };
    // Unlocked, each side is scaled and then raised to at least 25 on its own: 10 x 60 at scale
    // 0.5 gives 5 and 30, hence 25 x 30. In the last case the locked aspect derives the height
    // from the width, 100 / 2 = 50.
    const Case cases[] = {
        {0, 0, 1, false, 1, 25, 25},  {100, 60, 0.5, false, 1, 50, 30}, {10, 60, 0.5, false, 1, 25, 30},
        {0, 0, 1, true, 0.5, 15, 30}, {0, 0, 1, true, 2, 12, 12},       {100, 0, 1, true, 2, 100, 50},
    };
    for (const Case& c : cases) {
        const MinSize size = MinTrackSize(c.minW, c.minH, c.scale, c.scale, c.locked, c.aspect);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(FrameGeometry, SnapMenuCommands) {
    const RECT aoi{100, 50, 200, 120};
    struct Case {
        int command;
        RECT limits;
        const char* expected;
    };
    // The area is 100 x 70, so centring in 400 x 300 puts it at (300 / 2, 230 / 2) = (150, 115).
    // The last two cases start the limits at 30 to show that the left edge goes to the limit and
    // not to zero.
    const Case cases[] = {
        {SnapCenter, {0, 0, 400, 300}, "150,115,250,185"}, {SnapLeft, {0, 0, 400, 300}, "0,50,100,120"},
        {SnapRight, {0, 0, 400, 300}, "300,50,400,120"},   {SnapTop, {0, 0, 400, 300}, "100,0,200,70"},
        {SnapBottom, {0, 0, 400, 300}, "100,230,200,300"}, {ExpandWidth, {0, 0, 400, 300}, "0,50,400,120"},
        {ExpandHeight, {0, 0, 400, 300}, "100,0,200,300"}, {ExpandBoth, {0, 0, 400, 300}, "0,0,400,300"},
        {SnapLeft, {30, 0, 400, 300}, "30,50,130,120"},    {ExpandWidth, {30, 0, 400, 300}, "30,50,400,120"},
    };
    for (const Case& c : cases) {
        RECT r = ApplySnapCommand(c.command, aoi, c.limits);
        // The expected texts describe the command followed by this fit, with aspect 0 so that the
        // shape is not forced to a ratio.
        FitAoi(r, c.limits, 0);
        EXPECT_EQ(Text(r), c.expected) << c.command;
    }
}
