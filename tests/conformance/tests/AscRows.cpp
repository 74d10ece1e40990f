#include "tests/conformance/tests/AscRows.h"

namespace ascrows {

using scripttable::Row;

std::vector<Row> TodaysPlayerRows() {
    return {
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
}

std::vector<Row> SparseArrayRows() {
    const char* const source =
        "var a = []; a[1000000] = 1; trace(a.length); trace(typeof a[5]);\n"
        "var b = [1, 2, 3]; b.length = 1; trace(b.join(','));\n"
        "var c = []; c.length = 5; trace(c.length); trace(c.join('-'));\n"
        "var d = [1]; d[4] = 5; trace(d.join(','));";
    const std::vector<std::string> lines = {"1000001", "undefined", "1", "5", "----", "1,,,,5"};
    std::vector<Row> rows;
    for (int version = 5; version <= 6; ++version) rows.push_back({"sparse arrays", version, source, lines});
    return rows;
}

}  // namespace ascrows
