/*
 * Checks the text layout calls in the order a caller uses them: ScriptItemize splits the text into
 * items, ScriptShape turns one item's characters into glyphs, ScriptPlace gives these their
 * advances, and ScriptGetLogicalWidths hands the advances back to the characters. Glyphs and
 * advances are compared with the output of the hb-shape program, run on the same font file, so
 * that program must be installed. Line breaking, run reordering and the test for complex text are
 * checked on their own with fixed expected values.
 */
#include "platform/text/ScriptLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>

#include "platform/Utf8.h"

namespace {
// Negates px so that it means the em size; this is what makes a 32 pixel font comparable with
// hb-shape at font size 32.
HFONT Font(const wchar_t* face, int px = 32) {
    return CreateFontW(-px, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0, 4, face);
}

// The two vectors run in parallel, in the order in which the shaper prints its glyphs.
struct Reference {
    std::vector<WORD> glyphs;
    std::vector<int> advances;  // pixels
};

// Glyph ids and advances that HarfBuzz's own command-line shaper gives for the text, font
// file and size.
Reference Shaped(const std::string& file, const std::wstring& text, bool rtl, int px) {
    // Without names and clusters each glyph is printed as a number, an optional offset and an
    // advance, which is the form the expression below reads.
    std::string command =
        "/usr/bin/hb-shape --no-glyph-names --no-clusters --font-size=" + std::to_string(px) +
        " --direction=" + std::string(rtl ? "rtl" : "ltr") + " '" + file + "' '" + utf8::Encode(text) + "'";
    // A pipe that did not open leaves the output empty, so the reference has no glyphs and the
    // comparison in the test fails instead of passing unnoticed.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer;
    while (pipe && fgets(buffer.data(), int(buffer.size()), pipe.get())) out += buffer.data();
    Reference r;
    // Group 1 is the glyph id, group 3 the advance, and the offset between them is skipped:
    // "120@-3,0+7" gives glyph 120 with advance 7.
    std::regex glyph("([0-9]+)(@-?[0-9]+,-?[0-9]+)?\\+(-?[0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), glyph); it != std::sregex_iterator(); ++it) {
        r.glyphs.push_back(WORD(std::stoi((*it)[1].str())));
        r.advances.push_back(std::stoi((*it)[3].str()));
    }
    return r;
}
}  // namespace

TEST(ScriptItemize, SplitsByScriptAndBidiLevel) {
    std::wstring text = L"abc \u05E9\u05DC\u05D5\u05DD def";
    std::vector<SCRIPT_ITEM> items;
    SCRIPT_STATE ltr;
    ASSERT_EQ(ScriptItemize(text, 16, nullptr, &ltr, items), S_OK);
    ASSERT_EQ(items.size(), 4u);  // three items and the end marker
    // "abc " fills positions 0 to 3, so the Hebrew word starts at 4; the end marker stands at the
    // text's length, 12.
    EXPECT_EQ(items[1].iCharPos, 4);
    EXPECT_FALSE(items[0].a.fRTL);
    EXPECT_TRUE(items[1].a.fRTL);
    EXPECT_EQ(items[1].a.s.uBidiLevel, 1);
    EXPECT_FALSE(items[2].a.fRTL);
    EXPECT_EQ(items[3].iCharPos, int(text.size()));
    // The end marker counts towards the limit: three items and the marker need four places, so 3
    // is too few.
    EXPECT_EQ(ScriptItemize(text, 3, nullptr, &ltr, items), E_OUTOFMEMORY);
    EXPECT_EQ(ScriptItemize(L"", 3, nullptr, &ltr, items), E_INVALIDARG);
}

