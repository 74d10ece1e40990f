// Scripts compiled by the test compiler, run through the table runner in our player and in
// Ruffle: rows today's player already gets right.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

TEST(ScriptTable, Explore) {
    const std::vector<Row> rows = {
        {"arith", 6, "trace(1 + 2); trace(\"a\" + 1);", {"3", "a1"}},
        {"function", 6, "function f(a, b) { return a * b; } trace(f(3, 4));", {"12"}},
        {"df2", 8, "function f(a, b) { var c = a - b; return c; } trace(f(3, 4));", {"-1"}},
        {"try", 7, "try { throw 'x'; } catch (e) { trace('caught ' + e); } finally { trace('f'); }", {"caught x", "f"}},
        {"try normal", 7, "try { trace(1); } catch (e) { trace('caught ' + e); } finally { trace('f'); }", {"1", "f"}},
        {"for in", 6, "var o = {a:1}; for (var k in o) trace(k);", {"a"}},
        {"swf4", 4, "x = 1; x = x + 2; trace(x); if (x > 2) trace('big');", {"3", "big"}},
        {"class", 8, "class A { var v = 3; function A() { trace('ctor'); } function m() { return v; } }\n"
                     "class B extends A { function B() { super(); } function m() { return super.m() + 1; } }\n"
                     "var b = new B(); trace(b.m()); trace(b instanceof A);", {"ctor", "4", "true"}},
        {"switch", 6, "switch (2) { case 1: trace(1); case 2: trace(2); case 3: trace(3); break; default: trace('d'); }", {"2", "3"}},
    };
    scripttable::RunTable(rows);
}

}  // namespace
