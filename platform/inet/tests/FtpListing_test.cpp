/*
 * Checks the FTP listing readers on fixed text: first the time functions, then whole MLSD and LIST
 * bodies whose entries must match in number, order and fields. The later tests build their
 * expected times with UtcSeconds, so they rest on the literal values the first one checks.
 * ParseList is given kNow as the current time, which keeps dates without a year independent of the
 * day the tests run.
 */
#include "platform/inet/FtpListing.h"

#include <gtest/gtest.h>

using inet::FtpEntry;

namespace {
// 2026-12-12 19:00:00 UTC
const std::int64_t kNow = inet::UtcSeconds(2026, 12, 12, 19, 0, 0);

void ExpectEntries(const std::vector<FtpEntry>& got, const std::vector<FtpEntry>& want) {
    // A length mismatch returns from here, so the loop never indexes past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << i;
        EXPECT_EQ(got[i].size, want[i].size) << i;
        EXPECT_EQ(got[i].folder, want[i].folder) << i;
        EXPECT_EQ(got[i].modified, want[i].modified) << i;
    }
}
}  // namespace

TEST(FtpListing, UtcSecondsAgreesWithKnownDates) {
    EXPECT_EQ(inet::UtcSeconds(1970, 1, 1, 0, 0, 0), 0);
    // The day after a 29 February that exists only because 2000 is divisible by 400.
    EXPECT_EQ(inet::UtcSeconds(2000, 3, 1, 0, 0, 0), 951868800);
    // One more than a signed 32-bit integer holds.
    EXPECT_EQ(inet::UtcSeconds(2038, 1, 19, 3, 14, 8), 2147483648LL);
    std::int64_t s = 0;
    EXPECT_TRUE(inet::ParseFtpTime("20261212190114.123", s));
    EXPECT_EQ(s, inet::UtcSeconds(2026, 12, 12, 19, 1, 14));
    // In order: empty, 13 digits instead of 14, month 13, a letter as the last character, a sign
    // in the year.
    for (const char* bad : {"", "2026121219011", "20261312190114", "2026121219011x", "-0261212190114"})
        EXPECT_FALSE(inet::ParseFtpTime(bad, s)) << bad;
}

TEST(FtpListing, Mlsd) {
    const std::string body =
        "type=cdir;modify=20261212190000; .\r\n"
        "type=pdir;modify=20261212190000; ..\r\n"
        "modify=20261212190114;perm=radfwMT;size=3;type=file;unique=fe00; a.txt\r\n"
        "type=dir;modify=20250101000000;perm=flcdmpe; sub dir\r\n"
        "Type=File;Size=8192;Modify=20240229235959; semi;colon name.html\r\n"
        "no facts here\r\n"
        "type=file;size=99999999999999999999999; huge\r\n";
    // Seven lines give four entries: cdir, pdir and the line without facts are dropped. Fact names
    // match in either case, and a name starts after the first space, so its own semicolon
    // survives. For "huge" the missing time reads as -1 and the size too big for 64 bits as 0.
    ExpectEntries(inet::ParseMlsd(body),
                  {
                      {"a.txt", inet::UtcSeconds(2026, 12, 12, 19, 1, 14), 3, false},
                      {"sub dir", inet::UtcSeconds(2025, 1, 1, 0, 0, 0), 0, true},
                      {"semi;colon name.html", inet::UtcSeconds(2024, 2, 29, 23, 59, 59), 8192, false},
                      {"huge", -1, 0, false},
                  });
}

TEST(FtpListing, ListUnixAndDosForms) {
    const std::string body =
        "total 12\r\n"
        "drwxr-xr-x   2 ftp      ftp          4096 Dec 12 18:30 pages\r\n"
        "-rw-r--r--   1 ftp      ftp          8192 Jan  3  2025 index.html\r\n"
        "-rw-r--r--   1 owner              17 Dec 14 10:00 no group, with  spaces\r\n"
        "lrwxrwxrwx   1 ftp      ftp            11 Feb 28 07:05 link -> index.html\r\n"
        "drwxr-xr-x   2 ftp      ftp          4096 Dec 12 18:30 .\r\n"
        "12-12-26  07:01PM       <DIR>          Old Site\r\n"
        "01-02-99  11:59AM                 1234 report 1999.txt\r\n"
        "-rw-r--r-- garbage\r\n";
    // The total line, the "." folder and the damaged line give no entry. A link loses its " -> "
    // target and is not a folder; the two-digit years 26 and 99 become 2026 and 1999.
    ExpectEntries(inet::ParseList(body, kNow),
                  {
                      {"pages", inet::UtcSeconds(2026, 12, 12, 18, 30, 0), 4096, true},
                      {"index.html", inet::UtcSeconds(2025, 1, 3, 0, 0, 0), 8192, false},
                      // more than a day ahead of now: last year
                      {"no group, with  spaces", inet::UtcSeconds(2025, 12, 14, 10, 0, 0), 17, false},
                      {"link", inet::UtcSeconds(2026, 2, 28, 7, 5, 0), 11, false},
                      {"Old Site", inet::UtcSeconds(2026, 12, 12, 19, 1, 0), 0, true},
                      {"report 1999.txt", inet::UtcSeconds(1999, 1, 2, 11, 59, 0), 1234, false},
                  });
}
