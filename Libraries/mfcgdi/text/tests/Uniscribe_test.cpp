/*
 * Checks font lookup and the path of a text through layout: Itemize cuts it into runs, Shape picks
 * fonts, makes glyphs and breaks lines at a width, and Runs gives the result in display order.
 * Itemize has to come before Shape, and the runs point back to the style they were shaped with, so
 * the style must stay alive as long as they are read. The expected widths and coverage depend on
 * the installed fonts.
 */
#include "Libraries/mfcgdi/text/Uniscribe.h"
#include "Libraries/mfcgdi/text/FontFamilyTable.h"

#include <gtest/gtest.h>

namespace {
struct Layout {
    // Declared before the text so that it is destroyed after it. Moving the Layout moves only the
    // pointer, so the style's address held by the runs stays valid.
    std::unique_ptr<UniscribeStyle> style;
    UniscribeText text;
};

Layout Lay(const std::wstring& s, int maxWidth, bool rtl = false, const wchar_t* face = L"Arial",
           int px = 20) {
    // The height is passed negative, which in GDI means the character height rather than the cell
    // height.
    Layout l{std::make_unique<UniscribeStyle>(-px, 400, false, false, face), UniscribeText(s)};
    SCRIPT_STATE state;
    // An odd bidi level means right to left, so 1 makes the whole paragraph run that way.
    state.uBidiLevel = rtl ? 1 : 0;
    l.text.Itemize(nullptr, state, l.style.get());
    EXPECT_EQ(l.text.Shape(maxWidth), S_OK);
    return l;
}

std::vector<std::wstring> Texts(const UniscribeText& t) {
    std::vector<std::wstring> out;
    for (const auto& r : t.Runs()) out.push_back(r.text);
    return out;
}

// Lines as the movie builder reads them: a run with a break flag starts a new one.
std::vector<std::wstring> Lines(const UniscribeText& t) {
    std::vector<std::wstring> lines;
    for (const auto& r : t.Runs()) {
        if (lines.empty() || r.softBreakBefore || r.hardBreakBefore) lines.emplace_back();
        lines.back() += r.text;
    }
    return lines;
}
}  // namespace

TEST(FontFamilyTable, FindsFontsAndWindowsFaces) {
    FontFamilyTable table;
    table.Enumerate(DEFAULT_CHARSET);
    ASSERT_TRUE(table.Contains(L"Liberation Sans"));
    const FontFamilyEntry* arial = table.FindEntry(L"Arial");
    ASSERT_NE(arial, nullptr);
    // The entry found under the Windows name carries the name of the installed font that takes its
    // place.
    EXPECT_EQ(arial->fullName, L"Liberation Sans");
    // Bit 0 of the first word is Basic Latin.
    EXPECT_TRUE(arial->fsUsb[0] & 1u);
    EXPECT_EQ(table.FindEntry(L"liberation sans"), nullptr);  // names compare exactly
    EXPECT_FALSE(table.Contains(L"No Such Face"));
}

TEST(UniscribeText, LinesFromLineBreaks) {
    // CR LF counts as one break, and so does a lone CR or LF. A single break at the end adds no
    // run, but a second one leaves an empty line, which is held by a run of one space, as is an
    // empty text.
    struct Case {
        std::wstring text;
        std::vector<std::wstring> runs;
        std::vector<bool> hard;
    } cases[] = {
        {L"ab\r\ncd", {L"ab", L"cd"}, {false, true}},
        {L"ab\n", {L"ab"}, {false}},
        {L"ab\n\n", {L"ab", L" "}, {false, true}},
        {L"", {L" "}, {false}},
        {L"a\rb\nc", {L"a", L"b", L"c"}, {false, true, true}},
    };
    for (const auto& c : cases) {
        Layout l = Lay(c.text, 0);
        ASSERT_EQ(Texts(l.text), c.runs);
        for (std::size_t i = 0; i < c.hard.size(); ++i) {
            EXPECT_EQ(l.text.Runs()[i].hardBreakBefore, c.hard[i]) << i;
            EXPECT_FALSE(l.text.Runs()[i].softBreakBefore);
        }
    }
}