TEST(ScriptShape, GlyphsEqualHarfBuzzReference) {
    struct Case {
        const wchar_t* face;
        std::wstring text;
    } cases[] = {
        {L"Liberation Sans", L"Hello, world"},
        {L"DejaVu Sans", L"\u0645\u0631\u062D\u0628\u0627"},   // Arabic, joined forms
        {L"DejaVu Sans", L"\u05E9\u05DC\u05D5\u05DD"},         // Hebrew
        {L"Garuda", L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"},  // Thai with marks
        {L"WenQuanYi Micro Hei", L"\u4E2D\u6587\u5B57"},       // CJK
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8::Encode(c.text));
        HFONT font = Font(c.face);
        ASSERT_TRUE(font);
        // The reference is shaped from whatever file the font resolved to, so a fallback could
        // agree with it without testing the script meant here. A missing face therefore stops the
        // test.
        ASSERT_TRUE(font->ExactFace()) << "font missing: " << utf8::Encode(c.face);
        std::vector<SCRIPT_ITEM> items;
        SCRIPT_STATE state;
        ASSERT_EQ(ScriptItemize(c.text, 8, nullptr, &state, items), S_OK);
        // The first item's analysis is used for the whole text, which is why each case keeps to
        // one script and direction.
        SCRIPT_ANALYSIS a = items[0].a;
        SCRIPT_CACHE cache;
        std::vector<WORD> glyphs, clusters;
        std::vector<SCRIPT_VISATTR> attrs;
        ASSERT_EQ(ScriptShape(cache, font, c.text, 256, a, glyphs, clusters, attrs), S_OK);
        // The direction comes from the item, so a wrong one would show up as different glyphs or a
        // different order.
        Reference reference = Shaped(font->File(), c.text, a.fRTL, 32);
        EXPECT_EQ(glyphs, reference.glyphs);
        // There is one cluster entry for each UTF-16 unit of the text, however many glyphs came
        // out.
        EXPECT_EQ(clusters.size(), c.text.size());
        std::vector<int> advances;
        std::vector<GOFFSET> offsets;
        ABC abc;
        ASSERT_EQ(ScriptPlace(cache, font, glyphs, advances, offsets, abc), S_OK);
        EXPECT_GT(abc.abcA + int(abc.abcB) + abc.abcC, 0);
        ASSERT_EQ(advances.size(), reference.advances.size());
        int ours = 0, theirs = 0;
        for (std::size_t g = 0; g < advances.size(); ++g) {
            EXPECT_NEAR(advances[g], reference.advances[g], 1) << g;
            ours += advances[g];
            theirs += reference.advances[g];
        }
        // Rounding may move each advance by a pixel, but must not add up over the line: a total of
        // 300 may be off by 3, and one under 100 by 1.
        EXPECT_NEAR(ours, theirs, std::max(1.0, theirs * 0.01));
        std::vector<int> widths;
        ASSERT_EQ(ScriptGetLogicalWidths(a, int(c.text.size()), advances, clusters, widths), S_OK);
        int sumWidths = 0, sumAdvances = 0;
        for (int w : widths) sumWidths += w;
        for (int v : advances) sumAdvances += v;
        // Sharing the advances out among the characters must neither lose nor add a pixel.
        EXPECT_EQ(sumWidths, sumAdvances);
    }
}

TEST(ScriptShape, BufferTooSmallAsksForMore) {
    HFONT font = Font(L"Arial");
    SCRIPT_ANALYSIS a;
    SCRIPT_CACHE cache;
    std::vector<WORD> glyphs, clusters;
    std::vector<SCRIPT_VISATTR> attrs;
    // Six letters need six glyphs here, so room for 3 has to be refused.
    EXPECT_EQ(ScriptShape(cache, font, L"abcdef", 3, a, glyphs, clusters, attrs), E_OUTOFMEMORY);
}

TEST(ScriptBreak, OpportunitiesFollowUnicodeLineBreaking) {
    std::wstring text = L"Hello world-wide \u4E2D\u6587";
    std::vector<SCRIPT_LOGATTR> attrs;
    ASSERT_EQ(ScriptBreak(text, SCRIPT_ANALYSIS{}, attrs), S_OK);
    std::vector<int> breaks;
    for (std::size_t i = 0; i < attrs.size(); ++i)
        if (attrs[i].fSoftBreak) breaks.push_back(int(i));
    // An index names the character before which a line may break: 6 is the "w" after the space, 12
    // the "w" after the hyphen, 17 and 18 the two ideographs, which need no space between them.
    EXPECT_EQ(breaks, (std::vector<int>{6, 12, 17, 18}));
    EXPECT_TRUE(attrs[5].fWhiteSpace);
    EXPECT_FALSE(attrs[6].fWhiteSpace);
}

TEST(ScriptLayout, ReordersRunsByLevel) {
    std::vector<int> v2l, l2v;
    ASSERT_EQ(ScriptLayout({0, 1, 1, 0}, v2l, l2v), S_OK);
    // The two runs of level 1 swap places between the outer runs of level 0.
    EXPECT_EQ(v2l, (std::vector<int>{0, 2, 1, 3}));
    ASSERT_EQ(ScriptLayout({1, 1, 2}, v2l, l2v), S_OK);
    // Level 2 is reversed first, a single run that stays put; then all three runs, being of level
    // 1 or more, are reversed together.
    EXPECT_EQ(v2l, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(l2v, (std::vector<int>{2, 1, 0}));
}

TEST(ScriptIsComplex, ByScriptDirectionAndMarks) {
    // S_FALSE is a success code as well, so the results are compared with the exact value. The
    // complex cases are a right-to-left letter, Thai, and a combining accent after a plain letter.
    EXPECT_EQ(ScriptIsComplex(L"Plain text, 123", SIC_COMPLEX), S_FALSE);
    EXPECT_EQ(ScriptIsComplex(L"\u4E2D\u6587", SIC_COMPLEX), S_FALSE);
    EXPECT_EQ(ScriptIsComplex(L"a\u05D0", SIC_COMPLEX), S_OK);
    EXPECT_EQ(ScriptIsComplex(L"\u0E2A\u0E27", SIC_COMPLEX), S_OK);
    EXPECT_EQ(ScriptIsComplex(L"e\u0301", SIC_COMPLEX), S_OK);
}
