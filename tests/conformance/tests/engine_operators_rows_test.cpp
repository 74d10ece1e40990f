// Operators in the new engine by version: addition, equality, comparison, typeof,
// instanceof, the 32-bit integer operations and the Flash 4 forms.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

TEST(EngineOperators, AdditionAndEquality) {
    const std::vector<Row> rows = {
        {"add2 by types",
         6,
         "trace(1 + '2'); trace('3' + 4); trace(true + 1); trace(1 + null); trace(-7 % 3); trace(5.5 % 2);",
         {"12", "34", "2", "1", "-1", "1.5"}},
        {"equals2 by types",
         6,
         "trace(1 == '1'); trace(0 == ''); trace(null == undefined); trace(null == 0); trace(true == 1);\n"
         "trace('abc' == 'abc'); var o = {}; trace(o == o); trace(o == {});",
         {"true", "false", "true", "false", "true", "true", "true", "false"}},
        {"strict equality",
         6,
         "trace(1 === '1'); trace(null === undefined); trace('a' === 'a'); trace(0 === -0);",
         {"false", "false", "true", "true"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A NaN equals itself in AVM1, by == and === alike.
TEST(EngineOperators, NaNEqualsNaN) {
    const char* const source = "var n = 0 / 0; trace(n == n); trace(n === n); trace(n == 1); trace(n != n);";
    std::vector<Row> rows;
    for (int version = 6; version <= 8; ++version)
        rows.push_back({"NaN == NaN in SWF " + std::to_string(version),
                        version,
                        source,
                        {"true", "true", "false", "false"}});
    rows.push_back(
        {"NaN == NaN in SWF 5", 5, "var n = 0 / 0; trace(n == n); trace(n == 1);", {"true", "false"}});
    scripttable::RunTable(rows, engine::RunInEngine);
}

// Each NaN made is one of its own: it equals its copies (a variable, an element, the global
// NaN read twice) but no NaN made apart from it.
TEST(EngineOperators, NaNEqualsOnlyItsCopies) {
    const char* const source =
        "trace(0 / 0 == 0 / 0); var a = [0 / 0, Number('x')]; trace(a[0] == a[0]); trace(a[0] == a[1]);\n"
        "trace(NaN == NaN); trace(NaN == 0 / 0); var x = 0 / 0; var y = x; trace(x == y); trace(x + 1 == x + "
        "1);";
    const std::vector<std::string> lines = {"false", "true", "false", "true", "false", "true", "false"};
    const std::vector<Row> rows = {
        {"NaNs made apart in SWF 5", 5, source, lines, "Ruffle differs: every NaN equals every other"},
        {"NaNs made apart in SWF 8", 8, source, lines, "Ruffle differs: every NaN equals every other"},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineOperators, ComparisonByVersion) {
    const char* const source =
        "trace('a' < 'b'); trace('10' < '9'); trace(10 < '9'); trace(undefined < 1); trace(2 > 1); trace(0 / "
        "0 < 1);";
    const std::vector<Row> rows = {
        {"comparison in SWF 5", 5, source, {"true", "true", "false", "true", "true", "undefined"}},
        {"comparison in SWF 6", 6, source, {"true", "true", "false", "true", "true", "undefined"}},
        {"comparison in SWF 7", 7, source, {"true", "true", "false", "undefined", "true", "undefined"}},
        {"comparison in SWF 8", 8, source, {"true", "true", "false", "undefined", "true", "undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// Strings compare by their units, but the empty string comes after every other one.
TEST(EngineOperators, EmptyStringComparesLast) {
    const char* const source =
        "trace('' < 'a'); trace('' > 'a'); trace('a' < ''); trace('' < ''); trace('' > '0'); trace('0' <= "
        "'');\n"
        "trace('0' < '0.0'); trace(new String('') > 'x');";
    const std::vector<std::string> lines = {"false", "true", "true", "false", "true", "true", "true", "true"};
    const std::vector<Row> rows = {
        {"the empty string compared in SWF 5", 5, source, lines,
         "Ruffle differs: puts the empty string first"},
        {"the empty string compared in SWF 8", 8, source, lines,
         "Ruffle differs: puts the empty string first"},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineOperators, TypeOfAndInstanceOf) {
    const std::vector<Row> rows = {
        {"typeof names",
         6,
         "trace(typeof 1); trace(typeof 'a'); trace(typeof true); trace(typeof undefined); trace(typeof "
         "null);\n"
         "trace(typeof {}); trace(typeof []); trace(typeof function () {}); trace(typeof _root);",
         {"number", "string", "boolean", "undefined", "null", "object", "object", "function", "movieclip"}},
        {"instanceof on primitives and objects",
         6,
         "function C() {} var made = new C(); trace(made instanceof C); trace(1 instanceof C); trace({} "
         "instanceof C);",
         {"true", "false", "false"}},
        {"castOp gives the object or null",
         7,
         "function C() {} var made = new C();\n"
         "asm {\n push \"C\"\n getVariable\n push \"made\"\n getVariable\n castOp\n push \"made\"\n "
         "getVariable\n"
         " equals2\n trace\n push \"C\"\n getVariable\n push 5\n castOp\n trace\n}",
         {"true", "null"}},
        {"implements makes instanceof true",
         7,
         "interface I { function m(); } class K implements I { function m() { return 1; } }\n"
         "var k = new K(); trace(k instanceof I); trace(k instanceof K);",
         {"true", "true"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineOperators, IntegerOperations) {
    const std::vector<Row> rows = {
        {"32-bit integer operations",
         6,
         "trace(5 & 3); trace(5 | 3); trace(5 ^ 3); trace(-1 >>> 0); trace(-8 >> 1); trace(1 << 31); "
         "trace(4294967296 | 0);\n"
         "trace(2.7 | 0); trace(-2.7 | 0); trace(1 << 33); trace(~5); trace(NaN | 0); trace(-1 >>> 28);",
         {"1", "7", "6", "-1", "-4", "-2147483648", "0", "2", "-2", "2", "-6", "0", "15"},
         "Ruffle differs: >>> gives an unsigned result before version 8"},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineOperators, Flash4Forms) {
    const std::vector<Row> rows = {
        {"Flash 4 comparisons are numeric and give 1 or 0",
         4,
         "trace('a' == 'b'); trace(2 < 10); trace('b' lt 'a'); trace('a' eq 'a'); trace(!1); trace(1 && 0);",
         {"1", "1", "0", "1", "0", "0"}},
        {"Flash 4 strings",
         4,
         "s = 'hello'; trace(length(s)); trace(substring(s, 2, 3)); trace(s add '!'); trace(ord('A')); "
         "trace(chr(66));",
         {"5", "ell", "hello!", "65", "B"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace

namespace {

// Two objects that trace when they are converted.
const char* const kTracedOperands =
    "var a = {valueOf: function () { trace('a'); return 1; }, toString: function () { trace('as'); return "
    "'A'; }};\n"
    "var b = {valueOf: function () { trace('b'); return 2; }, toString: function () { trace('bs'); return "
    "'B'; }};\n";

TEST(EngineOperators, OperandOrderByVersion) {
    const std::string source =
        std::string(kTracedOperands) +
        "trace(a + b); trace(a - b); trace(a * b); trace(a / b); trace(a % b);\n"
        "trace(a < b); trace(a > b); trace(a <= b); trace(a >= b); trace(a == b); trace(a == 1);\n"
        "trace(a & b); trace(a << b); trace('x' + a); trace(a + 'x');";
    // Version 5 compares two objects by their valueOf, the right one first.
    const std::vector<std::string> v5 = {
        "b", "a",     "3", "b",    "a", "-1", "a",     "b", "2", "b",    "a", "0.5", "b",     "a",
        "1", "a",     "b", "true", "b", "a",  "false", "b", "a", "true", "a", "b",   "false", "b",
        "a", "false", "a", "true", "b", "a",  "0",     "b", "a", "4",    "a", "x1",  "a",     "1x"};
    std::vector<std::string> later = v5;
    later.erase(later.begin() + 27, later.begin() + 29);
    std::vector<Row> rows = {{"operand order in SWF 5", 5, source, v5}};
    for (int version = 6; version <= 8; ++version)
        rows.push_back({"operand order in SWF " + std::to_string(version), version, source, later});
    scripttable::RunTable(rows, engine::RunInEngine);
}

// An object whose valueOf gives an object is converted again by its toString where text is
// wanted, and is NaN to arithmetic; one without valueOf is undefined.
TEST(EngineOperators, ValueOfThenToString) {
    const char* const source =
        "var o = {toString: function () { trace('toString'); return 'T'; }};\n"
        "o.valueOf = function () { trace('valueOf'); return this; };\n"
        "trace('x' + o); trace(o + 'x'); trace(o + 1); trace(o < 'U'); trace(o == 'T');\n"
        "var p = {}; p.valueOf = undefined; trace(p + 1); trace(p == undefined); trace(p == null);\n"
        "var q = {}; trace(q == null); trace(q == undefined);";
    // Version 5 asks an object that valueOf gave for its valueOf once more before it compares;
    // undefined is NaN from version 7.
    const std::vector<std::string> head = {"valueOf", "toString", "xT",  "valueOf", "toString", "Tx",
                                           "valueOf", "valueOf",  "NaN", "valueOf", "false"};
    auto lines = [&](bool twice, const char* undefinedPlusOne) {
        std::vector<std::string> out = head;
        out.insert(out.end(), twice ? 2 : 1, "valueOf");
        out.insert(out.end(), {"false", undefinedPlusOne, "true", "true", "false", "false"});
        return out;
    };
    const std::vector<Row> rows = {
        {"valueOf then toString in SWF 5", 5, source, lines(true, "1")},
        {"valueOf then toString in SWF 6", 6, source, lines(false, "1")},
        {"valueOf then toString in SWF 7", 7, source, lines(false, "NaN")},
        {"valueOf then toString in SWF 8", 8, source, lines(false, "NaN")},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// Version 5 takes what valueOf gives for both operands before it compares them: an object
// whose valueOf gives another object stays itself (it is not that other object) and is
// asked once more when the other operand is no object.
TEST(EngineOperators, ObjectEqualityByVersion) {
    const char* const source =
        "var o = {}; var w = {valueOf: function () { trace('w'); return o; }};\n"
        "trace(w == o); trace(o == w); trace(w == w); trace(w == undefined); trace(1 == w);";
    const std::vector<Row> rows = {
        {"objects' equality in SWF 5",
         5,
         source,
         {"w", "false", "w", "false", "w", "w", "true", "w", "w", "false", "w", "w", "false"},
         "Ruffle differs: takes the object valueOf gave and asks no second time"},
        {"objects' equality in SWF 6", 6, source, {"false", "false", "true", "w", "false", "w", "false"}},
        {"objects' equality in SWF 8", 8, source, {"false", "false", "true", "w", "false", "w", "false"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
