#pragma once
// Reading the listings an FTP server sends: MLSD facts, or LIST lines in the Unix
// ("ls -l") or DOS form. The text comes from the server and is treated as hostile:
// malformed lines are skipped, never trusted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inet {

struct FtpEntry {
    std::string name;            // as the server sent it (UTF-8 for servers that announce UTF-8 names)
    std::int64_t modified = -1;  // seconds since 1970-01-01 UTC; -1 when unknown
    std::uint64_t size = 0;      // bytes
    bool folder = false;
};

// Lines of an MLSD reply. The folder's own entries ("cdir", "pdir") and "." / ".." are left out.
std::vector<FtpEntry> ParseMlsd(std::string_view body);

// Lines of a LIST reply. Times without a year take the latest year that does not put them
// more than a day after now (seconds since 1970, UTC); times are read as UTC.
std::vector<FtpEntry> ParseList(std::string_view body, std::int64_t now);

// "YYYYMMDDHHMMSS" with optional ".fraction" (MLSD modify fact, MDTM reply), UTC.
bool ParseFtpTime(std::string_view text, std::int64_t& seconds);

// Seconds since 1970 of a UTC calendar time; no range check beyond what the caller gives.
std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second);

}  // namespace inet
