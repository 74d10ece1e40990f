// Hostile movies against the movie's memory: what scripts hold across ticks, what a movie
// makes outside its scripts' heap (drawing, text, sound, XML, connections), allocations
// that fail. Each row stops at its bound (the movie stopped for good, or the script) with
// the process's memory within the narrowed limits and a margin for what the budget does not
// see (the allocator's own, Qt's caches, the test's picture).

#include "platform/swfplayer/tests/HostileMovie.h"

#include <gtest/gtest.h>

namespace {

using hostile::kMB;
using hostile::Row;
using hostile::ScriptMovie;

// A string of 2^power characters, made by doubling (the scripts hold it and one half).
std::string Doubled(const std::string& name, int power, const std::string& unit = "x") {
    return "var " + name + " = '" + unit + "'; for (var d = 0; d < " + std::to_string(power) + "; ++d) " +
           name + " += " + name + ";\n";
}

// The narrowed limits (32 MB of scripts, 64 MB beside them) and what the allocator and the
// player's caches keep beyond what they count.
constexpr std::size_t kMargin = 160 * kMB;
constexpr double kSeconds = 30;

const Row kRows[] = {
    // The scripts' heap, across ticks: each grows without bound until its limit.
    {"properties_each_tick",
     [] {
         return ScriptMovie(
             "var n = 0;\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 2000000; ++i) this['p' + (n++)] = i; };");
     },
     "the scripts hold too much memory; the script was stopped", false, kMargin, kSeconds},
    {"sparse_elements_each_tick",
     [] {
         return ScriptMovie(
             "var a = []; var n = 0;\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 3000000; ++i) a[1000000 + 7 * (n++)] = "
             "i; };");
     },
     "the scripts hold too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"xml_trees_each_tick",
     [] {
         return ScriptMovie(
             Doubled("s", 12, "<b c=\\\"1\\\"><d/></b>") +
             "var keep = [];\n"
             "this.onEnterFrame = function () { for (var k = 0; k < 4; ++k) keep.push(new XML(s)); };");
     },
     "the scripts hold too much memory; the script was stopped", false, kMargin, kSeconds},
    {"bitmaps_each_tick",
     [] {
         return ScriptMovie(
             "var keep = [];\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 3; ++k) keep.push(new flash.display.BitmapData(1500, 1500));\n"
             "};");
     },
     "the scripts hold too much memory; the script was stopped", false, kMargin, kSeconds},
    // What a movie makes beside its scripts: the movie is stopped past its budget.
    {"drawn_edges_each_tick",
     [] {
         return ScriptMovie(
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 5; ++k) {\n"
             "    var m = this.createEmptyMovieClip('c' + n, n); ++n;\n"
             "    m.lineStyle(1, 0xff0000);\n"
             "    for (var i = 0; i < 200000; ++i) m.lineTo(i % 200, (i * 7) % 200);\n"
             "  }\n"
             "};");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"long_text_fields_each_tick",
     [] {
         return ScriptMovie(
             Doubled("s", 20) +
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 5; ++k) { this.createTextField('t' + n, n, 0, 0, 190, 190);\n"
             "    this['t' + n].text = s; ++n; }\n"
             "};");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"html_spans_each_tick",
     [] {
         return ScriptMovie(
             Doubled("h", 16, "<font color=\\\"#ff0000\\\">a</font><font color=\\\"#00ff00\\\">b</font>") +
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 2; ++k) { var t = this.createTextField('t' + n, n, 0, 0, 190, 190);\n"
             "    t.html = true; t.htmlText = h; ++n; }\n"
             "};");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"connection_names_each_tick",
     [] {
         return ScriptMovie(
             Doubled("s", 24) +
             "var c = new LocalConnection();\n"
             "this.onEnterFrame = function () { for (var k = 0; k < 4; ++k) c.send(s, 'm'); };");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
};

TEST_P(HostileMovies, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Memory, HostileMovies, ::testing::ValuesIn(kRows), hostile::RowName);

}  // namespace
