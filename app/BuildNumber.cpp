/*
 * Packs a written date into one DWORD: it looks for a month name, then reads left to right the day
 * and year digits.
 */
#include "app/BuildNumber.h"

#include <cctype>
#include <cstring>

#include "showcore/ShowArchive.h"

DWORD GetProgramBuild() {
    return kCurrentBuild;
}

DWORD BuildNumberFromDate(const char* dateText) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* text = dateText ? dateText : "";
    DWORD month = 12;
    for (DWORD i = 0; i < 12; ++i) {
        if (std::strstr(text, kMonths[i])) {
            month = i;
            break;
        }
    }
    const char* at = text;
    while (*at && !std::isdigit(static_cast<unsigned char>(*at))) ++at;
    // The bound stops the sum from overflowing a long: 1234567 is read as 123456, and the loop
    // that looks for a blank passes over the 7.
    long day = 0;
    while (std::isdigit(static_cast<unsigned char>(*at)) && day < 100000) day = day * 10 + (*at++ - '0');
    while (*at && *at != ' ') ++at;
    while (*at == ' ') ++at;
    long year = 0;
    while (std::isdigit(static_cast<unsigned char>(*at)) && year < 100000) year = year * 10 + (*at++ - '0');
    return (DWORD(year - 2000) << 9) | (month << 5) | DWORD(day - 1);
}
