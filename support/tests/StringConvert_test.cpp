/*
 * Checks conversions between wide text and Windows-1252, UTF-8 and UTF-16, including input that
 * has no valid translation.
 */
#include "support/StringConvert.h"

#include <gtest/gtest.h>

TEST(StringConvert, AnsiIsWindows1252) {
    EXPECT_EQ(ToWide("caf\xE9 \x80"), L"caf\u00E9 \u20AC");
    EXPECT_EQ(ToNarrow(L"caf\u00E9 \u20AC"), "caf\xE9 \x80");
    EXPECT_EQ(ToNarrow(L"\u4E2D"), "?");                 // not in the code page
    EXPECT_EQ(ToWide(std::string("ab\0cd", 5)), L"ab");  // stops at NUL
    // The cast selects the pointer overload, where null counts as empty text.
    EXPECT_EQ(ToWide(static_cast<const char*>(nullptr)), L"");
}

TEST(StringConvert, Utf8RoundTripsEveryPlane) {
    std::wstring text = L"A\u00E9\u4E2D\U0001F600";
    std::string utf8 = WideToUtf8(text);
    // One character for each UTF-8 length, from one byte to four.
    EXPECT_EQ(utf8, "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide(utf8), text);
}

TEST(StringConvert, BrokenUtf8BecomesReplacement) {
    // The literal is split because b is a hex digit and would otherwise join the escape.
    EXPECT_EQ(Utf8ToWide("a\xFF"
                         "b"),
              L"a\uFFFDb");
    EXPECT_EQ(Utf8ToWide("a\xC3"), L"a\uFFFD");        // truncated sequence
    // A whole bad sequence yields one replacement, not one for each byte.
    EXPECT_EQ(Utf8ToWide("\xC0\x80"), L"\uFFFD");      // overlong
    EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), L"\uFFFD");  // surrogate
}

TEST(StringConvert, Utf16SurrogatePairs) {
    std::u16string units = WideToUtf16(L"x\U0001F600");
    ASSERT_EQ(units.size(), 3u);
    // 0x1F600 - 0x10000 is 0xF600: its upper ten bits, 0x3D, are added to D800 and its lower ten,
    // 0x200, to DC00.
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);
    EXPECT_EQ(Utf16ToWide(units), L"x\U0001F600");
    // A high surrogate without its partner is replaced, unlike the DCxx units that carry
    // undecodable bytes in path names.
    EXPECT_EQ(Utf16ToWide(std::u16string(1, char16_t(0xD800))), L"\uFFFD");
}
