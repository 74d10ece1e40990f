/*
 * Checks the pure arithmetic that places a picture in a client area: fitting, zoom, scroll bars,
 * centring, point conversion and the grey around it. No window is involved; sizes and rectangles
 * go in and the results are compared with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include "controls/picture/PictureMapping.h"

using namespace picture_mapping;

TEST(PictureMapping, FitKeepsTheShapeUnlessStretched) {
    // The smaller of the two ratios wins: min(400/800, 300/400) = 0.5 gives 400 x 200. Passing
    // false fills the client whatever the shape.
    EXPECT_EQ(FitDisplayedSize({400, 300}, {800, 400}, true), (Size{400, 200}));
    EXPECT_EQ(FitDisplayedSize({400, 300}, {300, 600}, true), (Size{150, 300}));
    EXPECT_EQ(FitDisplayedSize({400, 300}, {300, 600}, false), (Size{400, 300}));
    EXPECT_EQ(ZoomedDisplayedSize({333, 101}, 1.5), (Size{500, 152}));
}

TEST(PictureMapping, ScrollBarsExactlyWhenNeeded) {
    struct Case {
        Size displayed;
        bool horizontal, vertical;
        int pageWidth, pageHeight;
    };
    // Client 300 x 200, bars 16 pixels.
    const Case cases[] = {
        {{200, 100}, false, false, 300, 200}, {{300, 200}, false, false, 300, 200},
        {{400, 100}, true, false, 300, 184},  {{310, 184}, true, false, 300, 184},
        {{310, 185}, true, true, 284, 184},   {{250, 300}, false, true, 284, 200},
        {{284, 201}, false, true, 284, 200},  {{285, 201}, true, true, 284, 184},
    };
    for (const Case& c : cases) {
        // One bar can call for the other. At 310 x 184 the horizontal bar leaves 200 - 16 = 184
        // rows, just enough; at 185 rows the vertical bar is needed too, and the page narrows to
        // 284.
        const ScrollBars bars = DecideScrollBars({300, 200}, 16, 16, c.displayed);
        EXPECT_EQ(bars, (ScrollBars{c.horizontal, c.vertical, c.pageWidth, c.pageHeight}))
            << c.displayed.width << " x " << c.displayed.height;
    }
    EXPECT_EQ(ScrollLimit(1000, 300), 700);
    EXPECT_EQ(ClampScroll(900, 1000, 300), 700);
    EXPECT_EQ(ClampScroll(-5, 1000, 300), 0);
    EXPECT_EQ(ScrollLimit(100, 300), 0);
}

TEST(PictureMapping, PictureRectCentresOrScrolls) {
    // An axis on which the picture fits is centred and its scroll position ignored: (400 - 300) /
    // 2 = 50, not -7.
    const RECT centred = PictureRect({400, 300}, {300, 250}, 7, 9, true);
    EXPECT_EQ(centred.left, 50);
    EXPECT_EQ(centred.top, 25);
    EXPECT_EQ(centred.right, 350);
    const RECT scrolled = PictureRect({400, 300}, {800, 250}, 70, 9, true);
    EXPECT_EQ(scrolled.left, -70);
    EXPECT_EQ(scrolled.top, 25);
    EXPECT_EQ(PictureRect({400, 300}, {300, 250}, 0, 0, false).left, 0);
}

TEST(PictureMapping, PointsRoundHalfUp) {
    const RECT shown{50, 20, 450, 220};  // 1000 x 500 picture shown at 0.4
    struct Case {
        POINT client, picture;
    };
    const Case toPicture[] = {
        {{50, 20}, {0, 0}}, {{51, 21}, {3, 3}}, {{52, 22}, {5, 5}}, {{450, 220}, {1000, 500}}};
    // One client pixel is 1 / 0.4 = 2.5 picture pixels, which rounds up to 3.
    for (const Case& c : toPicture) {
        const POINT p = ClientToPicture(shown, {1000, 500}, c.client);
        EXPECT_EQ(p.x, c.picture.x);
        EXPECT_EQ(p.y, c.picture.y);
    }
    const POINT back = PictureToClient(shown, {1000, 500}, {3, 4});
    EXPECT_EQ(back.x, 51);  // 1.2 rounds down
    EXPECT_EQ(back.y, 22);  // 1.6 rounds up
}

TEST(PictureMapping, ZoomKeepsTheCentre) {
    // The centre 500 becomes 1000 at double size; less half a page that is 1000 - 150 = 850 across
    // and 1000 - 100 = 900 down.
    const POINT scroll = ScrollKeepingCentre(500, 500, {1000, 1000}, {2000, 2000}, 300, 200);
    EXPECT_EQ(scroll.x, 850);
    EXPECT_EQ(scroll.y, 900);
    // Near the end the position stops at the bar's limit.
    EXPECT_EQ(ScrollKeepingCentre(990, 990, {1000, 1000}, {2000, 2000}, 300, 200).x, 1700);
}

TEST(PictureMapping, GreyBandsSurroundThePicture) {
    RECT bands[4];
    // The bands come in the order left, right, top, bottom. An empty picture gives one band over
    // the whole client, and a picture covering the client gives none.
    ASSERT_EQ(GreyBands({400, 300}, RECT{50, 25, 350, 275}, bands), 4);
    EXPECT_EQ(bands[0].right, 50);
    EXPECT_EQ(bands[1].left, 350);
    EXPECT_EQ(bands[2].bottom, 25);
    EXPECT_EQ(bands[3].top, 275);
    ASSERT_EQ(GreyBands({400, 300}, RECT{0, 0, 0, 0}, bands), 1);
    EXPECT_EQ(bands[0].right, 400);
    EXPECT_EQ(GreyBands({400, 300}, RECT{-10, -10, 500, 400}, bands), 0);
}
