#include "platform/swfplayer/avm1/globals/Calendar.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include <sys/stat.h>

namespace swfplayer::avm1::calendar {

namespace {

// About 270 million years either way: the days fit 64-bit integers with room to spare.
constexpr double kMaxTime = 8.64e18;
constexpr double kMaxYear = 1e9;
constexpr double kMsPerHour = 3600000.0, kMsPerMinute = 60000.0;

// Days since 1970-01-01 of a civil date (month 1-12, day 1-31).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month, day;  // 1-12, 1-31
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

bool Leap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int Weekday(std::int64_t days) {
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

// A year of today's rules that starts on the same weekday as a year of that length.
std::int64_t EquivalentYear(std::int64_t year) {
    static const std::array<std::int64_t, 14> years = [] {
        std::array<std::int64_t, 14> found{};
        for (std::int64_t y = 2008; y < 2036; ++y)
            found[(Leap(y) ? 7 : 0) + Weekday(DaysFromCivil(y, 1, 1))] = y;
        return found;
    }();
    return years[(Leap(year) ? 7 : 0) + Weekday(DaysFromCivil(year, 1, 1))];
}

// The file a TZ value names as the C library reads it: a leading ':' dropped, a path, or a
// name under TZDIR (the system's zone folder by default). A rule ("EST5EDT") names a file
// that is mostly not there.
std::string ZoneFile(std::string tz) {
    if (!tz.empty() && tz.front() == ':') tz.erase(0, 1);
    if (tz.empty() || tz.front() == '/') return tz;
    const char* dir = std::getenv("TZDIR");
    return std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + tz;
}

// What tells one content of a zone file from another (nothing, for no file).
struct ZoneStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds

    static ZoneStamp Of(const std::string& path) {
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
        const auto ns = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
        return {true, st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
    }
    bool operator==(const ZoneStamp&) const = default;
};

// With TZ unset, every tzset() looks the zone file up again (a system call or more each): the
// zone is loaded again only when TZ changes, or at most once a second for a changed zone file.
// With TZ set, the C library reads its file again only when TZ changes: a change of the file
// (looked at as often) is read through TZ naming it another way for a moment ("/./path",
// "./name": the same file), then TZ as it was.
void LoadZone() {
    using Clock = std::chrono::steady_clock;
    static std::mutex lock;
    static bool loaded = false, set = false;
    static std::string zone;
    static ZoneStamp stamp;
    static Clock::time_point when;
    const Clock::time_point now = Clock::now();
    const std::lock_guard<std::mutex> hold(lock);
    const char* tz = std::getenv("TZ");
    const bool same = loaded && (tz != nullptr) == set && (!tz || zone == tz);
    if (same && now - when < std::chrono::seconds(1)) return;
    when = now;
    if (same && tz) {
        const ZoneStamp current = ZoneStamp::Of(ZoneFile(zone));
        if (current == stamp) return;
        stamp = current;
        const std::string bare = !zone.empty() && zone.front() == ':' ? zone.substr(1) : zone;
        if (bare.empty()) return;
        const std::string other = (bare.front() == '/' ? "/." : "./") + bare;
        // Another thread reading TZ meanwhile sees either value, both naming this file.
        setenv("TZ", other.c_str(), 1);
        tzset();
        setenv("TZ", zone.c_str(), 1);
        tzset();
        return;
    }
    tzset();
    loaded = true;
    set = tz != nullptr;
    zone = tz ? tz : "";
    stamp = tz ? ZoneStamp::Of(ZoneFile(zone)) : ZoneStamp{};
}

}  // namespace

bool Valid(double t) {
    return std::isfinite(t) && std::fabs(t) <= kMaxTime;
}

double MakeDay(double year, double month, double date) {
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return NAN;
    const double y = year + std::floor(month / 12);
    if (std::fabs(y) > kMaxYear) return NAN;
    const int m = static_cast<int>(month - std::floor(month / 12) * 12);
    return static_cast<double>(DaysFromCivil(static_cast<std::int64_t>(y), m + 1, 1)) + date - 1;
}

double MakeTime(double hours, double minutes, double seconds, double ms) {
    if (!std::isfinite(hours) || !std::isfinite(minutes) || !std::isfinite(seconds) || !std::isfinite(ms))
        return NAN;
    return hours * kMsPerHour + minutes * kMsPerMinute + seconds * 1000 + ms;
}

Fields Split(double t) {
    const double day = std::floor(t / kMsPerDay);
    const double inDay = t - day * kMsPerDay;
    const auto days = static_cast<std::int64_t>(day);
    const Civil c = CivilFromDays(days);
    return {static_cast<double>(c.year),
            static_cast<double>(c.month - 1),
            static_cast<double>(c.day),
            static_cast<double>(Weekday(days)),
            std::floor(inDay / kMsPerHour),
            std::fmod(std::floor(inDay / kMsPerMinute), 60),
            std::fmod(std::floor(inDay / 1000), 60),
            std::fmod(inDay, 1000)};
}

double LocalOffset(double utc) {
    if (!Valid(utc)) return 0;
    LoadZone();
    const Fields f = Split(utc);
    double t = utc;
    if (f.year < 1970 || f.year > 2037) {
        const double inDay = utc - std::floor(utc / kMsPerDay) * kMsPerDay;
        t = MakeDate(
            MakeDay(static_cast<double>(EquivalentYear(static_cast<std::int64_t>(f.year))), f.month, f.date),
            inDay);
    }
    const auto seconds = static_cast<std::time_t>(std::floor(t / 1000));
    std::tm tm{};
    if (!localtime_r(&seconds, &tm)) return 0;
    return static_cast<double>(tm.tm_gmtoff) * 1000;
}

double Utc(double local) {
    if (!Valid(local)) return local;
    LoadZone();
    const double standard = -static_cast<double>(timezone) * 1000;
    const double utc = local - LocalOffset(local - standard);
    return LocalTime(utc) == local ? utc : local - standard;
}

std::string Format(double utc) {
    // An infinite time (only the constructor keeps one) reads as every field at zero.
    if (std::isinf(utc)) return "Sun Jan 1 00:00:00 GMT+0000 1970";
    if (!Valid(utc)) return "Invalid Date";
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double offset = LocalOffset(utc);
    const Fields f = Split(utc + offset);
    const auto minutes = static_cast<long>(std::fabs(offset) / kMsPerMinute);
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d GMT%c%02ld%02ld %lld", kDays[int(f.weekday)],
                  kMonths[int(f.month)], int(f.date), int(f.hours), int(f.minutes), int(f.seconds),
                  offset < 0 ? '-' : '+', minutes / 60, minutes % 60, static_cast<long long>(f.year));
    return text;
}

double Now() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace swfplayer::avm1::calendar
