// Date as Flash Player 8 gives it, run in the new engine and in Ruffle. Both sides take the
// time zone from TZ, which each table sets; no row depends on the time now.
#include <gtest/gtest.h>

#include <string>

#include "platform/swfplayer/avm1/globals/tests/ScopedZone.h"
#include "tests/conformance/tests/EngineRunner.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

using Zone = testzone::ScopedZone;

// Ruffle gives every date the offset its zone has today, without daylight saving time.
constexpr const char* kNoDst =
    "Ruffle differs: every date takes the zone's offset of today, daylight saving time ignored";

TEST(EngineDate, RowsInUtc) {
    Zone zone("UTC");
    const std::vector<Row> rows = {
        {"toString and the getters",
         8,
         "var d = new Date(2026, 11, 14, 15, 22, 32, 5); trace(d); trace(d.getTime()); trace(d.valueOf());"
         "trace([d.getFullYear(), d.getYear(), d.getMonth(), d.getDate(), d.getDay(), d.getHours(), "
         "d.getMinutes(),"
         " d.getSeconds(), d.getMilliseconds(), d.getTimezoneOffset()]);"
         "trace([d.getUTCFullYear(), d.getUTCYear(), d.getUTCMonth(), d.getUTCDate(), d.getUTCDay(), "
         "d.getUTCHours(),"
         " d.getUTCMinutes(), d.getUTCSeconds(), d.getUTCMilliseconds()]);",
         {"Mon Dec 14 15:22:32 GMT+0000 2026", "1797261752005", "1797261752005",
          "2026,126,11,14,1,15,22,32,5,0", "2026,126,11,14,1,15,22,32,5"}},
        {"the constructor: milliseconds, two-digit years, carried fields, parts of units",
         8,
         "trace(new Date(0)); trace(new Date(-1)); trace(new Date(2026)); trace(new Date(\"2026\"));"
         "trace(new Date(1.9).getTime()); trace(new Date(99, 0)); trace(new Date(100, 0)); trace(new "
         "Date(-5, 0));"
         "trace(new Date(2026, 1, 30)); trace(new Date(2026, -1, 1)); trace(new Date(2026, 0, 0));"
         "trace(new Date(2026, 0, 1, 1.7, 2.9)); trace(new Date(2026.7, 0.9, 1.9));"
         "trace(new Date(2026, 0, 1, 0, 0, 0, 1.5).getTime()); trace(new Date(2026, 0, 1, 0, 0, 0, 0, "
         "99).getTime());",
         {"Thu Jan 1 00:00:00 GMT+0000 1970", "Wed Dec 31 23:59:59 GMT+0000 1969",
          "Thu Jan 1 00:00:02 GMT+0000 1970", "Thu Jan 1 00:00:02 GMT+0000 1970", "1.9",
          "Fri Jan 1 00:00:00 GMT+0000 1999", "Fri Jan 1 00:00:00 GMT+0000 100",
          "Tue Jan 1 00:00:00 GMT+0000 1895", "Mon Mar 2 00:00:00 GMT+0000 2026",
          "Mon Dec 1 00:00:00 GMT+0000 2025", "Wed Dec 31 00:00:00 GMT+0000 2025",
          "Thu Jan 1 01:02:00 GMT+0000 2026", "Thu Jan 1 00:00:00 GMT+0000 2026", "1767225600001",
          "1767225600000"}},
        {"year 0, years before it, times past the ECMAScript range",
         8,
         "trace(new Date(-62198755200000)); trace(new Date(-62198755200001)); trace(new Date(9e15));"
         "trace(new Date(1850, 0, 1).getYear());",
         {"Fri Jan 1 00:00:00 GMT+0000 -1", "Thu Dec 31 23:59:59 GMT+0000 -2",
          "Sat Aug 24 16:00:00 GMT+0000 287168", "-50"}},
        {"an infinite time: the constructor keeps it, setTime makes the date invalid",
         8,
         "var d = new Date(Infinity); trace(d); trace(d.valueOf()); trace(new Date(-Infinity).getTime());"
         "trace(d.setTime(-Infinity)); trace(d);",
         {"Sun Jan 1 00:00:00 GMT+0000 1970", "Infinity", "-Infinity", "NaN", "Invalid Date"},
         "Ruffle differs: a date made of an infinite time is invalid"},
        {"an infinite day or time field: the sum is kept unless infinities of both signs meet",
         8,
         "trace(new Date(1983, 11, Infinity, 22, 43, Infinity, 89).valueOf());"
         "trace(new Date(1983, 11, -Infinity, 22, 43, 54, 89));"
         "trace(new Date(1983, 11, Infinity, -Infinity, 43, 54, 89)); trace(new Date(1983, 11, 9, NaN));",
         {"Infinity", "Sun Jan 1 00:00:00 GMT+0000 1970", "Invalid Date", "Invalid Date"},
         "Ruffle differs: a date made of an infinite field is invalid"},
        {"an invalid date in every getter and setter",
         8,
         "var n = new Date(NaN); trace(n);"
         "trace([n.getFullYear(), n.getYear(), n.getMonth(), n.getDate(), n.getDay(), n.getHours(), "
         "n.getMinutes(),"
         " n.getSeconds(), n.getMilliseconds(), n.getTime(), n.getTimezoneOffset(), n.valueOf()]);"
         "trace([n.getUTCFullYear(), n.getUTCYear(), n.getUTCMonth(), n.getUTCDate(), n.getUTCDay(), "
         "n.getUTCHours(),"
         " n.getUTCMinutes(), n.getUTCSeconds(), n.getUTCMilliseconds()]);"
         "trace(n.setMonth(1)); trace(n.setFullYear(2000)); trace(n.setYear(98)); "
         "trace(n.setUTCFullYear(2000));"
         "trace(n.setHours(1)); trace(n); trace(n.setTime(0)); trace(n); trace(new Date(2026, \"x\"));",
         {"Invalid Date", "NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN",
          "NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN", "NaN", "NaN", "NaN", "NaN", "NaN", "Invalid Date", "0",
          "Thu Jan 1 00:00:00 GMT+0000 1970", "Invalid Date"}},
        {"a NaN year",
         8,
         "trace(new Date(NaN, 0)); trace(Date.UTC(NaN, 0));",
         {"Invalid Date", "NaN"},
         "Ruffle differs: prints a garbled date (\"Tue Jan -719527 ...\") for a NaN year"},
        {"Date called as a function gives the time now as text",
         8,
         "var t = Date(); trace(typeof t); trace(typeof Date(0)); trace(t.indexOf(\" GMT+0000 \") > 0);"
         "trace(t.length > 25);",
         {"string", "string", "true", "true"}},
        {"Date.UTC",
         8,
         "trace(Date.UTC(2026, 0, 1)); trace(Date.UTC()); trace(Date.UTC(2026)); trace(Date.UTC(99, 0));"
         "trace(Date.UTC(2026, 0, 1, 25, 61, 61, 1001)); trace(Date.UTC(-1, 0)); trace(Date.UTC(0, 0));"
         "trace(Date.UTC(2026.9, 0.5, 1.5, 1.5)); trace(Date.UTC(2026, NaN)); trace(typeof Date.UTC(2026, "
         "0));",
         {"1767225600000", "undefined", "undefined", "915148800000", "1767319322001", "-2240524800000",
          "-2208988800000", "1767229200000", "NaN", "number"}},
        {"arguments end at the first undefined one",
         8,
         "trace(Date.UTC(2026, 1, undefined, 5)); trace(Date.UTC(undefined, 0));"
         "trace(new Date(2026, 0, undefined, 5)); trace(new Date(2026, undefined));"
         "trace(new Date(2026, 0, 1, 0, undefined)); trace(new Date(undefined, 0).getFullYear() >= 2026);",
         {"1769904000000", "undefined", "Thu Jan 1 00:00:00 GMT+0000 2026",
          "Thu Jan 1 00:00:02 GMT+0000 1970", "Thu Jan 1 00:00:00 GMT+0000 2026", "true"}},
        {"null and a lone undefined by version (SWF 6)",
         6,
         "trace(new Date(null)); trace(new Date(2026, null)); trace(Date.UTC(2026, null));"
         "trace(new Date(undefined).getFullYear() >= 2026); trace(new Date(null, 0)); trace(new Date(2026, "
         "0, null, 5));",
         {"Thu Jan 1 00:00:00 GMT+0000 1970", "Thu Jan 1 00:00:00 GMT+0000 2026", "1767225600000", "true",
          "Mon Jan 1 00:00:00 GMT+0000 1900", "Wed Dec 31 05:00:00 GMT+0000 2025"}},
        {"null and a lone undefined by version (SWF 7)",
         7,
         "trace(new Date(null)); trace(new Date(2026, null)); trace(Date.UTC(2026, null));"
         "trace(new Date(undefined).getFullYear() >= 2026);",
         {"Invalid Date", "Invalid Date", "NaN", "true"}},
        {"setters carry values out of range into the next unit",
         8,
         "var d = new Date(2026, 11, 14, 15, 22, 32, 5); trace(d.setMonth(13)); trace(d);"
         "d = new Date(2026, 11, 14, 15, 22, 32, 5); trace(d.setDate(0)); trace(d); trace(d.setHours(25, "
         "61)); trace(d);"
         "trace(d.setMinutes(-1)); trace(d); trace(d.setSeconds(90, 1500)); trace(d); "
         "trace(d.setMilliseconds(-1));"
         "trace(d); trace(d.setMilliseconds(1.7)); trace(d.getMilliseconds());",
         {"1802618552005", "Sun Feb 14 15:22:32 GMT+0000 2027", "1796052152005",
          "Mon Nov 30 15:22:32 GMT+0000 2026", "1796090492005", "Tue Dec 1 02:01:32 GMT+0000 2026",
          "1796090372005", "Tue Dec 1 01:59:32 GMT+0000 2026", "1796090431500",
          "Tue Dec 1 02:00:31 GMT+0000 2026", "1796090430999", "Tue Dec 1 02:00:30 GMT+0000 2026",
          "1796090430001", "1"}},
        {"setFullYear and setYear",
         8,
         "var d = new Date(2026, 11, 14, 15, 22, 32, 5); trace(d.setFullYear(2000)); trace(d);"
         "trace(d.setFullYear(2001, 1)); trace(d.setFullYear(2001, 1, 30)); trace(d);"
         "d = new Date(2026, 11, 14, 15, 22, 32, 5); trace(d.setYear(99)); trace(d); trace(d.setYear(100)); "
         "trace(d);"
         "trace(d.setYear(2005)); trace(d); trace(d.setYear(-1)); trace(d); trace(d.setYear(\"50\")); "
         "trace(d);"
         "trace(d.setYear(2000, 1, 1)); trace(d); trace(d.setFullYear(2010, 5, 6, 7)); trace(d);",
         {"976807352005", "Thu Dec 14 15:22:32 GMT+0000 2000", "982164152005", "983546552005",
          "Fri Mar 2 15:22:32 GMT+0000 2001", "945184952005", "Tue Dec 14 15:22:32 GMT+0000 1999",
          "-58981423047995", "Tue Dec 14 15:22:32 GMT+0000 100", "1134573752005",
          "Wed Dec 14 15:22:32 GMT+0000 2005", "-62168719047995", "Tue Dec 14 15:22:32 GMT+0000 -1",
          "-601115847995", "Thu Dec 14 15:22:32 GMT+0000 1950", "949418552005",
          "Tue Feb 1 15:22:32 GMT+0000 2000", "1275837752005", "Sun Jun 6 15:22:32 GMT+0000 2010"}},
        {"a setter without its first argument makes the date invalid; later ones left out are kept",
         8,
         "var d = new Date(2026, 5, 15, 12, 30, 45, 500); trace(d.setFullYear()); trace(d);"
         "d = new Date(2026, 5, 15, 12, 30, 45, 500); trace(d.setTime(1781526645500));"
         "trace(d.setHours(undefined)); d.setTime(1781526645500); trace(d.setDate(undefined)); "
         "d.setTime(1781526645500);"
         "trace(d.setMinutes(1, undefined)); trace(d); trace(d.setHours(1, 2, 3, 4, 5)); "
         "trace(d.getMilliseconds());"
         "trace(d.setTime()); trace(d.setTime(\"5\")); trace(d.setTime(1.9)); trace(d.getTime());",
         {"NaN", "Invalid Date", "1781526645500", "NaN", "NaN", "1781524905500",
          "Mon Jun 15 12:01:45 GMT+0000 2026", "1781485323004", "4", "NaN", "5", "1", "1"}},
        {"setMonth and setMinutes of undefined",
         8,
         "var d = new Date(2026, 5, 15, 12, 30, 45, 500); trace(d.setMonth(undefined)); trace(d.setTime(0));"
         "trace(d.setMonth()); trace(d.setTime(0)); trace(d.setMinutes(undefined));",
         {"NaN", "0", "NaN", "0", "NaN"},
         "Ruffle differs: reads a missing or undefined month as 0 and undefined minutes as -2147483648"},
        {"every argument a setter is given converts, in order",
         8,
         "var a = {valueOf: function() { trace(\"a\"); return 1; }};"
         "var b = {valueOf: function() { trace(\"b\"); return 2; }};"
         "var c = {valueOf: function() { trace(\"c\"); return 3; }};"
         "var d = new Date(2026, 0, 1); trace(d.setMonth(a, b, c)); trace(d);",
         {"a", "b", "c", "1769990400000", "Mon Feb 2 00:00:00 GMT+0000 2026"}},
        {"the UTC setters",
         8,
         "var d = new Date(2026, 11, 14, 15, 22, 32, 5); trace(d.setUTCHours(3)); "
         "trace(d.setUTCFullYear(1999, 5, 6));"
         "trace(d.setUTCMonth(0, 31)); trace(d.setUTCDate(40)); trace(d.setUTCMinutes(5, 6, 7)); trace(d);"
         "trace(d.setUTCSeconds(1)); trace(d.setUTCMilliseconds(999)); trace(d); trace(d.setUTCDate());"
         "trace(typeof d.setUTCYear);",
         {"1797218552005", "928639352005", "917752952005", "918530552005", "918529506007",
          "Tue Feb 9 03:05:06 GMT+0000 1999", "918529501007", "918529501999",
          "Tue Feb 9 03:05:01 GMT+0000 1999", "NaN", "undefined"}},
        {"methods called on other objects give undefined",
         8,
         "var o = {}; o.g = Date.prototype.getTime; trace(o.g()); o.f = Date.prototype.getFullYear; "
         "trace(o.f());"
         "o.s = Date.prototype.toString; trace(o.s()); o.st = Date.prototype.setTime; trace(o.st(5)); "
         "trace(o.g());"
         "o.v = Date.prototype.valueOf; trace(o.v()); trace(Date.prototype.getTime()); trace(typeof "
         "Date.prototype);",
         {"undefined", "undefined", "undefined", "undefined", "undefined", "undefined", "undefined",
          "object"}},
        {"the class: prototype, constructor, nothing enumerates",
         8,
         "var d = new Date(0); trace(typeof d); trace(d instanceof Date); trace(d.__proto__ == "
         "Date.prototype);"
         "trace(Date.prototype.constructor == Date); trace(d.toString == Date.prototype.toString);"
         "var s = \"\"; for (var k in Date.prototype) s += k; for (var k in d) s += k; for (var k in Date) s "
         "+= k;"
         "trace(s);",
         {"object", "true", "true", "true", "true", ""}},
        {"ASnative(103, n): Flash's numbers for Date's methods; the methods can't be deleted",
         8,
         "var d = new Date(2026, 11, 14, 15, 22, 32, 5); var s = \"\";"
         "for (var i = 0; i < 21; i++) if (i < 9 || i == 16 || i == 18 || i == 19) { d.f = ASnative(103, i); "
         "s += d.f() + \",\"; }"
         "for (var i = 128; i < 137; i++) { d.f = ASnative(103, i); s += d.f() + \",\"; } trace(s);"
         "d.f = ASnative(103, 20); trace(d.f(99)); d.f = ASnative(103, 143); trace(d.f(7));"
         "trace(ASnative(103, 257)(2026, 0)); trace(delete Date.prototype.getTime); trace(delete Date.UTC);"
         "trace(typeof Date.UTC); trace(delete Date); trace(typeof Date);",
         {"2026,126,11,14,1,15,22,32,5,1797261752005,0,Mon Dec 14 15:22:32 GMT+0000 "
          "2026,2026,126,11,14,1,15,22,32,5,",
          "945184952005", "945184952007", "1767225600000", "false", "false", "function", "true",
          "undefined"}},
        {"a Date in arithmetic and comparisons",
         8,
         "var d = new Date(2026, 0, 2, 3, 4, 5, 6); trace(d + 1); trace(d - 0); trace(d == d.getTime());"
         "trace(d == d.toString()); trace(d == \"1767323045006\");"
         "trace(d < new Date(2027, 0)); trace(new Date(2026, 0, 2) - new Date(2026, 0, 1));",
         {"Fri Jan 2 03:04:05 GMT+0000 20261", "1767323045006", "true", "false", "true", "true", "86400000"}},
        {"SWF 5 movies see Date and getUTCYear",
         5,
         "trace(typeof Date); trace(typeof Date.prototype.getUTCYear); trace(new Date(0));",
         {"function", "function", "Thu Jan 1 00:00:00 GMT+0000 1970"}},
        {"SWF 4 movies reach Date through raw actions",
         4,
         "asm { push 0, 1, \"Date\"; newObject; trace }",
         {"Thu Jan 1 00:00:00 GMT+0000 1970"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A zone half an hour off the hour, without daylight saving time.
TEST(EngineDate, RowsInKolkata) {
    Zone zone("Asia/Kolkata");
    const std::vector<Row> rows = {
        {"local time and UTC half an hour apart",
         8,
         "var d = new Date(2026, 11, 14, 15, 22, 32, 5); trace(d); trace(d.getTime()); "
         "trace(d.getTimezoneOffset());"
         "trace([d.getHours(), d.getMinutes(), d.getUTCHours(), d.getUTCMinutes()]); trace(new Date(0));"
         "trace(new Date(2026, 0, 1).getTime()); trace(Date.UTC(2026, 0, 1));",
         {"Mon Dec 14 15:22:32 GMT+0530 2026", "1797241952005", "-330", "15,22,9,52",
          "Thu Jan 1 05:30:00 GMT+0530 1970", "1767205800000", "1767225600000"}},
        {"local and UTC setters across midnight",
         8,
         "var d = new Date(2026, 0, 1, 2, 0); trace(d.getUTCDate()); trace(d.setUTCHours(19)); trace(d);"
         "trace(d.getDate()); trace(d.setHours(3)); trace(d.getUTCDate()); trace(d.getUTCHours());"
         "trace(d.setMinutes(-31)); trace(d);",
         {"31", "1767209400000", "Thu Jan 1 01:00:00 GMT+0530 2026", "1", "1767216600000", "31", "21",
          "1767214740000", "Thu Jan 1 02:29:00 GMT+0530 2026"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A zone with daylight saving time: its offset by the date, the hour skipped in spring.
TEST(EngineDate, RowsInNewYork) {
    Zone zone("America/New_York");
    const std::vector<Row> rows = {
        {"winter and summer offsets",
         8,
         "var w = new Date(2026, 0, 15, 12); var s = new Date(2026, 6, 15, 12); trace(w); trace(s);"
         "trace(w.getTimezoneOffset()); trace(s.getTimezoneOffset()); trace(s.getUTCHours()); "
         "trace(s.getTime());",
         {"Thu Jan 15 12:00:00 GMT-0500 2026", "Wed Jul 15 12:00:00 GMT-0400 2026", "300", "240", "16",
          "1784131200000"},
         kNoDst},
        {"days across the changes are 23 and 25 hours long",
         8,
         "trace((new Date(2026, 2, 9) - new Date(2026, 2, 8)) / 3600000);"
         "trace((new Date(2026, 10, 2) - new Date(2026, 10, 1)) / 3600000);"
         "var d = new Date(2026, 2, 7, 12); d.setDate(8); trace(d); trace(new Date(2026, 2, 8, 2, 30));",
         {"23", "25", "Sun Mar 8 12:00:00 GMT-0400 2026", "Sun Mar 8 03:30:00 GMT-0400 2026"},
         kNoDst},
        {"years before the zone's records keep today's rules",
         8,
         "trace(new Date(1850, 6, 1, 12)); trace(new Date(1850, 0, 1, 12).getTimezoneOffset());",
         {"Mon Jul 1 12:00:00 GMT-0400 1850", "300"},
         kNoDst},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
