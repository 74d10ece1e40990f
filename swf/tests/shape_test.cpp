#include <gtest/gtest.h>

#include "swf/ErrorSWF.h"
#include "swf/Shape.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Written;

// Records of a shape as text: "C(x,y,f0,f1,l,m)" "L(dx,dy)" "Q(cdx,cdy,adx,ady)" "E".
std::string Describe(const FShape& shape) {
    std::string out;
    for (const auto& r : shape.Records()) {
        if (!out.empty()) out += ' ';
        if (auto* c = dynamic_cast<const FShapeRecChange*>(r.get()))
            out += "C(" + std::to_string(c->moveX) + "," + std::to_string(c->moveY) + "," +
                   std::to_string(c->fill0) + "," + std::to_string(c->fill1) + "," + std::to_string(c->line) +
                   "," + (c->hasMove ? "m" : "-") + ")";
        else if (auto* l = dynamic_cast<const FShapeRecEdgeStraight*>(r.get()))
            out += "L(" + std::to_string(l->dx) + "," + std::to_string(l->dy) + ")";
        else if (auto* q = dynamic_cast<const FShapeRecEdgeCurved*>(r.get()))
            out += "Q(" + std::to_string(q->cdx) + "," + std::to_string(q->cdy) + "," +
                   std::to_string(q->adx) + "," + std::to_string(q->ady) + ")";
        else
            out += "E";
    }
    return out;
}

TEST(Styles, WrittenBytes) {
    FGradient gradient;
    gradient.Add(FGradRecord(0, FColor(255, 255, 255)));
    gradient.Add(FGradRecord(255, FColor(0, 0, 0)));
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"solid rgb", Written([](auto& s) { FFillStyleSolid(FColor(255, 0, 0)).Write(s, false); }),
         "00 FF 00 00"},
        {"solid rgba", Written([](auto& s) { FFillStyleSolid(FColor(255, 0, 0)).Write(s, true); }),
         "00 FF 00 00 FF"},
        {"line", Written([](auto& s) { FLineStyle(20, FColor(0, 0, 0)).Write(s, true); }),
         "14 00 00 00 00 FF"},
        {"linear gradient",
         Written([&](auto& s) { FFillLinearGradient(FMatrix(), gradient).Write(s, true); }),
         "10 02 00 02 00 FF FF FF FF FF 00 00 00 FF"},
        {"radial gradient rgb",
         Written([&](auto& s) { FFillRadialGradient(FMatrix(), gradient).Write(s, false); }),
         "12 02 00 02 00 FF FF FF FF 00 00 00"},
        {"clipped smoothed bitmap",
         Written([](auto& s) { FFillStyleBitmap(3, FMatrix(), true).Write(s, true); }), "41 03 00 02 00"},
        {"repeating rough bitmap",
         Written([](auto& s) { FFillStyleTiledBitmap(3, FMatrix(), false).Write(s, true); }),
         "42 03 00 02 00"},
        {"repeating smoothed bitmap",
         Written([](auto& s) { FFillStyleBitmap(true, true, 3, FMatrix()).Write(s, true); }),
         "40 03 00 02 00"},
        {"clipped rough bitmap",
         Written([](auto& s) { FFillStyleBitmap(3, FMatrix(), false).Write(s, true); }), "43 03 00 02 00"},
        {"empty array", Written([](auto& s) { FFillStyleArray().Write(s, true); }), "00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.name;
}

TEST(Styles, ArrayCountAndIndices) {
    for (int count : {254, 255}) {
        FFillStyleArray fills;
        for (int i = 1; i <= count; ++i) EXPECT_EQ(fills.Add(std::make_unique<FFillStyleSolid>(FColor())), i);
        FOutputStream s;
        fills.Write(s, false);
        const auto bytes = s.GetContent();
        if (count == 254) {
            EXPECT_EQ(bytes[0], 0xFE);
            EXPECT_EQ(bytes.size(), 1u + 254 * 4);
        } else {
            EXPECT_EQ(test::ToHex({bytes.begin(), bytes.begin() + 3}), "FF FF 00");
            EXPECT_EQ(bytes.size(), 3u + 255 * 4);
        }
    }
}

