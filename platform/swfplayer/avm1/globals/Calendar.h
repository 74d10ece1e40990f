#pragma once
// The calendar arithmetic of Date: times are milliseconds since 1970-01-01 UTC as doubles
// (NaN for an invalid date), over the proleptic Gregorian calendar with a year 0. Local time
// is the machine's time zone through the C library (TZ), with its daylight saving time (the
// zone is loaded again when TZ changes, and its file, the system's or the one TZ names,
// looked at again at most once a second); years
// the zone database does not cover take the rules of a year that starts on the same weekday
// and has the same length.

#include <string>

namespace swfplayer::avm1::calendar {

constexpr double kMsPerDay = 86400000.0;

// Whether a time names a day: finite and within the range the arithmetic holds exactly
// (far beyond any year a movie shows). Getters of other times give NaN.
bool Valid(double t);

// Days since 1970-01-01 of a year, month from 0 (months past 11 or below 0 carry into the
// year) and day of the month from 1 (0 and past the month's end carry too); NaN when any
// is not finite or the year is out of range.
double MakeDay(double year, double month, double date);
double MakeTime(double hours, double minutes, double seconds, double ms);
inline double MakeDate(double day, double time) {
    return day * kMsPerDay + time;
}

// A valid time split into its fields (weekday 0 = Sunday).
struct Fields {
    double year, month, date, weekday, hours, minutes, seconds, ms;
};
Fields Split(double t);

// The milliseconds local time is ahead of UTC at a moment.
double LocalOffset(double utc);
inline double LocalTime(double utc) {
    return utc + LocalOffset(utc);
}
// The moment a local time names (in a daylight saving gap, as standard time reads it).
double Utc(double local);

// "Mon Dec 14 15:22:32 GMT+0000 2026" in local time, "Invalid Date" for an invalid one
// (an infinite one is "Sun Jan 1 00:00:00 GMT+0000 1970", as Flash shows it).
std::string Format(double utc);

// The time now, in whole milliseconds.
double Now();

}  // namespace swfplayer::avm1::calendar
