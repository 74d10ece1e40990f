// Hostile movies against the script engine's own loops whose length the movie decides: long
// strings compared, searched, made keys and read as numbers, numbers written out, sorts whose
// every comparison walks megabytes, an element of a million attributes, computed names read
// by the thousand. Each tick runs the work until the scripts' budget (narrowed) stops it, or
// the work ends: its tick may cost at most two and a half times a plain loop's that spends
// the same budget beside it, so that work charged below what it walks shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/HostileMovie.h"
#include "tools/asc/Compiler.h"

// A namespace of its own: the hostile rows' files are built as one.
namespace script_walks {
namespace {

using hostile::kMargin;
using hostile::kMB;
using hostile::kSeconds;
using hostile::Row;
using hostile::ScriptMovie;

constexpr double kRatio = 2.5;
constexpr const char* kTooLong = "the script ran too long";

// Scripts' actions narrowed to a fiftieth (a plain loop's tick takes some tens of
// milliseconds), or to a fifth for work of which a narrower budget pays for a call or two;
// room for the long strings. The first tick makes them.
hostile::Setup NarrowWork(std::uint64_t actions = 2'000'000, int ticks = 8) {
    hostile::Setup setup;
    setup.ticks = ticks;
    setup.limits.scripts.actions = actions;
    setup.limits.scripts.memory = 96 * kMB;
    setup.measuredFrom = 1;
    setup.render = false;
    return setup;
}
constexpr std::uint64_t kFifth = 20'000'000;

// A movie that runs before once, then each tick body over and over until the budget stops it.
Row LoopRow(const std::string& name, const std::string& before, const std::string& body,
            std::uint64_t actions = 2'000'000) {
    Row row{name,
            [=] {
                return ScriptMovie(before + "\nthis.onEnterFrame = function () { for (;;) { " + body + " } };");
            },
            kTooLong,
            false,
            kMargin + 64 * kMB,
            kSeconds,
            [actions] { return NarrowWork(actions); }};
    row.tickRatio = kRatio;
    return row;
}

// A movie that runs before once, then body once each tick: work that may end within the
// budget or be stopped by it (no line is asked for). What more than a tick's budget makes is
// made by fill, run each tick instead of body until it sets ready (within fillTicks ticks).
Row TickRow(const std::string& name, const std::string& before, const std::string& body,
            const std::string& fill = "", int fillTicks = 0, std::uint64_t actions = 2'000'000) {
    Row row{name,
            [=] {
                return ScriptMovie(before + "\nvar ready = " + (fill.empty() ? "true" : "false") +
                                   ";\nthis.onEnterFrame = function () { if (!ready) { " + fill + " return; } " +
                                   body + " };");
            },
            "",
            false,
            kMargin + 64 * kMB,
            kSeconds,
            [fillTicks, actions] {
                hostile::Setup setup = NarrowWork(actions, 8 + fillTicks);
                setup.measuredFrom = 2 + fillTicks;
                return setup;
            }};
    row.tickRatio = kRatio;
    row.boundLongestTick = true;
    return row;
}

// A movie whose every tick runs the actions push adds, and a pop, over and over; f is a
// function that gives its arguments' count.
Row PushedRow(const std::string& name, const std::function<void(testmovies::Asm&)>& push) {
    Row row = LoopRow(name, "", "");
    row.movie = [push] {
        testmovies::Asm body;
        body.Label("top");
        push(body);
        body.Op(0x17).Jump("top");
        testmovies::Asm frame;
        frame.Str("onEnterFrame").Function("", {}, body).Store();
        asc::Options options;
        return asc::OneFrameMovie(
            {asc::CompileActions("function f() { return arguments.length; }", options), frame.Bytes()}, 8);
    };
    return row;
}

// a and b: strings of 2^23 + 1 units that differ in the last one; s: 2^23 units of 'x'.
constexpr const char* kLongPair =
    "var s = 'x'; for (var d = 0; d < 23; ++d) s += s; var a = s + 'a'; var b = s + 'b'; var n = 0;";
// The same of units past Latin-1, two bytes each.
constexpr const char* kWideLongPair =
    "var s = '\\u0101'; for (var d = 0; d < 23; ++d) s += s; var a = s + 'a'; var b = s + 'b'; var n = 0;";
// s: 2^24 digits.
constexpr const char* kLongNumber = "var s = '1'; for (var d = 0; d < 24; ++d) s += s; var n = 0;";

const Row kRows[] = {
    // Comparisons and equality walk the units the two strings share.
    LoopRow("long_strings_compared", kLongPair, "if (a < b) ++n;"),
    LoopRow("long_wide_strings_compared", kWideLongPair, "if (a < b) ++n;"),
    LoopRow("long_strings_told_equal", kLongPair, "if (a == b) ++n;"),
    // A needle of 4,097 units that matches all but its last unit at every place of 2^23.
    LoopRow("long_needle_searched_for",
            std::string(kLongPair) + " var k = 'x'; for (var d = 0; d < 12; ++d) k += k; k += 'y';",
            "n += s.indexOf(k);"),
    // A needle of two units whose first is at every place.
    LoopRow("short_needle_searched_for", std::string(kLongPair), "n += s.indexOf('xy') + s.lastIndexOf('yx');"),
    // Parts, cases, pieces and escapes of long strings, each made unit by unit or copied.
    LoopRow("long_string_parts_taken", "var s = 'x'; for (var d = 0; d < 20; ++d) s += s;",
            "var v = s.substring(1); v = s.slice(2, -1);"),
    LoopRow("long_string_cased", kLongPair, "var v = s.toUpperCase();"),
    LoopRow("long_string_split",
            "var s = 'x'; for (var d = 0; d < 12; ++d) s += s; s += ','; for (var d = 0; d < 11; ++d) s += s;",
            "var v = s.split(',');"),
    LoopRow("long_strings_joined",
            "var s = 'x'; for (var d = 0; d < 20; ++d) s += s; var r = [s, s, s, s, s, s, s];", "var v = r.join();"),
    LoopRow("long_string_escaped", "var s = '<x'; for (var d = 0; d < 22; ++d) s += s;", "var v = escape(s);",
            kFifth),
    LoopRow("long_string_unescaped", "var s = '%3Cx'; for (var d = 0; d < 21; ++d) s += s;",
            "var v = unescape(s);", kFifth),
    // A fresh key of 2^23 units each time: hashed, looked up and made a name.
    LoopRow("fresh_long_keys_read", std::string(kLongPair) + " var o = {};", "var v = o[s + (n++)];", kFifth),
    // Arrays, objects and calls of 20,000 values pushed by one action.
    PushedRow("array_of_values_pushed_at_once", [](testmovies::Asm& a) { a.Undefs(20000).Int(20000).Op(0x42); }),
    PushedRow("object_of_values_pushed_at_once", [](testmovies::Asm& a) { a.Undefs(20000).Int(10000).Op(0x43); }),
    PushedRow("call_of_values_pushed_at_once",
              [](testmovies::Asm& a) { a.Undefs(20000).Int(20000).Str("f").Op(0x3D); }),
    // A tree of a long text and a long name written out.
    LoopRow("xml_of_long_nodes_written",
            "var s = '<x'; for (var d = 0; d < 19; ++d) s += s; var x = new XML();\n"
            "var e = x.createElement(s.split('<').join('e')); x.appendChild(e); e.appendChild(x.createTextNode(s));",
            "var v = x.toString(); v = e.prefix;"),
    // An object of a length taken for an array: each element a member looked up by its name.
    LoopRow("array_like_object_sliced", "var o = {length: 100000}; var f = Array.prototype.slice;",
            "var v = f.call(o);"),
    // Sets on an object watched under 4,000 names: each looks through its watches.
    LoopRow("sets_on_an_object_of_many_watches",
            "var o = {}; var f = function (p, a, b) { return b; };\n"
            "for (var i = 0; i < 4000; ++i) o.watch('w' + i, f); var n = 0;",
            "o.z = n++;"),
    // A class that implements itself a thousand times over, asked of an instance whether it
    // is an Object: each interface is looked at once, however they nest.
    [] {
        Row row = LoopRow("interfaces_implementing_themselves", "", "");
        row.movie = [] {
            testmovies::Asm setup;
            for (int i = 0; i < 1000; ++i) setup.Get("A");
            setup.Int(1000).Get("A").Op(0x2C);
            testmovies::Asm body;
            body.Label("top").Get("o").Get("Number").Op(0x54).Op(0x17).Jump("top");
            testmovies::Asm frame;
            frame.Str("onEnterFrame").Function("", {}, body).Store();
            asc::Options options;
            return asc::OneFrameMovie({asc::CompileActions("function A() {} var o = new A();", options),
                                       setup.Bytes(), frame.Bytes()},
                                      8);
        };
        return row;
    }(),
    // 2^24 digits read as a number.
    LoopRow("long_number_converted", kLongNumber, "n += Number(s);", kFifth),
    LoopRow("long_number_parsed_as_an_integer", kLongNumber, "n += parseInt(s);", kFifth),
    LoopRow("long_number_parsed_as_a_float", kLongNumber, "n += parseFloat(s);", kFifth),
    // A number whose digits are far from the point, written out.
    LoopRow("tiny_number_written", "var x = 1e-300; var v;", "v = String(x);"),
    LoopRow("tiny_number_written_in_binary", "var x = 1e-300; var v;", "v = x.toString(2);"),
    // 4,095 references to two strings that differ only in their last unit: every comparison
    // walks all of them (once Flash's quicksort takes the order by case).
    TickRow("references_to_two_long_strings_sorted",
            std::string(kLongPair) + " var r = []; for (var i = 0; i < 4095; ++i) r.push((i & 1) ? a : b);",
            "r.sort();"),
    TickRow("references_to_two_long_strings_sorted_by_case",
            std::string(kLongPair) + " var r = []; for (var i = 0; i < 4095; ++i) r.push((i & 1) ? a : b);",
            "r.sort(Array.CASEINSENSITIVE);"),
    // Strings that differ in the case of every unit: each compared unit by unit.
    TickRow("references_to_two_long_strings_of_other_cases_sorted_by_case",
            "var s = 'x'; for (var d = 0; d < 23; ++d) s += s; var a = s + 'a'; var b = s.toUpperCase() + 'b';\n"
            "var r = []; for (var i = 0; i < 4095; ++i) r.push((i & 1) ? a : b);",
            "r.sort(Array.CASEINSENSITIVE);"),
    TickRow("objects_of_long_strings_sorted_on_a_field",
            "var s = 'x'; for (var d = 0; d < 20; ++d) s += s; var a = s + 'a'; var b = s + 'b';\n"
            "var r = []; for (var i = 0; i < 4095; ++i) r.push({v: (i & 1) ? a : b});",
            "r.sortOn('v');"),
    // 200,000 numbers sorted as the strings they write out (made in ten ticks).
    TickRow("many_numbers_sorted_as_strings", "var r = [];", "r.sort();",
            "for (var k = 0; k < 20000; ++k) r.push(r.length * 7919 % 200000 + 0.5);\n"
            "ready = r.length == 200000;",
            10),
    // The same sort under the player's own budget, as an ordinary movie sorts: it ends.
    {"many_numbers_sorted_within_the_players_budget",
     [] {
         return ScriptMovie(
             "var r = []; for (var i = 0; i < 200000; ++i) r.push(i * 7919 % 200000 + 0.5);\n"
             "this.onEnterFrame = function () { r.sort(); trace(r[0] + ' ' + r[1] + ' ' + r[199999]); };");
     },
     "", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 2;
         setup.render = false;
         return setup;
     },
     [](const hostile::Run& run) {
         for (const std::string& line : run.log) EXPECT_EQ(line.find(kTooLong), std::string::npos) << line;
         EXPECT_NE(std::find(run.traced.begin(), run.traced.end(), "1: 0.5 1.5 99999.5"), run.traced.end());
     }},
    // An element of a million attributes read from text (made in ten ticks).
    TickRow("element_of_a_million_attributes_read",
            "var j = []; for (var i = 0; i < 1000; ++i) j.push(i); var t = '<e'; var m = 0;",
            "var x = new XML(t); n = x.firstChild.attributes.n0_0;",
            "for (var k = 0; k < 100; ++k, ++m) t += ' n' + m + '_' + j.join('=\"1\" n' + m + '_') + '=\"1\"';\n"
            "if (m == 1000) { t += '/>'; ready = true; }",
            10, kFifth),
};

class HostileScriptWork : public HostileMovies {};

TEST_P(HostileScriptWork, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Walks, HostileScriptWork, ::testing::ValuesIn(kRows), hostile::RowName);

}  // namespace
}  // namespace script_walks
