/*
 * Checks the way from a face name to a usable font: the list of installed fonts, the match of a
 * name to a file, and the font object made from it. The expected values assume that the Liberation
 * and DejaVu fonts and a font covering Thai are installed. Arial serves as the usual request
 * because it shows both sides, the name asked for and the Liberation Sans file behind it.
 */
#include "platform/text/FontCatalog.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(FontCatalog, ListsOutlineFontsWithUnicodeRanges) {
    const auto& fonts = text::InstalledFonts();
    auto it = std::find_if(fonts.begin(), fonts.end(),
                           [](const text::InstalledFont& f) { return f.fullName == L"Liberation Sans"; });
    ASSERT_NE(it, fonts.end());
    EXPECT_EQ(it->weight, 400);
    EXPECT_FALSE(it->italic);
    EXPECT_TRUE(it->unicodeRanges[0] & 1u);  // Basic Latin
    auto thai = std::find_if(fonts.begin(), fonts.end(),
                             [](const text::InstalledFont& f) { return f.unicodeRanges[0] & (1u << 24); });
    EXPECT_NE(thai, fonts.end()) << "a font covering Thai";
}

TEST(FontCatalog, WindowsFacesResolveToMetricCompatibleOnes) {
    struct Case {
        const wchar_t* face;
        const wchar_t* family;
    } cases[] = {{L"Arial", L"Liberation Sans"},
                 {L"times new roman", L"Liberation Serif"},
                 {L"Courier New", L"Liberation Mono"},
                 {L"DejaVu Sans", L"DejaVu Sans"}};
    for (const auto& c : cases) {
        text::FontFile file = text::MatchFont(c.face, 400, false);
        EXPECT_EQ(file.family, c.family) << file.file;
        EXPECT_TRUE(file.exact);
    }
    // An unknown name still gives a file to draw with; the exact flag alone tells the caller that
    // it is a fallback.
    text::FontFile missing = text::MatchFont(L"No Such Face 123", 400, false);
    EXPECT_FALSE(missing.file.empty());
    EXPECT_FALSE(missing.exact);
}

TEST(Font, HeightsAndLogFont) {
    HFONT em = CreateFontW(-20, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 4, L"Arial");
    ASSERT_TRUE(em);
    // A negative height is the em size, so -20 gives 20 pixels. Weight 700 has to lead to the bold
    // file, not to a regular one.
    EXPECT_DOUBLE_EQ(em->EmPixels(), 20.0);
    EXPECT_NE(em->File().find("LiberationSans-Bold"), std::string::npos) << em->File();
    LOGFONTW lf;
    ASSERT_TRUE(GetObjectW(em, lf));
    // The logical font keeps the name that was asked for, not the family it resolved to.
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Arial");
    EXPECT_EQ(lf.lfWeight, 700);
    // A positive height is the cell height: ascent + descent.
    HFONT cell = CreateFontW(40, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 4, L"Arial");
    ASSERT_TRUE(cell);
    EXPECT_NEAR(cell->Metrics().tmHeight, 40, 1);
    // Ascent and descent together exceed the em here, so a 40 pixel cell leaves an em below 40.
    EXPECT_LT(cell->EmPixels(), 40.0);
    EXPECT_NE(cell->GlyphOf(U'A'), 0u);
    EXPECT_EQ(cell->GlyphOf(U'\u4E2D'), 0u);  // no CJK in Liberation Sans
    EXPECT_EQ(cell->GlyphName(cell->GlyphOf(U'&')), "ampersand");
}

TEST(Font, OutlineMatchesQtPath) {
    HFONT font = CreateFontW(-64, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 4, L"Arial");
    ASSERT_TRUE(font);
    QPainterPath h = font->GlyphOutline(font->GlyphOf(U'H'));
    QRectF bounds = h.boundingRect();
    EXPECT_GT(bounds.height(), 40);
    // Qt's y axis points down with the baseline at 0, so the H lies at negative y and its bottom
    // stays near 0.
    EXPECT_LT(bounds.bottom(), 1);  // above the baseline
    EXPECT_TRUE(font->GlyphOutline(font->GlyphOf(U' ')).isEmpty());
}
