#include <gtest/gtest.h>

#include <numbers>

#include "swf/ErrorSWF.h"
#include "swf/Records.h"
#include "swf/tests/RecordBytes.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Written;

TEST(Records, WrittenBytes) {
    for (const auto& c : test::kRectBytes)
        EXPECT_EQ(Written([&](auto& s) { c.value.Write(s); }), c.bytes) << c.name;
    for (const auto& c : test::kMatrixBytes)
        EXPECT_EQ(Written([&](auto& s) { c.value.Write(s); }), c.bytes) << c.name;
    for (const auto& c : test::kTransformBytes)
        EXPECT_EQ(Written([&](auto& s) { c.value.Write(s); }), c.bytes) << c.name;
}

TEST(Records, ColoursAndRgbTransforms) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"rgb transform ignores alpha terms", Written([](auto& s) {
             FTransform t(false);
             t.mult[3] = 10;
             t.Write(s);
         }),
         "00"},
        {"colour rgb", Written([](auto& s) { FColor(255, 0, 0, 128).Write(s, false); }), "FF 00 00"},
        {"colour rgba", Written([](auto& s) { FColor(255, 0, 0, 128).Write(s, true); }), "FF 00 00 80"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.name;
}

TEST(Records, MatrixConstructionAndComposition) {
    FMatrix a(1.5, 0.25, -0.25, 2.0, 10.9, -10.9);
    EXPECT_EQ(a.scaleX, 98304);
    EXPECT_EQ(a.rotateSkew0, 16384);
    EXPECT_EQ(a.rotateSkew1, -16384);
    EXPECT_EQ(a.scaleY, 131072);
    EXPECT_EQ(a.translateX, 10);
    EXPECT_EQ(a.translateY, -10);

    FMatrix r;
    r.Rotate(std::numbers::pi / 2);
    EXPECT_EQ(r.scaleX, 0);
    EXPECT_EQ(r.rotateSkew0, 65536);
    EXPECT_EQ(r.rotateSkew1, -65536);
    EXPECT_EQ(r.scaleY, 0);
    EXPECT_EQ(r.translateX, 0);
    EXPECT_EQ(r.translateY, 0);

    FMatrix s(0.5, 0.5, 100, 40);
    s.Scale(2.0, 3.0);
    EXPECT_EQ(s.scaleX, 65536);
    EXPECT_EQ(s.scaleY, 98304);
    EXPECT_EQ(s.translateX, 200);
    EXPECT_EQ(s.translateY, 120);
}

TEST(Records, ValuesBeyondTheirFieldsThrow) {
    EXPECT_THROW(Written([](auto& s) { FRect(INT32_MIN, 0, 0, 0).Write(s); }), ErrorSWF);
    EXPECT_THROW(Written([](auto& s) { FMatrix(0, INT32_MIN).Write(s); }), ErrorSWF);
    EXPECT_THROW(Written([](auto& s) { FAlphaTransform(256, 256, 256, 256, 20000, 0, 0, 0).Write(s); }),
                 ErrorSWF);
    EXPECT_EQ(
        Written([](auto& s) { FAlphaTransform(256, 256, 256, 256, 16383, 0, 0, 0).Write(s); }).substr(0, 2),
        "BD");
}

TEST(Records, RectExtendKeepsThePointInside) {
    FRect r(0, 0, 0, 0);
    r.Extend(-5, 10);
    r.Extend(7, -3);
    EXPECT_EQ(r, FRect(-5, -3, 7, 10));
}

}  // namespace
}  // namespace swf
