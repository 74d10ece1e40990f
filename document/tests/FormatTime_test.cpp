/*
 * Checks the text made for play times: minutes that run on past 59 with no hour field, seconds in
 * two digits, and a tenth that is cut, not rounded, and left out when it is zero.
 */
#include "document/FormatTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FormatTime, MinutesSecondsAndTenthsWhenThereAreAny) {
    struct {
        DWORD milliseconds;
        const wchar_t* text;
    } cases[] = {
        {61250, L"1:01.2"}, {61000, L"1:01"}, {3600000, L"60:00"},
        {0, L"0:00"},       {99, L"0:00"},    {4294967295u, L"71582:47.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMilliseconds(c.milliseconds), c.text) << c.milliseconds;
}

TEST(FormatTime, SecondsTruncateToWholeMilliseconds) {
    EXPECT_EQ(FormatSeconds(61.2999), L"1:01.2");
    EXPECT_EQ(FormatSeconds(-3.0), L"0:00");
    EXPECT_EQ(FormatSeconds(std::nan("")), L"0:00");
    // 1e12 seconds do not fit in a DWORD of milliseconds and give the text of 4294967295 ms:
    // 4294967 s is 71582 minutes and 47 s, and the remaining 295 ms leave tenth 2.
    EXPECT_EQ(FormatSeconds(1e12), L"71582:47.2");
}

TEST(FormatTime, ShowLengthCountsSlidesInTheSingularForOne) {
    EXPECT_EQ(ShowLengthText(0, 0), L"0 Slides, 0:00");
    EXPECT_EQ(ShowLengthText(1, 2000), L"1 Slide, 0:02");
    EXPECT_EQ(ShowLengthText(12, 61250), L"12 Slides, 1:01.2");
}

}  // namespace
