/*
 * Turns the text of FTP directory listings into entries with name, size, folder flag and
 * modification time in UTC seconds. ParseMlsd reads the machine-readable form, while ParseList
 * tries each line as a Unix listing and then as a DOS one. Both split the body into lines first,
 * skip lines they cannot read and leave out the entries for the folder itself and its parent.
 * Dates from all three forms go through UtcSeconds.
 */
#include "platform/inet/FtpListing.h"

#include <cctype>
#include <charconv>
#include <ctime>

namespace inet {

namespace {

// The views point into the body, which must outlive them. Blank lines are dropped, and a last line
// without a line break still counts.
std::vector<std::string_view> Lines(std::string_view body) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool Digits(std::string_view s, std::uint64_t& value) {
    // Nineteen digits always fit in 64 bits, so no number can overflow. A false result may still
    // have changed value: "12a" stores 12 before the end check fails.
    if (s.empty() || s.size() > 19) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool SmallNumber(std::string_view s, int low, int high, int& value) {
    std::uint64_t v;
    // The bounds are compared as unsigned numbers, so low must not be negative.
    if (!Digits(s, v) || v < std::uint64_t(low) || v > std::uint64_t(high)) return false;
    value = int(v);
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which plain char can hold for non-ASCII bytes.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsDots(std::string_view name) {
    return name == "." || name == "..";
}

int MonthOf(std::string_view token) {
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() != 3) return 0;
    const std::string lower = Lower(token);
    for (int i = 0; i < 12; ++i)
        if (lower == names[i]) return i + 1;
    return 0;
}

// Whitespace-separated tokens with their start offsets.
struct Token {
    std::string_view text;
    // Lets a caller cut the rest of the original line from here, keeping the spaces inside a file
    // name.
    std::size_t offset;
};

std::vector<Token> Tokens(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        tokens.push_back({line.substr(start, i - start), start});
    }
    return tokens;
}

// "HH:MM" with hours 0-23.
bool ClockTime(std::string_view s, int& hour, int& minute) {
    const std::size_t colon = s.find(':');
    return colon != std::string_view::npos && SmallNumber(s.substr(0, colon), 0, 23, hour) &&
           SmallNumber(s.substr(colon + 1), 0, 59, minute);
}

// In "-rw-r--r-- 1 ftp ftp 1024 Mar 5 14:30 a b.txt" the month is token 5, the size token 4 and
// the name starts at token 8, giving "a b.txt". The entry is written only on success.
bool ParseUnixLine(std::string_view line, std::int64_t now, FtpEntry& entry) {
    const std::vector<Token> tokens = Tokens(line);
    // The shortest usable line has type, size, month, day, time or year, and name.
    if (tokens.size() < 6) return false;
    const char type = line[0];
    if (type != '-' && type != 'd' && type != 'l') return false;
    // The date is "Mon DD HH:MM" or "Mon DD YYYY"; the size is the token before it. Owner
    // and group columns vary between servers, so the month is searched for.
    for (std::size_t m = 2; m + 2 < tokens.size(); ++m) {
        const int month = MonthOf(tokens[m].text);
        int day, year = 0, hour = 0, minute = 0;
        std::uint64_t size;
        // Asking for a number on both sides keeps an owner or group called "may" from passing as
        // the month.
        if (!month || !SmallNumber(tokens[m + 1].text, 1, 31, day) || !Digits(tokens[m - 1].text, size))
            continue;
        const std::string_view yearOrTime = tokens[m + 2].text;
        const bool hasTime = ClockTime(yearOrTime, hour, minute);
        if (!hasTime && !SmallNumber(yearOrTime, 1970, 9999, year)) continue;
        if (m + 3 >= tokens.size()) return false;
        std::string_view name = line.substr(tokens[m + 3].offset);
        if (type == 'l') {
            // A link shows its target after the arrow; only the link's own name is kept, and it is
            // not marked as a folder.
            const std::size_t arrow = name.find(" -> ");
            if (arrow != std::string_view::npos) name = name.substr(0, arrow);
        }
        if (hasTime) {
            std::tm t{};
            const std::time_t nowT = std::time_t(now);
            gmtime_r(&nowT, &t);
            year = t.tm_year + 1900;
            // A time without a year belongs to the current year unless that puts it over a day
            // ahead. On 10 January 2025 "Dec 31 23:00" becomes 2024; the day of slack tolerates
            // server clocks that run ahead.
            if (UtcSeconds(year, month, day, hour, minute, 0) > now + 86400) --year;
        }
        entry.name = std::string(name);
        entry.size = size;
        entry.folder = type == 'd';
        entry.modified = UtcSeconds(year, month, day, hour, minute, 0);
        return true;
    }
    return false;
}

// "MM-DD-YY  HH:MMAM  <DIR>  name" or "... size name".
bool ParseDosLine(std::string_view line, FtpEntry& entry) {
    const std::vector<Token> tokens = Tokens(line);
    if (tokens.size() < 4) return false;
    const std::string_view date = tokens[0].text, time = tokens[1].text;
    int month, day, year, hour, minute;
    // The length test comes first, so the two dash positions can be read.
    if (date.size() < 8 || date[2] != '-' || date[5] != '-') return false;
    if (!SmallNumber(date.substr(0, 2), 1, 12, month) || !SmallNumber(date.substr(3, 2), 1, 31, day) ||
        !SmallNumber(date.substr(6), 0, 9999, year))
        return false;
    // Two-digit years split at 70: 69 becomes 2069 and 70 becomes 1970.
    if (year < 100) year += year < 70 ? 2000 : 1900;
    if (time.size() < 6) return false;
    const std::string suffix = Lower(time.substr(time.size() - 2));
    if ((suffix != "am" && suffix != "pm") || !ClockTime(time.substr(0, time.size() - 2), hour, minute) ||
        hour > 12)
        return false;
    // Twelve counts as zero before the half day is added: 12:15AM is 0:15, 12:15PM is 12:15 and
    // 02:30PM is 14:30.
    hour = hour % 12 + (suffix == "pm" ? 12 : 0);
    std::uint64_t size = 0;
    const bool folder = tokens[2].text == "<DIR>";
    if (!folder && !Digits(tokens[2].text, size)) return false;
    entry.name = std::string(line.substr(tokens[3].offset));
    entry.size = size;
    entry.folder = folder;
    entry.modified = UtcSeconds(year, month, day, hour, minute, 0);
    return true;
}

}  // namespace

std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Days from the civil calendar (proleptic Gregorian).
    const int y = year - (month <= 2);
    // Years are counted from March, so a leap day comes last in its year. The calendar repeats
    // every 400 years, or 146097 days; subtracting 399 makes the division round down for negative
    // years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // 1 January 1970 counts as year 1969, day 306: era 4, yoe 369 and doe 135080 give 584388 +
    // 135080 - 719468 = 0 days. The day is not checked against its month, so 31 April comes out as
    // 1 May.
    const unsigned doy = unsigned((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = std::int64_t(era) * 146097 + std::int64_t(doe) - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

bool ParseFtpTime(std::string_view text, std::int64_t& seconds) {
    const std::size_t dot = text.find('.');
    // A fraction is dropped: "20240305143000.123" reads as 14:30:00 on 5 March 2024.
    if (dot != std::string_view::npos) text = text.substr(0, dot);
    int year, month, day, hour, minute, second;
    // The length is tested before the fields are cut out. Second 60 is allowed for leap seconds
    // and runs into the next minute; on failure seconds is left alone.
    if (text.size() != 14 || !SmallNumber(text.substr(0, 4), 1000, 9999, year) ||
        !SmallNumber(text.substr(4, 2), 1, 12, month) || !SmallNumber(text.substr(6, 2), 1, 31, day) ||
        !SmallNumber(text.substr(8, 2), 0, 23, hour) || !SmallNumber(text.substr(10, 2), 0, 59, minute) ||
        !SmallNumber(text.substr(12, 2), 0, 60, second))
        return false;
    seconds = UtcSeconds(year, month, day, hour, minute, second);
    return true;
}

std::vector<FtpEntry> ParseMlsd(std::string_view body) {
    std::vector<FtpEntry> entries;
    for (std::string_view line : Lines(body)) {
        // facts, one space, the name (which may itself hold spaces and semicolons)
        const std::size_t space = line.find(' ');
        // The first space ends the facts, so a line without one, or with nothing after it, has no
        // name.
        if (space == std::string_view::npos || space + 1 >= line.size()) continue;
        const std::string_view facts = line.substr(0, space);
        FtpEntry entry;
        entry.name = std::string(line.substr(space + 1));
        std::string type;
        bool anyFact = false;
        std::size_t start = 0;
        while (start < facts.size()) {
            std::size_t end = facts.find(';', start);
            if (end == std::string_view::npos) end = facts.size();
            const std::string_view fact = facts.substr(start, end - start);
            const std::size_t eq = fact.find('=');
            if (eq != std::string_view::npos) {
                anyFact = true;
                const std::string key = Lower(fact.substr(0, eq));
                const std::string_view value = fact.substr(eq + 1);
                if (key == "type") {
                    type = Lower(value);
                } else if (key == "size" || key == "sizd") {
                    std::uint64_t size;
                    // An unreadable value leaves the entry's default, and the line is still used.
                    if (Digits(value, size)) entry.size = size;
                } else if (key == "modify") {
                    std::int64_t seconds;
                    if (ParseFtpTime(value, seconds)) entry.modified = seconds;
                }
            }
            start = end + 1;
        }
        // Needing at least one key=value fact keeps stray text such as "total 12" from becoming an
        // entry.
        if (!anyFact || type == "cdir" || type == "pdir" || IsDots(entry.name)) continue;
        // Any type other than "dir", or none at all, is treated as a file.
        entry.folder = type == "dir";
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<FtpEntry> ParseList(std::string_view body, std::int64_t now) {
    std::vector<FtpEntry> entries;
    for (std::string_view line : Lines(body)) {
        FtpEntry entry;
        // A failed Unix attempt leaves the entry untouched, so the DOS attempt can use the same
        // one.
        if ((ParseUnixLine(line, now, entry) || ParseDosLine(line, entry)) && !IsDots(entry.name))
            entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace inet
