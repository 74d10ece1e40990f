/*
 * Checks that fonts and glyph outlines are shared rather than made again for each request. A
 * logical font is built by a helper and passed to CreateFontIndirectW, and the handles' raw
 * pointers tell whether two requests met the same object. The tests use separate heights (-21,
 * -23, -37), so a font left by one test is not what another asks for first. The last test compares
 * outlines read from several threads with those Qt reads from the same font file.
 */
#include "platform/text/Font.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

LOGFONTW Logical(LONG height, const wchar_t* face = L"Liberation Sans") {
    LOGFONTW lf;
    lf.lfHeight = height;
    SetFaceName(lf, face);
    return lf;
}

}  // namespace

TEST(FontCache, TheSameLogicalFontIsOneSharedInstance) {
    const HFONT font = CreateFontIndirectW(Logical(-21));
    ASSERT_TRUE(font);
    EXPECT_EQ(CreateFontIndirectW(Logical(-21)).get(), font.get());

    struct Case {
        const char* name;
        void (*change)(LOGFONTW&);
    };
    const Case cases[] = {
        {"height", [](LOGFONTW& lf) { lf.lfHeight = -22; }},
        {"weight", [](LOGFONTW& lf) { lf.lfWeight = FW_BOLD; }},
        {"italic", [](LOGFONTW& lf) { lf.lfItalic = 1; }},
        {"underline", [](LOGFONTW& lf) { lf.lfUnderline = 1; }},
        {"face", [](LOGFONTW& lf) { SetFaceName(lf, L"Liberation Serif"); }},
    };
    // Starts from a new Logical(-21) each time, so the two requests differ in a single field and a
    // shared pointer can be blamed on it.
    for (const Case& c : cases) {
        LOGFONTW lf = Logical(-21);
        c.change(lf);
        const HFONT other = CreateFontIndirectW(lf);
        ASSERT_TRUE(other) << c.name;
        EXPECT_NE(other.get(), font.get()) << c.name;
        EXPECT_EQ(other->LogFont().lfHeight, lf.lfHeight) << c.name;
    }
}

TEST(FontCache, AChangedFontSetMakesFontsAnew) {
    const HFONT before = CreateFontIndirectW(Logical(-23));
    const unsigned generation = text::FontSetGeneration();
    text::FontSetChanged();
    // Only a difference is asked for; the test does not rely on how the generation counts.
    EXPECT_NE(text::FontSetGeneration(), generation);
    const HFONT after = CreateFontIndirectW(Logical(-23));
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(CreateFontIndirectW(Logical(-23)).get(), after.get());
}

TEST(FontCache, ThreadsShareOutlinesThatMatchTheFontFile) {
    // A size nothing else asks for, so the threads race to load the outlines first.
    const HFONT font = CreateFontIndirectW(Logical(-37));
    ASSERT_TRUE(font);
    std::vector<std::uint32_t> glyphs;
    // Glyph ids are looked up here, before the threads start, so the threads have just the
    // outlines to load.
    for (char32_t c : std::u32string(U"Outlines, shared & kept!")) glyphs.push_back(font->GlyphOf(c));
    const QRawFont reference(QString::fromStdString(font->File()), font->EmPixels(), QFont::PreferNoHinting);
    ASSERT_TRUE(reference.isValid());

    constexpr int kThreads = 4;
    // Sized before the threads start: each thread appends to its own element, so no lock is needed
    // and the outer vector never moves.
    std::vector<std::vector<QPainterPath>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const HFONT shared = CreateFontIndirectW(Logical(-37));
            for (int round = 0; round < 3; ++round)
                for (std::uint32_t g : glyphs) seen[t].push_back(shared->GlyphOutline(g));
        });
    for (auto& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), 3 * glyphs.size());
        // The 24 characters are read three times, giving 72 outlines a thread; i = 50 is 50 % 24 =
        // 2, the "t" of "Outlines".
        for (std::size_t i = 0; i < seen[t].size(); ++i)
            EXPECT_EQ(seen[t][i], reference.pathForGlyph(glyphs[i % glyphs.size()]))
                << "thread " << t << ", glyph " << i;
    }
}