TEST(UniscribeText, WrapsAtBreakOpportunitiesKeepingSpaces) {
    // At 20 px Liberation Sans, "Hello " is about 55 px wide.
    Layout l = Lay(L"Hello world again", 70);
    // "Hello " fits into 70 px but "Hello world " does not, so each word starts a line. The space
    // stays at the end of the line it closes.
    EXPECT_EQ(Lines(l.text), (std::vector<std::wstring>{L"Hello ", L"world ", L"again"}));
    EXPECT_TRUE(l.text.Runs()[1].softBreakBefore);
    // Without a width nothing is split.
    Layout wide = Lay(L"Hello world again", 0);
    EXPECT_EQ(wide.text.Runs().size(), 1u);
}

TEST(UniscribeText, UnbreakableWordIsForcedClusterByCluster) {
    Layout l = Lay(L"WWWW", 15);  // each W is wider than the line
    EXPECT_EQ(Lines(l.text), (std::vector<std::wstring>{L"W", L"W", L"W", L"W"}));
    Layout two = Lay(L"abcdefghij", 30);
    for (const auto& line : Lines(two.text)) EXPECT_FALSE(line.empty());
    std::wstring joined;
    for (const auto& line : Lines(two.text)) joined += line;
    // Forced breaks may fall anywhere between clusters, so the test checks only that no line is
    // empty and no character is lost or doubled.
    EXPECT_EQ(joined, L"abcdefghij");
}

TEST(UniscribeText, RightToLeftLineInVisualOrder) {
    // Hebrew, Latin, Hebrew in a right-to-left paragraph: shown as the last run first.
    Layout l = Lay(L"\u05D0\u05D1 abc \u05D2", 0, true, L"DejaVu Sans");
    // The spaces next to the Latin word take the paragraph's direction and therefore belong to the
    // Hebrew runs. Each run's own text stays in logical order; only the order of the runs is
    // visual.
    ASSERT_EQ(Texts(l.text), (std::vector<std::wstring>{L" \u05D2", L"abc", L"\u05D0\u05D1 "}));
    EXPECT_TRUE(l.text.Runs()[0].analysis.fRTL);
    EXPECT_FALSE(l.text.Runs()[1].analysis.fRTL);
}

TEST(UniscribeText, FallbackFontByCoverageAndGlyphZero) {
    auto style = std::make_unique<UniscribeStyle>(-20, 400, false, false, L"Arial");
    // The returned pointer serves only for comparison below; the test does not delete it.
    UniscribeStyle* cjk = style->AddStyle(L"WenQuanYi Micro Hei");
    UniscribeText text(L"ab \u4E2D\u6587");
    text.Itemize(nullptr, SCRIPT_STATE{}, style.get());
    ASSERT_EQ(text.Shape(0), S_OK);
    ASSERT_EQ(text.Runs().size(), 2u);
    EXPECT_EQ(text.Runs()[0].style, style.get());
    EXPECT_EQ(text.Runs()[1].style, cjk);
    // Glyph 0 is the font's missing-glyph box, so its absence shows that the fallback font really
    // has the characters.
    for (WORD g : text.Runs()[1].glyphs) EXPECT_NE(g, 0);

    // Without a fallback the glyphs are missing and the run is shaped as undefined script.
    auto alone = std::make_unique<UniscribeStyle>(-20, 400, false, false, L"Arial");
    UniscribeText missing(L"\u4E2D");
    missing.Itemize(nullptr, SCRIPT_STATE{}, alone.get());
    ASSERT_EQ(missing.Shape(0), S_OK);
    EXPECT_EQ(missing.Runs()[0].analysis.eScript, SCRIPT_UNDEFINED);
    std::vector<UniscribeGlyph> glyphs;
    missing.Runs()[0].GetGlyphs(glyphs);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].style, alone.get());
}

TEST(UniscribeStyle, MissingFaceHasNoCoverageButStillLaysOut) {
    auto style = std::make_unique<UniscribeStyle>(-20, 400, false, false, L"No Such Face");
    // Coverage is empty although a font object exists, so the text can still be shaped and
    // measured with it.
    EXPECT_TRUE(style->Coverage().Empty());
    ASSERT_TRUE(style->Font());
    UniscribeText text(L"Hello");
    text.Itemize(nullptr, SCRIPT_STATE{}, style.get());
    EXPECT_EQ(text.Shape(0), S_OK);
    EXPECT_GT(text.Runs()[0].Width(), 0);
}
