/*
 * Checks the path type with hand-made points, with Qt painter paths and with real glyph outlines.
 * Points and types run in parallel, one type for each point, and GetFromPath fills both from a
 * QPainterPath while ToPainterPath leads back. The last test lays out a word glyph by glyph and
 * compares its box with Qt's own text outline, so it depends on the installed fonts.
 */
#include "Libraries/mfcgdi/text/GdiPath.h"
#include "Libraries/mfcgdi/text/TTFont.h"
#include "Libraries/mfcgdi/text/Uniscribe.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>

namespace {
GdiPath TwoPoints() {
    GdiPath p;
    p.points = {{2, 3}, {10, 7}};
    p.types = {PT_MOVETO, PT_LINETO};
    return p;
}
}  // namespace

TEST(GdiPath, BoundsFitAndScale) {
    GdiPath p = TwoPoints();
    EXPECT_EQ(p.GetBounds(), (RECT{2, 3, 11, 8}));
    // The axes scale independently: the 8 units between the x values become 100 (factor 12.5), the
    // 4 units between the y values become 40 (factor 10).
    p.FitToRect(0, 0, 101, 50);
    EXPECT_EQ(p.points[0], (POINT{0, 0}));
    EXPECT_EQ(p.points[1], (POINT{100, 40}));

    GdiPath s;
    s.points = {{-3, 3}, {3, -3}};
    s.types = {PT_MOVETO, PT_LINETO};
    // The halves show the rounding: -1.5 becomes -1 and 1.5 becomes 1, so both go toward zero.
    s.Scale(0.5, 0.5, 0, 0);
    EXPECT_EQ(s.points[0], (POINT{-1, 1}));
    EXPECT_EQ(s.points[1], (POINT{1, -1}));
    EXPECT_EQ(GdiPath().GetBounds(), (RECT{0, 0, 0, 0}));
}

TEST(GdiPath, FitOfOneColumnDoesNotDivideByZero) {
    GdiPath p;
    p.points = {{5, 0}, {5, 10}};
    p.types = {PT_MOVETO, PT_LINETO};
    // Both points share x = 5, so there is no horizontal span to divide by; the column lands on
    // the target's left edge, 20.
    p.FitToRect(20, 20, 40, 40);
    EXPECT_EQ(p.points[0].x, 20);
    EXPECT_EQ(p.points[1].x, 20);
    GdiPath empty;
    empty.FitToRect(0, 0, 10, 10);
    EXPECT_TRUE(empty.points.empty());
}

TEST(GdiPath, EmptyPainterPathLeavesPathUnchanged) {
    GdiPath p = TwoPoints();
    EXPECT_FALSE(p.GetFromPath(QPainterPath()));
    EXPECT_EQ(p.points.size(), 2u);
}

TEST(GdiPath, ClosedFiguresCarryTheCloseFlag) {
    QPainterPath square;
    square.addRect(0, 0, 4, 4);
    GdiPath p;
    ASSERT_TRUE(p.GetFromPath(square));
    // Qt stores a rectangle as five elements, the last repeating the start. Four are expected
    // here, with the closing edge carried by the flag on the last point.
    ASSERT_EQ(p.points.size(), 4u);
    EXPECT_EQ(p.types.front(), PT_MOVETO);
    EXPECT_EQ(p.types.back(), PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(p.ToPainterPath().boundingRect(), QRectF(0, 0, 4, 4));
}

TEST(CTTFont, WeightsAndOutlines) {
    // A weight of 1 works as a bold flag and gives 700, while 600 below is kept as it is.
    CTTFont bold(L"Arial", -20, 1, false);
    LOGFONTW lf;
    ASSERT_TRUE(bold.GetLogFont(lf));
    EXPECT_EQ(lf.lfWeight, 700);
    CTTFont semi(L"Arial", -20, 600, false);
    ASSERT_TRUE(semi.GetLogFont(lf));
    EXPECT_EQ(lf.lfWeight, 600);

    GdiPath path;
    // A space has no contours, so there is no outline to return.
    EXPECT_FALSE(bold.GetTextOutline(path, L' '));
    ASSERT_TRUE(bold.GetTextOutline(path, L'H'));
    RECT b = path.GetBounds();
    EXPECT_GT(b.top, 0);  // drawn from the cell's top, so below y = 0
    EXPECT_LE(b.bottom, bold.Handle()->Metrics().tmAscent + 1);

    CFont copy;
    CopyFont(copy, bold);
    ASSERT_TRUE(copy.GetLogFont(lf));
    EXPECT_EQ(lf.lfWeight, 700);
}

TEST(CTTFont, HelloOutlineMatchesQtRendering) {
    const int px = 48;
    auto style = std::make_unique<UniscribeStyle>(-px, 400, false, false, L"Liberation Sans");
    UniscribeText text(L"Hello");
    text.Itemize(nullptr, SCRIPT_STATE{}, style.get());
    ASSERT_EQ(text.Shape(0), S_OK);
    std::vector<UniscribeGlyph> glyphs;
    text.Runs()[0].GetGlyphs(glyphs);
    // Placed at exact advances: whole-pixel advances would add up rounding over the word.
    QPainterPath ours;
    double x = 0;
    for (const auto& g : glyphs) {
        // The y offset is negated because Uniscribe counts it upward and painter paths count y
        // downward.
        ours.addPath(style->Font()->GlyphOutline(g.glyph).translated(x + g.offsetX, -g.offsetY));
        x += style->Font()->GlyphAdvance64(g.glyph) / 64.0;
    }
    GdiPath path;
    ASSERT_TRUE(path.GetFromPath(ours));
    RECT b = path.GetBounds();

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(px);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    QPainterPath reference;
    reference.addText(0, 0, font, QStringLiteral("Hello"));
    QRectF r = reference.boundingRect();
    EXPECT_NEAR(b.left, r.left(), 1.0);
    EXPECT_NEAR(b.top, r.top(), 1.0);
    EXPECT_NEAR(b.right - 1, r.right(), 1.0);  // GDI bounds end one past the last pixel
    EXPECT_NEAR(b.bottom - 1, r.bottom(), 1.0);
}
