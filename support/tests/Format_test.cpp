/*
 * Checks that the printf-style functions give format letters their Windows meaning for wide and
 * narrow text, integer sizes and widths, and that output length has no small limit.
 */
#include "support/Format.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Format, WideFormatTakesWindowsMeaning) {
    // In a wide format %s takes wide text and %S narrow text; in a narrow format the two swap. The
    // narrow byte E9 becomes U+00E9.
    EXPECT_EQ(FormatString(L"%s|%S|%hs|%ls", L"w\u00E9", "n\xE9", "h", L"l"), L"w\u00E9|n\u00E9|h|l");
    EXPECT_EQ(FormatString(L"%c%C%lc", L'\u4E2D', 'a', L'b'), L"\u4E2Dab");
    EXPECT_EQ(FormatString(L"[%5s][%-4s][%.2s]", L"ab", L"c", L"xyz"), L"[   ab][c   ][xy]");
}

TEST(Format, NarrowFormatTakesWindowsMeaning) {
    // The euro sign becomes the single byte 80, its place in Windows code page 1252.
    EXPECT_EQ(FormatNarrowString("%s|%S|%ls", "n", L"w", L"\u20AC"), "n|w|\x80");
}

TEST(Format, NumbersAndLengths) {
    EXPECT_EQ(FormatString(L"%d %u %x %X %o %05d %+d", -3, 7u, 255, 255, 8, 42, 5),
              L"-3 7 ff FF 10 00042 +5");
    EXPECT_EQ(FormatString(L"%I64d %I64u %lld", std::int64_t(-1) << 40, std::uint64_t(1) << 63, 5LL),
              L"-1099511627776 9223372036854775808 5");
    EXPECT_EQ(FormatString(L"%ld %lu", std::int32_t(-7), std::uint32_t(7)), L"-7 7");  // l is 32 bits
    EXPECT_EQ(FormatString(L"%.3f %g %e", 3.14159, 0.5, 1e10), L"3.142 0.5 1.000000e+10");
    // 2.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 2.2.
    EXPECT_EQ(FormatString(L"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 2.25), L"   1|2  |2.2");
    EXPECT_EQ(FormatString(L"100%%"), L"100%");
}

TEST(Format, LongOutputAndTarget) {
    std::wstring big(10000, L'x');
    EXPECT_EQ(FormatString(L"<%s>", big.c_str()).size(), 10002u);
    std::wstring target(50, L'z');
    FormatStringTo(target, L"%d", 12);
    EXPECT_EQ(target, L"12");
}

TEST(Format, PercentNWritesNothing) {
    int count = 99;
    EXPECT_EQ(FormatNarrowString("ab%n", &count), "ab");
    EXPECT_EQ(count, 99);
}