TEST(Shape, RecordBits) {
    EXPECT_EQ(Written([](auto& s) { FShapeRecEdgeStraight(100, 0).Write(s, 0, 0, false); }), "D8 64");
    // 0,0,0,0,1,0 then fill0 = 1 in one bit: 0000101 and a pad bit.
    EXPECT_EQ(Written([](auto& s) {
                  FShapeRecChange(0, 0, 1, 0, 0, false).Write(s, 1, 0, false);
                  s.FlushBits();
              }),
              "0A");
    EXPECT_THROW(Written([](auto& s) { FShapeRecEdgeStraight(70000, 0).Write(s, 0, 0, false); }), ErrorSWF);
    EXPECT_THROW(Written([](auto& s) { FShapeRecChange(0, 0, 2, 0, 0, false).Write(s, 1, 0, false); }),
                 ErrorSWF);
}

TEST(Shape, LinesAreSplitToFitTheEdgeRecord) {
    struct Case {
        int dx, dy;
        const char* records;
    } cases[] = {
        {70000, 0, "L(65516,0) L(4484,0)"},
        {70000, 35000, "L(65516,32758) L(4484,2242)"},
        {100, 200000, "L(32,65516) L(33,65516) L(33,65516) L(2,3452)"},
        {70000, 140000, "L(32758,65516) L(32758,65516) L(4484,8968)"},
        {-70000, -1000, "L(-65516,-935) L(-4484,-65)"},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        FTagDefineShape3 shape{FRect()};
        shape.AddLine(c.dx, c.dy);
        EXPECT_EQ(Describe(shape.shape), c.records) << c.dx << "," << c.dy;
    }
}

TEST(Shape, BuildersGiveTheRecords) {
    struct Case {
        const char* name;
        void (*build)(FTagDefineShape&);
        const char* records;
    } cases[] = {
        {"rectangle", [](FTagDefineShape& s) { s.AddRectangle(0, 0, 200, 100, 1, 0, 0); },
         "C(0,0,1,0,0,-) L(200,0) L(0,100) L(-200,0) L(0,-100) E"},
        {"ellipse", [](FTagDefineShape& s) { s.AddEllipse(FRect(0, 0, 2000, 1000), 1, 0, 0); },
         "C(1000,0,1,0,0,m) Q(416,0,292,146) Q(292,146,0,208) Q(0,208,-292,146) Q(-292,146,-416,0) "
         "Q(-416,0,-292,-146) Q(-292,-146,0,-208) Q(0,-208,292,-146) Q(292,-146,416,0) E"},
        {"cubic", [](FTagDefineShape& s) { s.AddCubic(0, 0, 0, 1000, 1000, 1000, 1000, 0); },
         "Q(0,375,156,187) Q(157,188,187,0) Q(187,0,156,-188) Q(157,-187,0,-375)"},
        {"degenerate curves",
         [](FTagDefineShape& s) {
             s.AddCurve(0, 0, 70000, 0);
             s.AddCurve(5, 6, 0, 0);
         },
         "L(65516,0) L(4484,0) L(5,6)"},
        {"line and fill selection",
         [](FTagDefineShape& s) {
             s.SetLineStyle(2);
             s.SetFillStyle0(1);
         },
         "C(0,0,0,0,2,-) C(0,0,1,0,0,-)"},
    };
    for (const Case& c : cases) {
        FTagDefineShape3 shape{FRect()};
        c.build(shape);
        EXPECT_EQ(Describe(shape.shape), c.records) << c.name;
    }
    FTagDefineShape3 ellipse{FRect()};
    ellipse.AddEllipse(FRect(0, 0, 2000, 1000), 1, 0, 0);
    EXPECT_EQ(ellipse.shape.PenX(), 1000);
    EXPECT_EQ(ellipse.shape.PenY(), 0);
}

