// The colour transform of a clip with its parents' (concatenatedColorTransform): Flash's
// fixed point rounding for ordinary numbers, and numbers far past any integer type (clips
// nested deep, each doubling the multipliers) worked without overflow.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/swfplayer/script/geom/Geom.h"

namespace {

using swfplayer::ColorTransform;
using swfplayer::script::geom::ThenFixed;

TEST(ColorTransformChain, ParentsAfterChildInFixedPoint) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float big = std::ldexp(1.f, 40);
    struct Row {
        const char* what;
        float childMul, parentMul, childOff, parentOff;
        float mul, off;
    };
    const Row rows[] = {
        // 0.3 is 77/256: 77 * 77 / 256 cut down, toward minus infinity for a negative product.
        {"ordinary", 0.3f, 0.3f, -10, 3, 23 / 256.f, -1},
        {"negative", -0.3f, 0.3f, -3, 0, -24 / 256.f, -1},
        {"halves", 0.5f, -0.75f, 10, 0.5f, -96 / 256.f, -7},
        // 2^48 * 2^28 steps: past 64 bits, and exact in double.
        {"past 64 bits", big, std::ldexp(1.f, 20), big, 0, std::ldexp(1.f, 60), std::ldexp(1.f, 60)},
        {"infinite", kInf, 1, 0, 0, kInf, 0},
    };
    for (const Row& r : rows) {
        ColorTransform child, parent;
        child.rm = child.am = r.childMul;
        child.ra = r.childOff;
        parent.rm = parent.am = r.parentMul;
        parent.ra = r.parentOff;
        const ColorTransform c = ThenFixed(child, parent);
        EXPECT_EQ(c.rm, r.mul) << r.what;
        EXPECT_EQ(c.am, r.mul) << r.what;
        EXPECT_EQ(c.ra, r.off) << r.what;
        EXPECT_EQ(c.gm, 1) << r.what;
        EXPECT_EQ(c.ga, 0) << r.what;
    }
}

}  // namespace
