/*
 * Runs the text helpers over tables of inputs and expected wide strings, covering digit grouping,
 * date stamps, shortening and decimal appending. The loops print the failing input, so one bad row
 * can be found without a debugger. An empty result is how the stamp formatter reports a stamp or
 * an output it can't handle.
 */
#include "support/TextUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <ctime>

namespace {

TEST(TextUtils, FormatThousands) {
    // LLONG_MIN is a row because its magnitude is one more than LLONG_MAX, so negating it as a
    // long long would overflow.
    struct {
        long long value;
        const wchar_t* text;
    } cases[] = {{0, L"0"},
                 {999, L"999"},
                 {1000, L"1,000"},
                 {-1234567, L"-1,234,567"},
                 {-12, L"-12"},
                 {100000, L"100,000"},
                 {INT_MIN, L"-2,147,483,648"},
                 {2147484648LL, L"2,147,484,648"},
                 {LLONG_MIN, L"-9,223,372,036,854,775,808"}};
    for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

TEST(TextUtils, FormatTimeStampRejectsFieldsOutOfRange) {
    // The zone is fixed so that the machine's own setting has no influence; tzset makes the C
    // library take up the new TZ.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const wchar_t* iso = L"%Y-%m-%d %H:%M:%S";
    struct {
        const char* stamp;
        const wchar_t* text;
    } cases[] = {
        {"2026:07:14 09:05:59", L"2026-07-14 09:05:59"},  // summer time
        {"2026:01:31 23:59:00", L"2026-01-31 23:59:00"},
        {"2024:02:29 12:00:00", L"2024-02-29 12:00:00"},
        {"2026:12:31 00:00:00", L"2026-12-31 00:00:00"},
        {"", L""},
        {"2026:13:01 10:00:00", L""},
        {"2026:00:10 10:00:00", L""},
        {"2026:04:31 10:00:00", L""},
        {"2023:02:29 10:00:00", L""},
        {"2026:01:01 24:00:00", L""},
        {"2026:01:01 10:60:00", L""},
        {"2026:01:01 10:00:60", L""},
        {"0000:00:00 00:00:00", L""},  // an unset Exif date
        {"2026:01", L""},              // day missing
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTimeStamp(c.stamp, iso), c.text) << c.stamp;
    EXPECT_EQ(FormatTimeStamp("2026:07:14 09:05:59", L"%I:%M %p"), L"09:05 AM");
    EXPECT_EQ(FormatTimeStamp("2026:07:14 09:05:59", std::wstring(130, L'x').c_str()), L"") << "does not fit";
}

TEST(TextUtils, AbbreviateLeftAndAppendDecimal) {
    struct {
        const wchar_t* text;
        unsigned n;
        const wchar_t* result;
    } cases[] = {{L"0123456789", 6, L"...789"},      {L"0123456789", 10, L"0123456789"},
                 {L"0123456789", 11, L"0123456789"}, {L"0123456789", 3, L"..."},
                 {L"0123456789", 1, L"."},           {L"", 0, L""}};
    for (const auto& c : cases) EXPECT_EQ(AbbreviateLeft(c.text, c.n), c.result) << c.text << " " << c.n;

    std::wstring text = L"v";
    // The inner call makes v-42 and the outer one adds a 0, so v-420 is two numbers in a row.
    EXPECT_EQ(AppendDecimal(AppendDecimal(text, -42), 0), L"v-420");
    EXPECT_EQ(&AppendDecimal(text, INT_MIN), &text);
    EXPECT_EQ(text, L"v-420-2147483648");
}

}  // namespace
