#include <gtest/gtest.h>

#include "platform/ByteOrder.h"
#include "swf/ErrorSWF.h"
#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Bytes;

// A glyph shape of a style change selecting fill 1 and the end record.
std::unique_ptr<FShape> Dot() {
    auto shape = std::make_unique<FShape>();
    shape->AddStyleChange(0, 0, 1, 0, 0);
    shape->AddEnd();
    return shape;
}

// A glyph shape of about bytes bytes: horizontal edges of 2 bytes each.
std::unique_ptr<FShape> Long(int bytes) {
    auto shape = std::make_unique<FShape>();
    shape->AddStyleChange(0, 0, 1, 0, 0);
    for (int i = 0; i < bytes / 2; ++i) shape->AddLine(i % 2 ? 100 : -100, 0);
    shape->AddEnd();
    return shape;
}

// The tag's body after its long or short header and the id.
Bytes Body(FTagDefineFont2& font) {
    FOutputStream s;
    font.Write(s);
    Bytes all = s.GetContent();
    const std::size_t header = (all[0] & 63) == 63 ? 6 : 2;
    return Bytes(all.begin() + header + 2, all.end());
}

TEST(Font, OneGlyph) {
    FMovie movie(8);
    auto* font = movie.AddDefineFont2(L"Ab", true, false, 45, 10, 2);
    EXPECT_EQ(font->id, 1);
    font->AddGlyph(0x41, Dot(), 30, 0, 600, -700, 0);
    // Flags, language, name, count, offsets, shape, code, ascent, descent, leading, advance,
    // bounds, kerning.
    EXPECT_EQ(test::ToHex(Body(*font)),
              "85 01 02 41 62 01 00 04 00 07 00 10 0A 00 41 00 84 03 C8 00 28 00 58 02 08 00 00 00");
}

TEST(Font, GlyphsSortedByCode) {
    FTagDefineFont2 font("f", false, true, 0, 0, 0);
    font.AddGlyph(0x42, Dot(), 2, 0, 0, 0, 0);
    font.AddGlyph(0x41, Dot(), 1, 0, 0, 0, 0);
    font.AddGlyph(0x43, Dot(), 3, 0, 0, 0, 0);
    const Bytes body = Body(font);
    EXPECT_EQ(body[0], 0x86);  // layout, wide codes, italic
    // Offsets 8, 11, 14, code table at 17, three shapes, then the codes.
    EXPECT_EQ(test::ToHex(Bytes(body.begin() + 6, body.end())),
              "08 00 0B 00 0E 00 11 00 10 0A 00 10 0A 00 10 0A 00 41 00 42 00 43 00 00 00 00 00 00 00 "
              "14 00 28 00 3C 00 08 00 08 00 08 00 00 00");
    EXPECT_EQ(font.Glyphs()[0].code, 0x41);
}

TEST(Font, OffsetWidth) {
    struct Case {
        int shapeBytes;
        bool wide;
    } cases[] = {{1000, false}, {65500, false}, {65600, true}};
    for (const auto& c : cases) {
        FTagDefineFont2 font("w", true, false, 0, 0, 0);
        font.AddGlyph(0x20, Dot(), 0, 0, 0, 0, 0);
        font.AddGlyph(0x21, Long(c.shapeBytes), 0, 0, 0, 0, 0);
        const Bytes body = Body(font);
        EXPECT_EQ(body[0], c.wide ? 0x8D : 0x85) << c.shapeBytes;
        const std::size_t table = c.wide ? 12 : 6;
        // The first glyph starts right after the table, the second three bytes later.
        const auto offset = [&](int i) {
            const std::uint8_t* p = &body[6 + i * (c.wide ? 4 : 2)];
            return c.wide ? static_cast<int>(byteorder::LoadLE32(p)) : byteorder::LoadLE16(p);
        };
        EXPECT_EQ(offset(0), static_cast<int>(table)) << c.shapeBytes;
        EXPECT_EQ(offset(1), static_cast<int>(table + 3)) << c.shapeBytes;
        // The code table follows the shapes.
        const std::size_t codes = 6 + offset(2);
        ASSERT_LT(codes + 4, body.size());
        EXPECT_EQ(body[codes], 0x20);
        EXPECT_EQ(body[codes + 2], 0x21);
    }
}

TEST(Font, MetricsHeldInTheirFields) {
    FTagDefineFont2 font(std::string(300, 'n'), false, false, 4000, -5, 1);
    EXPECT_EQ(font.ascent, 0xFFFF);
    EXPECT_EQ(font.descent, 0);
    EXPECT_EQ(font.name.size(), 255u);
    font.AddGlyph(1, Dot(), 2000, 0, 0, 0, 0);
    font.AddGlyph(2, Dot(), -2000, 0, 0, 0, 0);
    EXPECT_EQ(font.Glyphs()[0].advance, 32767);
    EXPECT_EQ(font.Glyphs()[1].advance, -32768);
    FTagDefineFont2 utf8(std::string(254, 'n') + "\xC3\xA9", false, false, 0, 0, 0);
    EXPECT_EQ(utf8.name.size(), 254u) << "a character is not split";
}

TEST(Font, RefusesAFontWithoutGlyphs) {
    FTagDefineFont2 font("empty", false, false, 0, 0, 0);
    FOutputStream s;
    EXPECT_THROW(font.Write(s), ErrorSWF);
}

}  // namespace
}  // namespace swf