TEST(Shape, GdiPaths) {
    using P = std::pair<int, int>;
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<std::uint8_t> types;
        const char* records;
        FRect bounds;
    } cases[] = {
        {"closed triangle",
         {{10, 10}, {110, 10}, {60, 90}},
         {6, 2, 3},
         "C(10,10,1,0,0,m) L(100,0) L(-50,80) L(-50,-80) E",
         FRect(0, 0, 110, 90)},
        {"open triangle",
         {{10, 10}, {110, 10}, {60, 90}},
         {6, 2, 2},
         "C(10,10,1,0,0,m) L(100,0) L(-50,80) L(-50,-80) E",
         FRect(0, 0, 110, 90)},
        {"two open figures",
         {{10, 10}, {20, 10}, {-5, 40}, {-5, 50}},
         {6, 2, 6, 2},
         "C(10,10,1,0,0,m) L(10,0) L(-10,0) C(-5,40,0,0,0,m) L(0,10) L(0,-10) E",
         FRect(-5, 0, 20, 50)},
        // A figure that starts at the origin must still move there.
        {"second figure at the origin",
         {{10, 10}, {20, 10}, {20, 20}, {0, 0}, {5, 0}, {0, 5}},
         {6, 2, 3, 6, 2, 3},
         "C(10,10,1,0,0,m) L(10,0) L(0,10) L(-10,-10) C(0,0,0,0,0,m) L(5,0) L(-5,5) L(0,-5) E",
         FRect(0, 0, 20, 20)},
        {"bezier",
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}},
         {6, 5, 5, 5},
         "C(0,0,1,0,0,-) Q(0,375,156,187) Q(157,188,187,0) Q(187,0,156,-188) Q(157,-187,0,-375) L(-1000,0) E",
         FRect(0, 0, 1000, 1000)},
    };
    for (const Case& c : cases) {
        FShape shape;
        const FRect bounds = shape.AddPath(c.points, c.types);
        EXPECT_EQ(Describe(shape), c.records) << c.name;
        EXPECT_EQ(bounds, c.bounds) << c.name;
    }
    FShape bad;
    EXPECT_THROW(bad.AddPath({{0, 0}, {1, 1}}, {6, 4}), ErrorSWF);
    EXPECT_THROW(bad.AddPath({}, {}), ErrorSWF);
}

TEST(Shape, StyleChangeAtTheOriginMovesWhenThePenIsElsewhere) {
    FShape shape;
    shape.AddStyleChange(0, 0, 1, 0, 0);
    shape.AddLine(100, 0);
    shape.AddStyleChange(0, 0, 1, 0, 0);
    shape.MoveTo(0, 0);
    EXPECT_EQ(Describe(shape), "C(0,0,1,0,0,-) L(100,0) C(0,0,1,0,0,m) C(0,0,0,0,0,m)");
    shape.numFillBits = 1;
    // The explicit move to (0, 0) is written: 000001, width 1, two zero bits.
    EXPECT_EQ(Written([&](auto& s) {
                  shape.Records().back()->Write(s, 1, 0, false);
                  s.FlushBits();
              }),
              "04 20");
}

TEST(Shape, DefineShape3Rectangle) {
    FTagDefineShape3 shape(FRect(0, 0, 200, 100));
    EXPECT_EQ(shape.code, 32);
    shape.id = 1;
    shape.AddRectangle(0, 0, 200, 100, shape.AddSolidFill(FColor(255, 0, 0)), 0, 0);
    EXPECT_EQ(Written([&](auto& s) { shape.Write(s); }),
              "1A 08 01 00 48 01 90 00 32 00 01 00 FF 00 00 FF 00 10 0B B8 C8 D9 64 DC 9C 6C CE 00");
    EXPECT_EQ(shape.shape.numFillBits, 1);
    EXPECT_EQ(shape.shape.numLineBits, 0);
    EXPECT_EQ(FTagDefineShape2(FRect()).code, 22);
}

}  // namespace
}  // namespace swf
