// Conversions in the new engine, by version: to number, to string, to boolean, and the
// order of valueOf and toString calls on objects.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

TEST(EngineConversions, UndefinedAndNullByVersion) {
    const char* const source = "var u; trace(u + 1); trace('[' + u + ']'); trace(null + 1); trace(u);";
    const std::vector<Row> rows = {
        {"undefined in SWF 5", 5, source, {"1", "[]", "1", "undefined"}},
        {"undefined in SWF 6", 6, source, {"1", "[]", "1", "undefined"}},
        {"undefined in SWF 7", 7, source, {"NaN", "[undefined]", "NaN", "undefined"}},
        {"undefined in SWF 8", 8, source, {"NaN", "[undefined]", "NaN", "undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineConversions, StringsToNumbers) {
    const char* const source =
        "trace(' 12' * 1); trace('\\t12' * 1); trace('12 ' * 1); trace('0x1A' * 1); trace('1e3' * 1); "
        "trace('abc' * 1); trace('' * 1);\n"
        "trace('-.5' * 1); trace('12px' * 1);";
    const std::vector<Row> rows = {
        {"strings to numbers in SWF 5 (no hexadecimal)",
         5,
         source,
         {"12", "12", "NaN", "NaN", "1000", "NaN", "NaN", "-0.5", "NaN"}},
        {"strings to numbers in SWF 6",
         6,
         source,
         {"12", "12", "NaN", "26", "1000", "NaN", "NaN", "-0.5", "NaN"}},
        {"strings to numbers in SWF 8",
         8,
         source,
         {"12", "12", "NaN", "26", "1000", "NaN", "NaN", "-0.5", "NaN"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineConversions, NumberFormsByVersion) {
    const char* const source =
        "trace('010' * 1); trace('-010' * 1); trace('0x10' * 1); trace('+5' * 1); trace('5.' * 1); "
        "trace('1e' * 1);\n"
        "trace('Infinity' * 1); trace('-0x10' * 1); trace('089' * 1); trace('1E2' * 1);";
    const std::vector<Row> rows = {
        {"number forms in SWF 5", 5, source, {"10", "-10", "NaN", "5", "5", "1", "NaN", "NaN", "89", "100"}},
        {"number forms in SWF 6", 6, source, {"8", "-8", "16", "5", "5", "1", "NaN", "NaN", "89", "100"}},
        {"number forms in SWF 7", 7, source, {"8", "-8", "16", "5", "5", "1", "NaN", "NaN", "89", "100"}},
        {"number forms in SWF 8", 8, source, {"8", "-8", "16", "5", "5", "1", "NaN", "NaN", "89", "100"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A member or variable with no name is neither stored nor read; undefined is such a name
// before version 7.
const char* const kNoKeys =
    "var o = {}; o[undefined] = 'u'; o[null] = 'n'; o[''] = 'e';\n"
    "trace(o[undefined]); trace(o['undefined']); trace(o['']); trace(o[null]);\n"
    "for (var k in o) trace('k=' + k);\n"
    "var t = {}; t[undefined] = 1; t[undefined] += 2; trace(t[undefined]); set('', 5); trace(eval(''));";

// Version 5's arithmetic takes a function as 0; later versions as NaN, as other objects.
TEST(EngineConversions, FunctionsAsNumbers) {
    const char* const source =
        "function f() {} trace(2 + f); trace(f - 2); trace(2 * f); trace(2 / f); trace(null + 2);";
    const std::vector<Row> rows = {
        {"functions as numbers in SWF 5",
         5,
         source,
         {"2", "-2", "0", "Infinity", "2"},
         "Ruffle differs: NaN"},
        {"functions as numbers in SWF 6", 6, source, {"NaN", "NaN", "NaN", "NaN", "2"}},
        {"functions as numbers in SWF 7", 7, source, {"NaN", "NaN", "NaN", "NaN", "NaN"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineConversions, KeysAndTraceText) {
    const char* const source =
        "var o = {}; o[1.5] = 'a'; o[true] = 'b'; o[null] = 'd';\n"
        "for (var k in o) trace(k + '=' + o[k]);\n"
        "trace(null); trace(undefined); trace(true); trace(function () {});";
    const std::vector<Row> rows = {
        {"keys and trace text in SWF 6",
         6,
         source,
         {"null=d", "true=b", "1.5=a", "null", "undefined", "true", "[type Function]"}},
        {"keys and trace text in SWF 7",
         7,
         source,
         {"null=d", "true=b", "1.5=a", "null", "undefined", "true", "[type Function]"}},
        {"undefined, null and empty keys in SWF 5",
         5,
         kNoKeys,
         {"undefined", "undefined", "undefined", "n", "k=null", "undefined", "undefined"}},
        {"undefined, null and empty keys in SWF 6",
         6,
         kNoKeys,
         {"undefined", "undefined", "undefined", "n", "k=null", "undefined", "undefined"}},
        {"undefined, null and empty keys in SWF 7",
         7,
         kNoKeys,
         {"u", "u", "undefined", "n", "k=null", "k=undefined", "3", "undefined"}},
        {"trace in SWF 5",
         5,
         "var u; trace(u); trace(null); trace(true); trace(1.5);",
         {"undefined", "null", "true", "1.5"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineConversions, NumbersToStrings) {
    const std::vector<Row> rows = {
        {"numbers to strings",
         6,
         "trace(0.1 + 0.2); trace(1 / 3); trace(1e15); trace(123456789012345678); trace(1e-7);\n"
         "trace(-0); trace(1 / 0); trace(-1 / 0); trace(0 / 0); trace(2.5e21); trace(100);\n"
         "trace(0.000001); trace(0.00001); trace(123456789012345); trace(1234567890123456); trace(-1.5e-10);",
         {"0.3", "0.333333333333333", "1e+15", "1.23456789012346e+17", "1e-7", "0", "Infinity", "-Infinity",
          "NaN", "2.5e+21", "100", "1e-6", "0.00001", "123456789012345", "1.23456789012346e+15", "-1.5e-10"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineConversions, Booleans) {
    const char* const source =
        "if ('abc') trace('abc true'); else trace('abc false');\n"
        "if ('1') trace('1 true'); else trace('1 false');\n"
        "if ('') trace('empty true'); else trace('empty false');\n"
        "trace(true + 1); trace('' + true);";
    const std::vector<Row> rows = {
        {"strings as booleans in SWF 5", 5, source, {"abc false", "1 true", "empty false", "2", "true"}},
        {"strings as booleans in SWF 6", 6, source, {"abc false", "1 true", "empty false", "2", "true"}},
        {"strings as booleans in SWF 7", 7, source, {"abc true", "1 true", "empty false", "2", "true"}},
        {"strings as booleans in SWF 8", 8, source, {"abc true", "1 true", "empty false", "2", "true"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineConversions, ValueOfAndToString) {
    const std::vector<Row> rows = {
        {"valueOf for numbers, toString for strings",
         6,
         "var o = {valueOf: function () { trace('valueOf'); return 5; }, toString: function () { "
         "trace('toString'); "
         "return 'T'; }};\ntrace(o * 2); trace(o + 1); trace('' + o); trace(String(o));",
         {"valueOf", "10", "valueOf", "6", "valueOf", "5", "toString", "T"}},
        {"an object without methods names its type",
         6,
         "var o = {}; o.__proto__ = null; trace(o); trace(o + 'x');",
         {"[type Object]", "x"}},
        {"an object with only toString",
         6,
         "var o = {}; o.__proto__ = null; o.toString = function () { return 'T'; }; trace(o + 'x'); trace(o "
         "* 1); "
         "trace(o);",
         {"x", "0", "T"}},
        {"a toString that gives no string in SWF 6",
         6,
         "var o = {}; o.toString = function () { return 5; }; trace(o); trace('' + o); trace(String(o));\n"
         "var p = {}; p.toString = function () { return {}; }; trace(p); trace(p + 'x');",
         {"[type Object]", "[type Object]", "[type Object]", "[type Object]", "[type Object]x"}},
        {"a toString that gives no string in SWF 8",
         8,
         "var f = function () {}; f.toString = function () { return true; }; trace(f); trace('' + f);",
         {"[type Function]", "[type Function]"}},
        {"valueOf that gives an object",
         6,
         "var o = {}; o.__proto__ = null; o.valueOf = function () { return o; }; "
         "o.toString = function () { return '7'; }; trace(o + 1); trace(o * 2);",
         {"NaN", "NaN"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineConversions, Flash4) {
    const std::vector<Row> rows = {
        {"Flash 4 numbers and strings",
         4,
         "x = 'abc'; trace(x + 1); y = '7'; trace(y * 2); trace(5 / 0); trace(1 == 1); trace(NaN); trace(u);",
         {"1", "14", "#ERROR#", "1", "undefined", "undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace

namespace {

// Hex with a sign after "0x" from version 6 (wrapping through 32 bits), octal, a point
// without digits; parseFloat and parseInt of the same strings read what they can.
TEST(EngineConversions, EdgeFormsOfNumbers) {
    const char* const source =
        "var c = ['0x-10', '0x+10', '0x10', '-0x10', '0x', '0x-', '0xFFFFFFFF', '0x1FFFFFFFF', '0xg', '.', "
        "'-.',\n"
        "  '-.e5', '.e5', '+.', '-0100z', '010', '-010', '1e', '. 5', '5.', '-5.e1'];\n"
        "var s = ''; for (var i = 0; i < c.length; i++) s += Number(c[i]) + ' '; trace(s);\n"
        "s = ''; for (var i = 0; i < c.length; i++) s += parseFloat(c[i]) + ' '; trace(s);\n"
        "s = ''; for (var i = 0; i < c.length; i++) s += parseInt(c[i]) + ' '; trace(s);";
    const std::string parsed[] = {
        "0 0 0 0 0 0 0 0 0 0 0 0 0 0 -100 10 -10 1 0 5 -50 ",
        "-16 16 16 NaN NaN NaN 4294967295 8589934591 NaN NaN NaN NaN NaN NaN -100 8 -8 1 NaN 5 -5 "};
    const std::vector<std::string> from6 = {"-16 16 16 NaN NaN NaN -1 -1 NaN 0 0 0 0 0 NaN 8 -8 1 NaN 5 -50 ",
                                            parsed[0], parsed[1]};
    const std::vector<Row> rows = {
        {"edge forms of numbers in SWF 5",
         5,
         source,
         {"NaN NaN NaN NaN NaN NaN NaN NaN NaN 0 0 0 0 0 NaN 10 -10 1 NaN 5 -50 ", parsed[0], parsed[1]}},
        {"edge forms of numbers in SWF 6", 6, source, from6},
        {"edge forms of numbers in SWF 8", 8, source, from6},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// Natives convert their arguments in Flash's order: parseInt its radix before its text (and
// not the text when the radix is out of range), Math.random its arguments though it ignores
// them; String() of an object asks its toString only.
TEST(EngineConversions, NativesConvertInOrder) {
    const char* const source =
        "var r = {valueOf: function () { trace('radix'); return 16; }};\n"
        "var t = {toString: function () { trace('text'); return '10'; }};\n"
        "trace(parseInt(t, r)); trace(parseInt(t, 1));\n"
        "trace(Math.random({valueOf: function () { trace('m'); return 1; }}) < 1);\n"
        "trace(String({valueOf: function () { trace('v'); return 1; }, toString: function () { trace('s'); "
        "return 'S'; }}));";
    const std::vector<std::string> lines = {"radix", "text", "16", "NaN", "m", "true", "s", "S"};
    const std::vector<Row> rows = {
        {"natives convert in order in SWF 5", 5, source, lines},
        {"natives convert in order in SWF 7", 7, source, lines},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
