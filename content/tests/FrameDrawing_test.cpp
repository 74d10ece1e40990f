#include <gtest/gtest.h>

#include <cstdlib>

#include "content/FrameDrawing.h"

namespace {

TEST(FrameDrawing, ShadingRampTakesEachStopPositionOfTheBand) {
    struct Case {
        DWORD style;
        bool bottomRight;
        int j;
        ShadingPixel expected;
    } cases[] = {
        // 20 pixels: position trunc(j * 255 / 20).
        {FrameAndMatte::kFlat, false, 0, {255, 0}},
        {FrameAndMatte::kFlat, false, 1, {255, 55}},   // 12 of the way to (20, 92)
        {FrameAndMatte::kFlat, false, 2, {255, 69}},   // 25: back down towards (40, 0)
        {FrameAndMatte::kFlat, false, 10, {255, 0}},   // 127: the flat middle
        {FrameAndMatte::kFlat, false, 19, {0, 86}},    // 242: between (235, 64) and (255, 128)
        {FrameAndMatte::kBeveled, true, 10, {255, 32}},
        {FrameAndMatte::kBeveled, false, 10, {0, 32}},
        {FrameAndMatte::kRound, false, 10, {255, 0}},  // 127: white fading out at 128
    };
    for (const Case& c : cases) {
        const auto ramp = FrameShadingRamp(FrameShadingStops(c.style, c.bottomRight), 20);
        ASSERT_EQ(ramp.size(), 20u);
        EXPECT_EQ(ramp[std::size_t(c.j)].grey, c.expected.grey) << c.style << " " << c.j;
        EXPECT_EQ(ramp[std::size_t(c.j)].alpha, c.expected.alpha) << c.style << " " << c.j;
    }
}

TEST(FrameDrawing, TheFrameCoversItsBandsShadedFromTheirUpperAndLeftEdges) {
    WinBitmap canvas(100, 80, 24);
    canvas.Fill(0);
    FrameAndMatte frame;
    DrawFrame(frame, canvas);  // no frame fill: nothing
    EXPECT_EQ(canvas.PixelAt(0, 0)[0], 0);

    frame.frameFill = FillProps(0x808080);
    frame.frameWidth = 20;
    DrawFrame(frame, canvas);
    struct Probe {
        int x, y, value;
    } probes[] = {
        {50, 10, 128},   // top band's flat middle
        {10, 40, 128},   // left band's
        {0, 0, 128},     // the corner: ratio 0, nothing over the fill
        {50, 1, 155},    // white at alpha 55
        {50, 61, 155},   // the bottom band shades from its upper (inner) edge too
        {50, 79, 85},    // black at alpha 86 on its outer edge
        {99, 40, 85},    // the right band from its left (inner) edge
        {50, 40, 0},     // inside the frame: untouched
        {20, 20, 0},
    };
    for (const Probe& p : probes)
        EXPECT_LE(std::abs(canvas.PixelAt(p.x, p.y)[0] - p.value), 1) << p.x << "," << p.y;
}

}  // namespace
