// Instances and depths as scripts see them: attached, duplicated and empty clips, their
// depths and names, what each call refuses, and the classes clips are made with.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/conformance/tests/ClipMovies.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using scripttable::Row;

// A sprite exported as "sym" whose first frame traces "frame1" and the clip, and whose init
// action traces "init".
std::uint16_t Symbol(Builder& m) {
    // The clip's own path goes into the trace, so a row can tell which instance ran. The init line
    // comes once for the symbol, the frame1 line once for each clip that gets to play its first
    // frame.
    return m.Sprite({{.script = "trace('frame1 ' + this);"}}, "sym", "trace('init');");
}

TEST(PlayerDepthRows, InstancesAndDepths) {
    // Each row holds a name, the SWF version, a script or a movie to build, and the trace lines in
    // order. The version matters: getNextHighestDepth and getInstanceAtDepth give undefined in the
    // SWF 6 rows and work in the SWF 7 ones. In the swapDepths rows a string depth is ignored and
    // NaN counts as 0. The depths -20000 and 2130690045 leave the clip where it was, while -16384
    // is still taken.
    const std::vector<Row> rows = {
        {"createEmptyMovieClip",
         6,
         "var c = createEmptyMovieClip('e', 5); trace(c); trace(e.getDepth()); trace(e._totalframes);\n"
         "trace(e._currentframe); trace(getNextHighestDepth()); createEmptyMovieClip('n', NaN); "
         "trace(n.getDepth());",
         {"_level0.e", "5", "1", "0", "undefined", "0"}},
        ClipRow("timeline depths lie below 0", 7,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    // Scripts see a timeline depth less 16384: a at 1 reads -16383, b at 3 reads
                    // -16381. Nothing lies at 2, so -16382 gives undefined. The next highest depth
                    // stays 0, because placed clips lie below the range it counts from.
                    m.Root({.places = {{s, 1, "a"}, {s, 3, "b"}},
                            .script =
                                "trace(a.getDepth()); trace(b.getDepth()); trace(getNextHighestDepth());\n"
                                "trace(getInstanceAtDepth(-16383)); trace(getInstanceAtDepth(-16382));\n"
                                "trace(getInstanceAtDepth(-16384)); trace(getInstanceAtDepth(-20000));"});
                },
                {"-16383", "-16381", "0", "_level0.a", "undefined", "undefined", "undefined"}),
        ClipRow("attachMovie", 6,
                [](Builder& m) {
                    Symbol(m);
                    // The name is found whatever its case, as 'SYM' shows, and the depth 'a' is
                    // not a number, so n lands at 0. Both clips exist at once, with x already set
                    // from the init object, but their first frames run after the root's script has
                    // ended.
                    m.Root({.script =
                                "trace('root'); var m = attachMovie('sym', 'm1', 10, {x: 1}); trace(m);\n"
                                "trace(m.x); trace(m1.getDepth()); trace(attachMovie('SYM', 'n', "
                                "'a').getDepth());"});
                },
                {"init", "root", "_level0.m1", "1", "10", "0", "frame1 _level0.m1", "frame1 _level0.n"}),
        ClipRow("attachMovie at a taken depth replaces", 6,
                [](Builder& m) {
                    Symbol(m);
                    // The second attachMovie takes depth 1 from the first clip before that clip's
                    // frame has run, so a leaves no frame1 line at all.
                    m.Root(
                        {.script =
                             "attachMovie('sym', 'a', 1); attachMovie('sym', 'b', 1); trace(a); trace(b);"});
                },
                {"init", "undefined", "_level0.b", "frame1 _level0.b"}),
        ClipRow("duplicateMovieClip", 6,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "trace('frame1 ' + this); stop();"}});
                    // A copy keeps display properties such as _x 7 but not script fields: d.v is
                    // undefined, while w comes from the init object. The method and the global
                    // function both use the depth as given, 3 and 4. The root cannot be
                    // duplicated.
                    m.Root({.places = {{s, 1, "a"}},
                            .script =
                                "a.v = 5; a._x = 7; var d = a.duplicateMovieClip('d', 3, {w: 2}); trace(d);\n"
                                "trace(d.v); trace(d.w); trace(d.getDepth()); trace(d._x);\n"
                                "duplicateMovieClip(a, 'e', 4); trace(e.getDepth());\n"
                                "trace(_root.duplicateMovieClip('r', 5)); trace(r);"});
                },
                {"frame1 _level0.a", "_level0.d", "undefined", "2", "3", "7", "4", "undefined", "undefined",
                 "frame1 _level0.d", "frame1 _level0.e"}),
        ClipRow("what removeMovieClip refuses", 6,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    // Removal works from depth 0 up to 2130690031, as 5, 1048576, 2000000000 and
                    // 2130690031 show, and is refused at -1 and from 2130690032 on. So a stays
                    // while the timeline's depth holds it and goes once swapDepths has moved it to
                    // 5. Creating is looser than removing: -16385 and 2130690045 are both
                    // accepted.
                    m.Root(
                        {.places = {{s, 1, "a"}},
                         .script =
                             "a.removeMovieClip(); trace(a); removeMovieClip(a); trace(a);\n"
                             "a.swapDepths(5); a.removeMovieClip(); trace(a);\n"
                             "_root.removeMovieClip(); trace(_root);\n"
                             "createEmptyMovieClip('h', 1048576); h.removeMovieClip(); trace(h);\n"
                             "createEmptyMovieClip('t', 2130690044); t.removeMovieClip(); trace(t);\n"
                             "createEmptyMovieClip('u', 2130690043); u.removeMovieClip(); trace(u);\n"
                             "createEmptyMovieClip('v', 2000000000); v.removeMovieClip(); trace(v);\n"
                             "createEmptyMovieClip('w', 2130690031); w.removeMovieClip(); trace(w);\n"
                             "createEmptyMovieClip('z', 2130690032); z.removeMovieClip(); trace(z);\n"
                             "createEmptyMovieClip('n', -1); n.removeMovieClip(); trace(n);\n"
                             "trace(createEmptyMovieClip('low', -16385)); trace(createEmptyMovieClip('high', "
                             "2130690045));"});
                },
                {"_level0.a", "_level0.a", "undefined", "_level0", "undefined", "_level0.t", "_level0.u",
                 "undefined", "undefined", "_level0.z", "_level0.n", "_level0.low", "_level0.high"}),
        {"swapDepths",
         6,
         "createEmptyMovieClip('x', 1); createEmptyMovieClip('y', 2); x.swapDepths(y); trace(x.getDepth() + "
         "' ' + "
         "y.getDepth());\n"
         "x.swapDepths(10); trace(x.getDepth()); x.swapDepths('5'); trace(x.getDepth()); x.swapDepths(NaN);\n"
         "trace(x.getDepth()); x.swapDepths(-20000); trace(x.getDepth()); x.swapDepths(2130690045);\n"
         "trace(x.getDepth()); x.swapDepths(y); trace(getInstanceAtDepth(1)); _root.swapDepths(3); "
         "trace(_root.getDepth());",
         {"2 1", "10", "10", "0", "0", "0", "undefined", "-16384"}},
        {"swapDepths in SWF 7",
         7,
         "createEmptyMovieClip('x', 1); createEmptyMovieClip('y', 2); x.swapDepths(y); "
         "trace(getInstanceAtDepth(1));\n"
         "x.swapDepths('5'); trace(x.getDepth()); x.swapDepths(-16384); trace(x.getDepth());",
         {"_level0.y", "2", "-16384"}},
        {"getNextHighestDepth over high depths",
         7,
         "trace(getNextHighestDepth()); createEmptyMovieClip('a', 1048575); trace(getNextHighestDepth());\n"
         "createEmptyMovieClip('b', 2000000); trace(getNextHighestDepth()); createEmptyMovieClip('c', -5); "
         "trace(getNextHighestDepth());",
         {"0", "1048576", "2000001", "2000001"}},
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace

