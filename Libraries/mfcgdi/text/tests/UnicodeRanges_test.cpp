/*
 * Checks the table that maps code points to range bits, and the bit set built from it. The
 * expected sets are made with Set, then compared whole with what UnicodeRanges finds, so a surplus
 * bit fails as well as a missing one.
 */
#include "Libraries/mfcgdi/text/UnicodeRanges.h"

#include <gtest/gtest.h>

TEST(UnicodeRanges, TableIsSortedWithoutOverlaps) {
    const auto& table = UnicodeRangeTable();
    for (std::size_t i = 1; i < table.size(); ++i) {
        // The comparison is strict because both ends belong to a range: an equal value would put
        // one code point in two ranges.
        EXPECT_GT(table[i].first, table[i - 1].last) << i;
        EXPECT_LE(table[i].first, table[i].last);
    }
}

TEST(UnicodeRanges, BitsOfTexts) {
    struct Case {
        std::wstring text;
        std::vector<int> bits;
    } cases[] = {
        {L"a\u00E9", {0, 1}},
        {L"\u2014", {31}},            // General Punctuation: word 0, bit 31
        {L"\u4E2D\u3042", {49, 59}},  // Han and Hiragana
        {L"\U0001F600", {57}},        // outside the BMP: through its surrogates
        {L"\u0E01\u05D0", {11, 24}},
        {L"\U0001F030", {57}},  // triples above U+FFFF never match a code unit
        {L"", {}},
    };
    for (const auto& c : cases) {
        UnicodeRangeSet expected;
        for (int b : c.bits) expected.Set(b);
        EXPECT_EQ(UnicodeRanges(c.text), expected) << c.text.size();
    }
    EXPECT_EQ(UnicodeRanges(L"\u2014").words[0], 0x80000000u);
}

TEST(UnicodeRangeSet, SetOperations) {
    UnicodeRangeSet a, b;
    a.Set(0);
    a.Set(59);
    b.Set(59);
    EXPECT_TRUE(a.Contains(b));
    EXPECT_FALSE(b.Contains(a));
    // Removing bit 59 leaves bit 0 alone, which is also the whole set of the text "a".
    EXPECT_EQ(a.Without(b), UnicodeRanges(L"a"));
    EXPECT_TRUE(a.Intersects(b));
}
