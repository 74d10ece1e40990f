#include "platform/swfplayer/avm1/globals/Calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/swfplayer/avm1/globals/tests/ScopedZone.h"

namespace swfplayer::avm1::calendar {
namespace {

using Zone = testzone::ScopedZone;

double Local(double y, double mo, double d, double h = 0, double mi = 0, double s = 0) {
    return Utc(MakeDate(MakeDay(y, mo, d), MakeTime(h, mi, s, 0)));
}

TEST(Calendar, FormatsLocalTimeWithTheZoneOfTheMoment) {
    struct Case {
        const char* zone;
        double utc;
        const char* text;
    };
    const Case cases[] = {
        {"UTC", 1797261752005, "Mon Dec 14 15:22:32 GMT+0000 2026"},
        {"UTC", -1, "Wed Dec 31 23:59:59 GMT+0000 1969"},
        {"UTC", -62198755200000, "Fri Jan 1 00:00:00 GMT+0000 -1"},
        {"UTC", 9e15, "Sat Aug 24 16:00:00 GMT+0000 287168"},
        {"Asia/Kolkata", 0, "Thu Jan 1 05:30:00 GMT+0530 1970"},
        {"America/New_York", 1797279752005, "Mon Dec 14 15:22:32 GMT-0500 2026"},
        // Daylight saving time in July.
        {"America/New_York", 1782921600000, "Wed Jul 1 12:00:00 GMT-0400 2026"},
        // Years outside the zone database's reach keep today's rules, not local mean time.
        {"America/New_York", -3802665600000, "Sun Jul 1 12:00:00 GMT-0400 1849"},
        {"UTC", NAN, "Invalid Date"},
        // An infinite time (new Date(Infinity)) shows as the epoch, as Flash's recordings show.
        {"UTC", INFINITY, "Sun Jan 1 00:00:00 GMT+0000 1970"},
    };
    for (const Case& c : cases) {
        Zone zone(c.zone);
        EXPECT_EQ(Format(c.utc), c.text) << c.zone << " " << c.utc;
    }
}

TEST(Calendar, FieldsCarryAndSplitBack) {
    struct Case {
        double year, month, date, expectYear, expectMonth, expectDate;
    };
    const Case cases[] = {
        {2026, 1, 30, 2026, 2, 2},  {2026, -1, 1, 2025, 11, 1}, {2026, 0, 0, 2025, 11, 31},
        {2024, 1, 29, 2024, 1, 29}, {1900, 1, 29, 1900, 2, 1},  {2000, 1, 29, 2000, 1, 29},
        {0, 0, 1, 0, 0, 1},         {-1, 11, 31, -1, 11, 31},   {2026, 25, 1, 2028, 1, 1},
    };
    for (const Case& c : cases) {
        const Fields f = Split(MakeDate(MakeDay(c.year, c.month, c.date), 0));
        EXPECT_EQ(f.year, c.expectYear);
        EXPECT_EQ(f.month, c.expectMonth);
        EXPECT_EQ(f.date, c.expectDate);
    }
    const Fields f = Split(MakeDate(MakeDay(2026, 11, 14), MakeTime(15, 22, 32, 5)));
    EXPECT_EQ(f.weekday, 1);
    EXPECT_EQ(f.hours, 15);
    EXPECT_EQ(f.minutes, 22);
    EXPECT_EQ(f.seconds, 32);
    EXPECT_EQ(f.ms, 5);
    EXPECT_EQ(Split(-1).ms, 999);
    EXPECT_TRUE(std::isnan(MakeDay(NAN, 0, 1)));
    EXPECT_TRUE(std::isnan(MakeDay(1e300, 0, 1)));
    EXPECT_FALSE(Valid(1e20));
}

TEST(Calendar, LocalTimesRoundTripAcrossDaylightSaving) {
    Zone zone("America/New_York");
    // Every hour of the days around both changes of 2026 (March 8, November 1) and 1850:
    // only the hour that repeats in November reads back as its standard-time twin.
    struct Days {
        double first;
        int repeatedHour;
    };
    for (const Days& days :
         {Days{MakeDay(2026, 2, 7), -1}, Days{MakeDay(2026, 9, 31), 29}, Days{MakeDay(1850, 10, 2), 29}})
        for (int hour = 0; hour < 72; ++hour) {
            const double t = MakeDate(days.first, hour * 3600000.0);
            EXPECT_EQ(Utc(LocalTime(t)), hour == days.repeatedHour ? t + 3600000 : t)
                << days.first << " " << hour;
        }
    // 2:30 on the spring change does not exist: read as standard time, it is 3:30 daylight time.
    EXPECT_EQ(Format(Local(2026, 2, 8, 2, 30)), "Sun Mar 8 03:30:00 GMT-0400 2026");
    EXPECT_EQ(LocalOffset(Local(2026, 6, 1)), -4 * 3600000.0);
}

// A zone file that TZ names, however it names it, is read again once it changes (looked at
// once a second at most), as the system's zone file is with TZ unset.
TEST(Calendar, AZoneFileThatTzNamesIsReadAgainWhenItChanges) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("calendar-zone-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Replaced whole, as a package update replaces it.
    const auto put = [&](const char* zone) {
        fs::copy_file(fs::path("/usr/share/zoneinfo") / zone, dir / "zone.new",
                      fs::copy_options::overwrite_existing);
        fs::rename(dir / "zone.new", dir / "zone");
    };
    const std::string file = (dir / "zone").string();
    const struct {
        std::string tz;
        bool inTzdir;  // a name under TZDIR
    } cases[] = {{file, false}, {":" + file, false}, {"zone", true}};
    const double summer = MakeDate(MakeDay(2026, 6, 1), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        put("Etc/UTC");
        if (c.inTzdir) setenv("TZDIR", dir.c_str(), 1);
        {
            Zone zone(c.tz.c_str());
            EXPECT_EQ(LocalOffset(summer), 0);
            put("Asia/Tokyo");
            // Seen within a second or so; the bound only guards against a hang.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (LocalOffset(summer) == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(LocalOffset(summer), 9 * 3600000.0);
            const char* tz = std::getenv("TZ");
            EXPECT_EQ(std::string(tz ? tz : "(unset)"), c.tz);  // TZ as it was
        }
        if (c.inTzdir) unsetenv("TZDIR");
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace swfplayer::avm1::calendar