// Movies that make clips without end stay within the player's caps and say why they
// stopped (our player only: Flash has no such caps).
TEST(PlayerDepthBounds, ClipsWithoutEndStopAtTheCaps) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> lines;
        // A part of a log line is enough; the test searches the whole log for it.
        std::string logged;
    };
    // In the first script n also counts the call that fails, so 64 clips made and one refused
    // trace 65. In the second, each hundredth step makes a new holder and the other 99 attach into
    // it. The loop breaks before n++, so n is exactly the number of clips made, 100000. The last
    // two traces show that an empty clip and a duplicate are refused as well once the cap is
    // reached.
    const Case cases[] = {
        {"nested clips",
         "var c = _root; var n = 0; while (c != undefined) { c = c.createEmptyMovieClip('n', 1); n++; } "
         "trace(n);",
         {"65"},
         "clips nested deeper than 64"},
        {"attached clips",
         "var n = 0; var p; while (true) {\n"
         "  if (n % 100 == 0) p = createEmptyMovieClip('p' + n, n); else p.attachMovie('sym', 'a' + n, n);\n"
         "  if (p['a' + n] == undefined && n % 100 != 0 || p == undefined) break; n++; }\n"
         "trace(n);\n"
         "trace(createEmptyMovieClip('e', -1)); trace(p0.a1.duplicateMovieClip('d', -2));",
         {"100000", "undefined", "undefined"},
         "too many objects alive (100000)"},
    };
    for (const Case& c : cases) {
        Builder m(6);
        // The second case attaches this symbol. Its frame has no script, so the clips add no trace
        // lines of their own.
        m.Sprite({{}}, "sym");
        m.Root({.script = c.script});
        const scripttable::OurRun run = clipmovies::RunLonger(m.Bytes());
        // The attaching loop is a while (true) that ends only when a clip is refused, so finishing
        // at all is part of what is tested.
        EXPECT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.lines, c.lines) << c.name;
        const bool said = std::any_of(run.log.begin(), run.log.end(), [&](const std::string& line) {
            return line.find(c.logged) != std::string::npos;
        });
        EXPECT_TRUE(said) << c.name << ": the log does not say why";
    }
}
