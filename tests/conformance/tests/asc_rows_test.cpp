// The table runner over scripts compiled by the test compiler: how it judges and reports
// rows, and rows today's player already gets right, each run in our player and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

TEST(ScriptTable, JudgesRowsAgainstOursAndRuffle) {
    const std::vector<Row> rows = {
        {"right", 6, "trace(1 + 2);", {"3"}},
        {"wrong expectation", 6, "var a = 2;\ntrace(a * 3);", {"7"}},
        {"noted", 6, "trace('x');", {"x"}, "Ruffle differs: not run there"},
        {"does not compile", 6, "trace(1;", {"1"}},
    };
    const auto results = scripttable::RunRows(rows);
    ASSERT_EQ(results.size(), rows.size());
    EXPECT_TRUE(results[0].passed) << results[0].report;
    EXPECT_TRUE(results[0].ruffleRun);

    // A wrong expectation fails in both players; the report shows the source and all lines.
    EXPECT_FALSE(results[1].passed);
    for (const char* part :
         {"our player and Ruffle differ", "row \"wrong expectation\" (SWF 6)", "    var a = 2;",
          "    trace(a * 3);", "expected: [\"7\"]", "ours:     [\"6\"]", "Ruffle:   [\"6\"]"})
        EXPECT_NE(results[1].report.find(part), std::string::npos) << part << " in\n" << results[1].report;

    EXPECT_TRUE(results[2].passed) << results[2].report;
    EXPECT_FALSE(results[2].ruffleRun);

    EXPECT_FALSE(results[3].passed);
    EXPECT_FALSE(results[3].ruffleRun);
    EXPECT_NE(results[3].report.find("does not compile: line 1, column 8: expected ')'"), std::string::npos)
        << results[3].report;
}

TEST(ScriptTable, RowsTodaysPlayerRuns) {
    const std::vector<Row> rows = {
        {"arithmetic and joins",
         6,
         "trace(1 + 2); trace(\"a\" + 1); trace(7 % 3 * 2 - 1); trace(5 / 2);",
         {"3", "a1", "1", "2.5"}},
        {"closures and DefineFunction",
         6,
         "function counter() { var n = 0; return function () { return ++n; }; }\n"
         "var c = counter(); c(); trace(c());",
         {"2"}},
        {"DefineFunction2 with registers",
         8,
         "function f(a, b) { var c = a - b; return c * arguments.length; } trace(f(3, 4));",
         {"-2"}},
        {"try, catch and finally",
         7,
         "try { throw 'x'; } catch (e) { trace('caught ' + e); } finally { trace('f'); }\n"
         "try { trace(1); } catch (e) { trace('no'); } finally { trace('g'); }",
         {"caught x", "f", "1", "g"}},
        {"loops, break and continue",
         6,
         "var s = ''; for (var i = 0; i < 6; i++) { if (i == 1) continue; if (i == 4) break; s += i; }\n"
         "var j = 0; while (j < 3) j++; do { j += 10; } while (j < 20); trace(s + ' ' + j);",
         {"023 23"}},
        {"for..in over one property", 6, "var o = {a: 1}; for (var k in o) trace(k + '=' + o[k]);", {"a=1"}},
        {"switch falls through",
         6,
         "switch (2) { case 1: trace(1); case 2: trace(2); case 3: trace(3); break; default: trace('d'); }",
         {"2", "3"}},
        {"Flash 4 operators",
         4,
         "x = 1; x = x + 2; trace(x); if (x > 2 && x < 4) trace('three'); trace(\"a\" add 1);",
         {"3", "three", "a1"}},
        {"objects, arrays and typeof",
         6,
         "var a = [1, 'b', [3]]; var o = {k: a}; trace(o.k.length); trace(typeof o); trace(typeof a[1]);\n"
         "delete o.k; trace(o.k == undefined);",
         {"3", "object", "string", "true"}},
        {"one opcode through raw actions", 5, "asm {\n  push 1, \"a\"\n  add2\n  trace\n}", {"1a"}},
    };
    scripttable::RunTable(rows);
}

}  // namespace
