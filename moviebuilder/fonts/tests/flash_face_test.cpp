/*
 * Checks the faces and the movie's font collection against the fonts installed on the machine:
 * which font a glyph is drawn from, which code it gets, where complex texts break into lines and
 * what reaches the SWF font definition. The results depend on that installation, which has to
 * offer a CJK font, DejaVu Sans and faces that answer to Arial and Times New Roman. Most of the
 * FlashFace tests push a text through AddText and look the rewritten codes up again, so they check
 * the text and the glyph list together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content/TextFonts.h"
#include "moviebuilder/fonts/MovieFonts.h"
#include "platform/text/FontCatalog.h"
#include "swf/Font.h"
#include "support/Exceptions.h"
#include "support/StringConvert.h"
#include "swf/OutputStream.h"

namespace {

FontProps Props(const std::wstring& face, bool bold = false, bool italic = false) {
    FontProps p;
    p.face = face;
    p.bold = bold;
    p.italic = italic;
    return p;
}

const FontFamilyTable& Table() {
    // A face keeps a reference to its table, so the table has to outlive every face built on it;
    // the static one does, and it is built only once.
    static const FontFamilyTable table = MakeTextFontTable();
    return table;
}

// The first font of the movie's table that declares the subset bit.
const FontFamilyEntry* FirstCovering(int bit) {
    // Follows the table's order, the same one in which fallback faces are chosen, so the result is
    // the font a face should pick.
    for (const auto& e : Table()) {
        UnicodeRangeSet set;
        set.words = e.fsUsb;
        if (set.Has(bit)) return &e;
    }
    return nullptr;
}

const FaceGlyph& GlyphOfCode(const FlashFace& face, wchar_t code) {
    const FaceGlyph* glyph = face.FindCode(std::uint16_t(code));
    // ASSERT_NE cannot be used in a function that returns a value. A missing code is therefore
    // recorded as a failure and an empty glyph returned, which lets the caller go on without a
    // null pointer.
    EXPECT_NE(glyph, nullptr) << std::hex << int(code);
    static const FaceGlyph none;
    return glyph ? *glyph : none;
}

}  // namespace

TEST(TextFontTable, FontsDeclaringMoreSubsetsComeFirst) {
    ASSERT_GT(Table().size(), 1u);
    // Larger than any possible count, since four 32-bit words hold at most 128 bits. Fonts with
    // equal counts may follow each other; only a rise fails.
    int previous = 1 << 30;
    for (const auto& e : Table()) {
        EXPECT_LE(CoverageCount(e.fsUsb), previous) << WideToUtf8(e.fullName);
        previous = CoverageCount(e.fsUsb);
    }
    // Two bits are set in the first word and two in the third.
    EXPECT_EQ(CoverageCount({0x80000001u, 0, 0x3u, 0}), 4);
}

TEST(FlashFace, AWindowsFaceFindsItsStandInAndAMissingFaceIsReported) {
    EXPECT_NO_THROW(FlashFace(Props(L"Arial"), Table()));
    EXPECT_NO_THROW(FlashFace(Props(L"Times New Roman", true, true), Table()));
    try {
        FlashFace face(Props(L"No Such Face 42"), Table());
        FAIL() << "a missing face was accepted";
    } catch (const verbose_exception& e) {
        EXPECT_STREQ(e.what(), "The font \"No Such Face 42\" is not available");
    }
}

TEST(FlashFace, AnIdeographInALatinFaceComesFromTheFirstCoveringFontAndLatinStaysThere) {
    // Bit 59 of the Unicode subset bits is the one for CJK Unified Ideographs, the block that
    // holds U+4E16.
    const FontFamilyEntry* cjk = FirstCovering(59);
    ASSERT_NE(cjk, nullptr) << "no CJK font installed";
    FlashFace face(Props(L"Arial"), Table());
    std::wstring text = L"Ab\u4E16bZ";
    face.AddText(text, 0, false);

    // The Latin letters are covered by the face itself, so the ideograph alone brings in a
    // fallback, and only one.
    ASSERT_EQ(face.Style().Fallbacks().size(), 1u);
    const text::FontInstance* own = face.Style().Font().get();
    const text::FontInstance* fallback = face.Style().Fallbacks()[0]->Font().get();
    EXPECT_EQ(fallback->Family(), cjk->lf.lfFaceName);
    EXPECT_TRUE(face.Coverage().Has(59));

    // "A", "b" from the face; the ideograph and what follows it from the fallback, the second
    // "b" being a different glyph with the first private code.
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text.substr(0, 3), L"Ab\u4E16");
    EXPECT_EQ(text[3], wchar_t(0xE000));
    EXPECT_EQ(text[4], L'Z');
    EXPECT_EQ(GlyphOfCode(face, L'A').key.font, own);
    EXPECT_EQ(GlyphOfCode(face, L'b').key.font, own);
    EXPECT_EQ(GlyphOfCode(face, 0x4E16).key.font, fallback);
    EXPECT_EQ(GlyphOfCode(face, 0xE000).key.font, fallback);
    // The id stays the character even when its code is a private one.
    EXPECT_EQ(GlyphOfCode(face, 0xE000).key.id, std::uint32_t(L'b'));
    EXPECT_TRUE(GlyphOfCode(face, 0x4E16).HasOutline());

    // The same texts again add nothing and give the same codes.
    std::wstring again = L"Ab\u4E16bZ";
    const std::size_t glyphs = face.Glyphs().size();
    face.AddText(again, 0, false);
    EXPECT_EQ(again, text);
    EXPECT_EQ(face.Glyphs().size(), glyphs);
}

TEST(FlashFace, CodesOfTheTextsThatNeedPrivateCodes) {
    // One element holds the whole character only where wchar_t has 32 bits; with 16 bits the cast
    // would leave 0xF600.
    const std::wstring smiley(1, wchar_t(0x1F600));
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring expected;
    };
    const Case cases[] = {
        // A character beyond the Basic Multilingual Plane cannot be a 16-bit code.
        {"outside the BMP", L"a" + smiley, L"a\uE000"},
        // A literal private-use character keeps its code; private codes pass it by.
        {"literal private code", L"a\uE000" + smiley, L"a\uE000\uE001"},
        // Line breaks stay line breaks.
        {"line break", L"a\nb\r\nc", L"a\nb\r\nc"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh face, because private codes count on from one text to the next.
        // In the second case the literal U+E000 claims its own code first, so the character beyond
        // 16 bits skips it and gets 0xE001.
        FlashFace face(Props(L"DejaVu Sans"), Table());
        std::wstring text = c.text;
        face.AddText(text, 0, false);
        EXPECT_EQ(text, c.expected) << c.name;
    }
    // The supplementary character counts through its surrogates (bit 57).
    EXPECT_TRUE(UnicodeRanges(smiley).Has(57));
}

TEST(FlashFace, AComplexTextOnTwoLinesHoldsALineFeedBetweenThem) {
    struct Case {
        const wchar_t* name;
        std::wstring text;
        int width;
        bool rightToLeft;
    };
    // Width 0 leaves the line break in the Arabic text as the only one. In the Hebrew text two
    // words of about 280 units do not fit into 400 but one does, which gives a single soft break.
    const Case cases[] = {
        {L"Arabic, line break in the text", L"\u0645\u0631\u062D\u0628\u0627\n\u0639\u0627\u0644\u0645", 0,
         true},
        // Each word about 280 units wide: one a line.
        {L"Hebrew, wrapped", L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 400, true},
    };
    for (const Case& c : cases) {
        FlashFace face(Props(L"Arial"), Table());
        std::wstring text = c.text;
        face.AddText(text, c.width, c.rightToLeft);
        std::ostringstream codes;
        for (wchar_t code : text) codes << std::hex << int(code) << " ";
        EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 1)
            << WideToUtf8(c.name) << ": " << codes.str();
        const std::size_t feed = text.find(L'\n');
        ASSERT_NE(feed, std::wstring::npos);
        // With the next check, this makes sure that there is text on both sides of the line feed,
        // not just a break at one end.
        EXPECT_GT(feed, 0u) << WideToUtf8(c.name);
        EXPECT_LT(feed + 1, text.size()) << WideToUtf8(c.name);
        for (wchar_t code : text) {
            // Line feeds are written between runs without a glyph, so FindCode has nothing for
            // them.
            if (code == L'\n') continue;
            const FaceGlyph* glyph = face.FindCode(std::uint16_t(code));
            ASSERT_NE(glyph, nullptr) << WideToUtf8(c.name);
            // Only the complex path sets this flag; a text taken character by character would fail
            // here.
            EXPECT_TRUE(glyph->key.shaped);
        }
    }
    // Arabic letters join: the shaped glyph of an initial form is not the isolated letter's.
    FlashFace face(Props(L"Arial"), Table());
    std::wstring joined = L"\u0628\u0628";
    face.AddText(joined, 0, true);
    // Stops the test on a wrong length, as both elements are read next.
    ASSERT_EQ(joined.size(), 2u);
    // Compares glyph ids and not codes, since the same glyph with another advance would get a
    // second code as well.
    EXPECT_NE(face.FindCode(std::uint16_t(joined[0]))->key.id,
              face.FindCode(std::uint16_t(joined[1]))->key.id);
}

TEST(MovieFonts, FacesAreSharedAndFindingAFaceNeverAddedFails) {
    swf::FMovie movie(8);
    MovieFonts fonts(movie, MakeTextFontTable());
    fonts.AddFace(Props(L"Arial"));
    fonts.AddFace(Props(L"Arial"));
    fonts.AddFace(Props(L"Arial", true));
    // Three calls leave two faces: the repeated Arial matches the first, while bold makes a face
    // of its own.
    EXPECT_EQ(fonts.Faces().size(), 2u);
    EXPECT_EQ(&fonts.GetFace(Props(L"Arial")), fonts.Faces()[0].get());
    try {
        fonts.GetFace(Props(L"Arial", false, true));
        FAIL();
    } catch (const verbose_exception& e) {
        EXPECT_STREQ(e.what(), "Flash Typeface not found");
    }
    // Sizes count in 1/480 of the frame height.
    FontProps big = Props(L"Arial");
    big.size = 48;
    // The frame height is given in twips, hence the factor 20 on both lines.
    EXPECT_EQ(fonts.GetMovieFont(big, 480 * 20).height, 48);
    EXPECT_EQ(fonts.GetMovieFont(big, 600 * 20).height, 60);
}

TEST(MovieFonts, WeightSixHundredIsNotBoldAndSevenHundredIs) {
    // 600 and 700 lie on either side of the limit, and 700 itself has to count as bold.
    const std::pair<LONG, bool> cases[] = {{400, false}, {600, false}, {700, true}, {900, true}};
    for (auto [weight, bold] : cases) {
        swf::FMovie movie(8);
        LOGFONTW lf;
        lf.lfWeight = weight;
        SetFaceName(lf, L"Arial");
        TEXTMETRICW tm;
        // Ascent and descent add up to the cell height, 116 + 12 = 128.
        tm.tmAscent = 116;
        tm.tmDescent = 12;
        tm.tmExternalLeading = 4;
        const swf::FTagDefineFont2* font = DefineFaceFont(movie, lf, tm);
        EXPECT_EQ(font->bold != 0, bold) << weight;
        // 1,024-unit em metrics (x 8), stored times 20.
        EXPECT_EQ(font->ascent, 116 * 8 * 20);
        EXPECT_EQ(font->leading, 4 * 8 * 20);
    }
}

TEST(MovieFonts, FinishedGlyphsCarryTheirShapesAdvancesAndTheSpaceBox) {
    swf::FMovie movie(8);
    MovieFonts fonts(movie, MakeTextFontTable());
    const FontProps arial = Props(L"Arial");
    fonts.AddFace(arial);
    fonts.AddFace(Props(L"Arial", true));  // no text: still a valid font definition
    // Three different characters, so three glyphs, the space being one of them.
    std::wstring text = L"H i";
    fonts.AddFaceText(0, arial, text, false);
    fonts.FinishFonts();
    fonts.FinishFonts();  // once only

    const auto& glyphs = fonts.GetFace(arial).definition->Glyphs();
    // The count also shows that the second FinishFonts added nothing.
    ASSERT_EQ(glyphs.size(), 3u);
    const FlashFace& face = fonts.GetFace(arial);
    for (const auto& g : glyphs) {
        const FaceGlyph* source = face.FindCode(g.code);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(g.advance, source->key.advance * 8 * 20);
        if (g.code == L' ') {
            EXPECT_EQ(std::tie(g.xmin, g.ymin, g.xmax, g.ymax), std::make_tuple(0, 0, 1000, 1000));
        } else {
            // Scaled by 160 about the origin: the bounds of the outline's points.
            RECT r = source->outline.GetBounds();
            // The expected box is stretched to take in the origin and may be off by 160 units, one
            // pixel of the 128-pixel font.
            EXPECT_NEAR(g.xmin, std::min<int>(0, (r.left) * 160), 160);
            EXPECT_NEAR(g.ymax, std::max<int>(0, (r.bottom - 1) * 160), 160);
            // Negative y lies above the baseline, so the top has to be more than 60 pixels, or
            // 9,600 units, up.
            EXPECT_LT(g.ymin, -60 * 160) << "an upper-case H reaches well above the baseline";
        }
    }
    // The bold face was given no text; its one glyph is the space put in by FinishFonts.
    EXPECT_EQ(fonts.GetFace(Props(L"Arial", true)).definition->Glyphs().size(), 1u);
    swf::FOutputStream out;
    // Comes after FinishFonts, when both definitions have glyphs, and has to accept the face
    // without text too.
    EXPECT_NO_THROW(movie.WriteMovie(out, 12800, 9600, 12));
}
