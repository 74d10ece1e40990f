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

// NaN equals itself in AVM1, by == and === alike.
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
         {"1", "7", "6", "4294967295", "-4", "-2147483648", "0", "2", "-2", "2", "-6", "0", "15"}},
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
