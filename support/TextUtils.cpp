/*
 * Turns numbers, picture time stamps and long strings into wide text for display. FormatTimeStamp
 * checks every field before it lets the C library convert the date, and returns an empty string
 * for a stamp it cannot use. The other functions work on strings alone and have no failure result.
 */
#include "support/TextUtils.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

std::wstring FormatThousands(long long value) {
    std::wstring digits = std::to_wstring(value);
    std::size_t start = digits[0] == L'-' ? 1 : 0;
    std::wstring out = digits.substr(0, start);
    std::size_t count = digits.size() - start;
    for (std::size_t i = 0; i < count; ++i) {
        // A comma goes in where the number of digits left is a multiple of three: 1234567 gets one
        // before i = 1 and i = 4. The i > 0 test stops 123456 from starting with a comma.
        if (i > 0 && (count - i) % 3 == 0) out += L',';
        out += digits[start + i];
    }
    return out;
}

namespace {

// The runtime's decimal reading (leading blanks, a sign, digits) at a fixed position.
int FieldAt(const char* stamp, std::size_t length, std::size_t position) {
    // A date without a time therefore reads as midnight, while a missing month or day becomes 0
    // and fails the range checks.
    if (position >= length) return 0;
    return std::atoi(stamp + position);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

std::wstring FormatTimeStamp(const char* stamp, const wchar_t* format) {
    if (!stamp || !*stamp || !format) return {};
    std::size_t length = std::strlen(stamp);
    int year = FieldAt(stamp, length, 0), month = FieldAt(stamp, length, 5), day = FieldAt(stamp, length, 8);
    int hour = FieldAt(stamp, length, 11), minute = FieldAt(stamp, length, 14),
        second = FieldAt(stamp, length, 17);
    // mktime would carry month 13 into the next year; a file time has no such dates. The
    // years are those a file time can hold.
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return {};
    // Must follow the month check, since month indexes the table.
    if (day > monthDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0)) return {};

    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    std::time_t instant = std::mktime(&local);
    if (instant == std::time_t(-1) && !(local.tm_year == 69 && local.tm_mday == 31)) return {};
    std::tm shown{};
    if (!localtime_r(&instant, &shown)) return {};
    wchar_t buffer[128];
    std::size_t n = std::wcsftime(buffer, 128, format, &shown);
    if (n == 0) return {};
    return std::wstring(buffer, n);
}

std::wstring AbbreviateLeft(const std::wstring& text, unsigned n) {
    if (text.size() <= n) return text;
    // Has to come before the subtraction below, because n - 3 is unsigned and would wrap. With n =
    // 8, "holiday.jpg" becomes "...y.jpg", exactly 8 characters.
    if (n < 3) return std::wstring(L"...").substr(0, n);
    return L"..." + text.substr(text.size() - (n - 3));
}

std::wstring& AppendDecimal(std::wstring& text, int value) {
    text += std::to_wstring(value);
    return text;
}
