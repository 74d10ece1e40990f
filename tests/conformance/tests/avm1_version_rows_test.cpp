// The language's rules by SWF version where version 5 (and version 4, for the actions it
// has) differs from later movies: conversions, the old operators, #ERROR#, string and
// array methods, the built-ins each version sees. Each row runs in our player and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

const char* const kAStringIsTheNumber =
    "asm { push ' 12', 1; multiply; trace; push '12abc', 1; multiply; trace; push '12.5xyz', 1; multiply; "
    "trace; push '  -3e2abc', 1; multiply; trace; push '1e', 1; multiply; trace; push '1e+2x', 1; multiply; "
    "trace; push '12e-1z', 1; multiply; trace; push '1.2.3', 1; multiply; trace; push '0x10', 1; multiply; "
    "trace; push 'Infinity', 1; multiply; trace; push 'abc12', 1; multiply; trace; push '', 1; multiply; "
    "trace; push '-', 1; multiply; trace; push '+5', 1; multiply; trace; push '1e400', 1; multiply; trace }";

const char* const kArithmeticThatFailsGivesERROR =
    "asm { push 0, 0; divide; trace; push 1, 0; divide; trace; push -1, 0; divide; trace; push 5, 0; modulo; "
    "trace; push 1, 0; divide; push 1; add; trace; push 1, 0; divide; push 'x'; stringAdd; trace }";

const char* const kTheOldComparisonsAndLogic =
    "asm { push 1, 1; equals; trace; push 1, 2; less; trace; push 'a', 'a'; stringEquals; trace; push 'a', "
    "'b'; stringLess; trace; push 1; not; trace; push 1, 0; and; trace; push 'abc', 1; or; trace; push "
    "'abc'; not; trace }";

const char* const kBooleansAre1And0 =
    "asm { push true; trace; push true, 1; add; trace; push false; push 'x'; stringAdd; trace }";

const char* const kTheOldOperatorsCompareStrings =
    "asm { push '10', '9'; less; trace; push 'b', 'a'; less; trace; push '10', '9'; stringLess; trace; push "
    "'1.0', '1'; equals; trace; push '1.0', '1'; stringEquals; trace; push 'a', 'b'; equals; trace; push "
    "'3', '4'; add; trace; push 'a', 1; add; trace }";

const char* const kTheStringActions =
    "asm { push 'hello', 0, 2; stringExtract; trace; push 'hello', 4, 10; stringExtract; trace; push "
    "'hello', -1, 2; stringExtract; trace; push 12345; stringLength; trace; push 1.5; toInteger; trace; push "
    "'3.7'; toInteger; trace; push 'abc'; toInteger; trace; push -3.7; toInteger; trace }";

const char* const kUndefinedInTheOldOperators =
    "asm { push 'u'; getVariable; push 1; add; trace; push 'u'; getVariable; trace; push 'u'; getVariable; "
    "push 'x'; stringAdd; trace; push 'u'; getVariable; push 0; equals; trace; push 'u'; getVariable; not; "
    "trace }";

const char* const kNumbersAsText =
    "asm { push 1, 3; divide; trace; push 1e21; trace; push 0.0000001; trace; push 123456789012345680000; "
    "trace; push -0.0; trace; push -1, 0.0; divide; push ''; stringAdd; trace }";

const char* const kGetPropertyByANameOr =
    "asm { push '', 0; getProperty; trace; push '', '0'; getProperty; trace; push '', 'abc'; getProperty; "
    "trace; push '', 12; getProperty; trace; push '', 1.5; getProperty; trace }";

const char* const kADateIsANumber =
    "var d = new Date(86400000); trace(typeof (d + 1)); trace(('' + d).length > 13); trace(d - 0); trace(d < "
    "d + 1);";

const char* const kCharCodeAtPastTheEnd =
    "trace('abc'.charCodeAt(3)); trace('abc'.charCodeAt(100)); trace(''.charCodeAt(0)); "
    "trace('abc'.charCodeAt(-1)); trace('abc'.charAt(5) == '');";

const char* const kSplitWithoutASeparatorOr =
    "trace('a,b'.split().length); trace('a,b'.split(undefined, 1)); trace('abc'.split('').length); "
    "trace('abc'.split('', 2)); trace('abc'.split('', 0).length); trace('a,b'.split(undefined, 0).length);";

const char* const kSpliceWithUndefinedNullNaN =
    "var a = [0, 1, 2]; trace(typeof a.splice(1, undefined)); trace(typeof a.splice(undefined)); "
    "trace(typeof a.splice(1, -1)); trace(a); trace(a.splice(1, 'x', 'n').length); trace(a); "
    "trace(a.splice(null, 1)); trace(a.splice(1, null).length); trace(a);";

const char* const kTheBuiltInsOfSWF =
    "var o = {}; function f() {} trace(typeof o.hasOwnProperty); trace(typeof o.addProperty); trace(typeof "
    "o.watch); trace(typeof o.unwatch); trace(typeof o.isPrototypeOf); trace(typeof o.isPropertyEnumerable); "
    "trace(typeof Object.registerClass); trace(typeof f.call); trace(typeof [].sortOn); trace(typeof "
    "Array.NUMERIC); trace(typeof _global); trace(typeof Function); trace(typeof Error); trace(typeof "
    "ASSetPropFlags);";

const char* const kMovieClipMethodsByVersion =
    "var m = ['createEmptyMovieClip', 'getDepth', 'createTextField', 'swapDepths', 'attachMovie', "
    "'getBounds', 'beginFill', 'getNextHighestDepth', 'getInstanceAtDepth', 'attachBitmap']; var s = ''; for "
    "(var i = 0; i < m.length; i++) s += typeof _root[m[i]] == 'function' ? '1' : '0'; trace(s);";

const char* const kOctalAndHexStringsFrom =
    "trace('010' * 1); trace(parseInt('010')); trace(parseInt('0x10')); trace('0x10' * 1); "
    "trace(Number('0X1a')); trace(' 0x10' * 1); trace(' 010' * 1); trace('\\t010' * 1); trace('-010' * 1); "
    "trace(' -010' * 1); trace(parseInt(' 010')); trace(parseInt('-010')); trace(parseInt(' -010')); "
    "trace(parseInt(' 0x10')); trace('0x10 ' * 1);";

const char* const kStringsToBooleans =
    "trace(Boolean('abc')); trace(!'abc'); trace(!'0'); trace('abc' ? 1 : 2); trace(Boolean('')); "
    "trace(Boolean('1'));";

const char* const kUndefinedAndNullToNumbers =
    "var u; trace(Number(u)); trace(Number(null)); trace(isNaN(u)); trace(u * 1); trace(null + 1); trace(u "
    "== 0); trace(null == 0);";

TEST(VersionRows, RulesOfTheOlderVersions) {
    const std::vector<Row> rows = {
        {"a string is the number it starts with, else 0 (SWF 4); NaN unless it is all a number (SWF 5), SWF "
         "4",
         4,
         kAStringIsTheNumber,
         {"12", "12", "12.5", "-300", "1", "100", "1.2", "1.23", "0", "0", "0", "0", "0", "5", "Infinity"}},
        {"a string is the number it starts with, else 0 (SWF 4); NaN unless it is all a number (SWF 5), SWF "
         "5",
         5,
         kAStringIsTheNumber,
         {"12", "NaN", "NaN", "NaN", "1", "NaN", "NaN", "NaN", "NaN", "NaN", "NaN", "NaN", "NaN", "5",
          "Infinity"}},
        {"arithmetic that fails gives #ERROR# (SWF 4), NaN and Infinity (SWF 5), SWF 4",
         4,
         kArithmeticThatFailsGivesERROR,
         {"#ERROR#", "#ERROR#", "#ERROR#", "NaN", "1", "#ERROR#x"}},
        {"arithmetic that fails gives #ERROR# (SWF 4), NaN and Infinity (SWF 5), SWF 5",
         5,
         kArithmeticThatFailsGivesERROR,
         {"NaN", "Infinity", "-Infinity", "NaN", "Infinity", "Infinityx"}},
        {"the old comparisons and logic give 1 and 0 (SWF 4), booleans (SWF 5), SWF 4",
         4,
         kTheOldComparisonsAndLogic,
         {"1", "1", "1", "1", "0", "0", "1", "1"}},
        {"the old comparisons and logic give 1 and 0 (SWF 4), booleans (SWF 5), SWF 5",
         5,
         kTheOldComparisonsAndLogic,
         {"true", "true", "true", "true", "false", "false", "true", "true"}},
        {"booleans are 1 and 0 (SWF 4), SWF 4", 4, kBooleansAre1And0, {"1", "2", "0x"}},
        {"booleans are 1 and 0 (SWF 4), SWF 5", 5, kBooleansAre1And0, {"true", "2", "falsex"}},
        {"the old operators compare strings as numbers, SWF 4",
         4,
         kTheOldOperatorsCompareStrings,
         {"0", "0", "1", "1", "0", "1", "7", "1"}},
        {"the old operators compare strings as numbers, SWF 5",
         5,
         kTheOldOperatorsCompareStrings,
         {"false", "false", "true", "true", "false", "false", "7", "NaN"}},
        {"the string actions, SWF 4", 4, kTheStringActions, {"he", "lo", "he", "5", "1", "3", "0", "-3"}},
        {"the string actions, SWF 5", 5, kTheStringActions, {"he", "lo", "he", "5", "1", "3", "0", "-3"}},
        {"variables by path and name in any case, SWF 4",
         4,
         "asm { push '/:v', 5; setVariable; push '/:v'; getVariable; trace; push '_level0:v'; getVariable; "
         "trace; push 'V'; getVariable; trace; push 'w', 6; setVariable; push '/:W'; getVariable; trace; "
         "push 'nothing'; getVariable; trace; push 'nothing'; getVariable; push 'x'; stringAdd; trace }",
         {"5", "5", "5", "6", "undefined", "x"}},
        {"undefined in the old operators, SWF 4",
         4,
         kUndefinedInTheOldOperators,
         {"1", "undefined", "x", "1", "1"}},
        {"undefined in the old operators, SWF 5",
         5,
         kUndefinedInTheOldOperators,
         {"1", "undefined", "x", "true", "true"}},
        {"undefined in the old operators, SWF 7",
         7,
         kUndefinedInTheOldOperators,
         {"NaN", "undefined", "undefinedx", "false", "true"}},
        {"numbers as text, SWF 4",
         4,
         kNumbersAsText,
         {"0.333333333333333", "1e+21", "1e-7", "1.23456789012346e+20", "0", "#ERROR#"}},
        {"numbers as text, SWF 5",
         5,
         kNumbersAsText,
         {"0.333333333333333", "1e+21", "1e-7", "1.23456789012346e+20", "0", "-Infinity"}},
        {"getProperty by a name or a number, SWF 4", 4, kGetPropertyByANameOr, {"0", "0", "0", "1", "0"}},
        {"getProperty by a name or a number, SWF 5",
         5,
         kGetPropertyByANameOr,
         {"0", "0", "undefined", "1", "0"}},
        {"a Date is a number to + before SWF 6, SWF 5",
         5,
         kADateIsANumber,
         {"number", "false", "86400000", "true"}},
        {"a Date is a number to + before SWF 6, SWF 6",
         6,
         kADateIsANumber,
         {"string", "true", "86400000", "undefined"}},
        {"charCodeAt past the end, SWF 5", 5, kCharCodeAtPastTheEnd, {"0", "0", "0", "NaN", "true"}},
        {"charCodeAt past the end, SWF 6", 6, kCharCodeAtPastTheEnd, {"NaN", "NaN", "NaN", "NaN", "true"}},
        {"split without a separator or with an empty one, SWF 5",
         5,
         kSplitWithoutASeparatorOr,
         {"2", "a", "1", "abc", "1", "0"}},
        {"split without a separator or with an empty one, SWF 6",
         6,
         kSplitWithoutASeparatorOr,
         {"1", "a,b", "3", "a,b", "0", "1"}},
        {"splice with undefined, null, NaN and negative counts, SWF 5",
         5,
         kSpliceWithUndefinedNullNaN,
         {"undefined", "undefined", "undefined", "0,1,2", "0", "0,n,1,2", "0", "0", "n,1,2"}},
        {"splice with undefined, null, NaN and negative counts, SWF 7",
         7,
         kSpliceWithUndefinedNullNaN,
         {"undefined", "undefined", "undefined", "0,1,2", "0", "0,n,1,2", "0", "0", "n,1,2"}},
        {"the built-ins of SWF 6, SWF 5",
         5,
         kTheBuiltInsOfSWF,
         {"undefined", "undefined", "undefined", "undefined", "undefined", "undefined", "function",
          "undefined", "function", "number", "undefined", "undefined", "function", "function"},
         "Ruffle differs: gives SWF 5 call, which Flash's recordings do not"},
        {"the built-ins of SWF 6, SWF 6",
         6,
         kTheBuiltInsOfSWF,
         {"function", "function", "function", "function", "function", "function", "function", "function",
          "function", "number", "object", "function", "function", "function"}},
        {"MovieClip methods by version, SWF 5", 5, kMovieClipMethodsByVersion, {"0011110000"}},
        {"MovieClip methods by version, SWF 6", 6, kMovieClipMethodsByVersion, {"1111111000"}},
        {"MovieClip methods by version, SWF 7", 7, kMovieClipMethodsByVersion, {"1111111110"}},
        {"MovieClip methods by version, SWF 8", 8, kMovieClipMethodsByVersion, {"1111111111"}},
        {"holes and undefined join as empty text, SWF 5",
         5,
         "var a = [1]; a[3] = 2; trace(a); trace([1, undefined, null].join('-')); trace(new Array(2)); "
         "trace(a[1]);",
         {"1,,,2", "1--null", ",", "undefined"}},
        {"undefined sorts as empty text, SWF 5",
         5,
         "trace(['b', undefined, 'a'].sort()); var a = [{x: 'b'}, {y: 1}, {x: 'a'}]; a.sortOn('x'); "
         "trace(a[0].x + '|' + a[1].x + '|' + a[2].x);",
         {",a,b", "|a|b"}},
        {"names in any case, SWF 5",
         5,
         "var Abc = 1; trace(abc); var o = {Key: 2}; trace(o.KEY); function F() {} trace(typeof f); o.KEY = "
         "3; trace(o.Key);",
         {"1", "2", "function", "3"}},
        {"octal and hex strings from SWF 6, not after white space, SWF 5",
         5,
         kOctalAndHexStringsFrom,
         {"10", "8", "16", "NaN", "NaN", "NaN", "10", "10", "-10", "-10", "10", "-8", "-10", "0", "NaN"}},
        {"octal and hex strings from SWF 6, not after white space, SWF 6",
         6,
         kOctalAndHexStringsFrom,
         {"8", "8", "16", "16", "26", "NaN", "10", "10", "-8", "-10", "10", "-8", "-10", "0", "NaN"}},
        {"strings to booleans, SWF 5",
         5,
         kStringsToBooleans,
         {"false", "true", "true", "2", "false", "true"}},
        {"strings to booleans, SWF 7",
         7,
         kStringsToBooleans,
         {"true", "false", "false", "1", "false", "true"}},
        {"undefined and null to numbers, SWF 5",
         5,
         kUndefinedAndNullToNumbers,
         {"0", "0", "false", "0", "1", "false", "false"}},
        {"undefined and null to numbers, SWF 7",
         7,
         kUndefinedAndNullToNumbers,
         {"NaN", "NaN", "true", "NaN", "NaN", "false", "false"}},
        {"typeof, SWF 5",
         5,
         "function f() {} trace(typeof _root); trace(typeof null); trace(typeof f); trace(typeof undefined); "
         "trace(typeof 'a'); trace(typeof new String('a')); trace(typeof Math);",
         {"movieclip", "null", "function", "undefined", "string", "object", "object"}},
        {"arguments, __resolve, delete and for..in, SWF 5",
         5,
         "function f() { trace(typeof arguments); trace(arguments.length); trace(typeof arguments.callee); "
         "trace(typeof arguments.caller); } f(1, 2); var o = {a: 1, b: 2}; o.__resolve = function(n) { "
         "return 'r:' + n; }; trace(o.zz); trace(delete o.a); trace(delete o.zz); var s = ''; for (var k in "
         "o) s += k + ','; trace(s); x = 1; trace(delete x); trace(typeof x);",
         {"object", "2", "function", "null", "r:zz", "true", "false", "__resolve,b,", "true", "undefined"}},
    };
    scripttable::RunTable(rows);
}

// Property setters, setProperty and Math convert through valueOf in the arguments' order
// (_name through toString; max and pow read two arguments, abs reads a second it ignores);
// String() of an object asks its toString.
TEST(Avm1VersionRows, NativesConvertThroughValueOf) {
    const char* const source =
        "function v(name, n) { return {valueOf: function () { trace(name); return n; }, toString: function "
        "() "
        "{ trace(name + 's'); return String(n); }}; }\n"
        "this.createEmptyMovieClip('mc', 1);\n"
        "mc._x = v('x', 10); trace(mc._x); setProperty(mc, _y, v('y', 20)); trace(mc._y); mc._alpha = "
        "v('al', "
        "50); trace(mc._alpha);\n"
        "mc._xscale = v('xs', 200); trace(mc._xscale); mc._rotation = v('r', 45); trace(mc._rotation); "
        "mc._visible = v('vis', 0); trace(mc._visible);\n"
        "trace(Math.max(v('a', 1), v('b', 2), v('c', 3))); trace(Math.pow(v('p', 2), v('q', 3))); "
        "trace(Math.abs(v('abs', -1), v('extra', 1)));\n"
        "trace(Math.atan2(v('ay', 1), v('ax', 1)) > 0); trace(Math.floor(v('f', 1.5))); trace(String(v('st', "
        "5)));\n"
        "mc._name = v('nm', 7); trace(mc._name); trace(_root['7']._name);";
    const std::vector<std::string> lines = {"x", "10", "y",   "20",    "al",  "50",        "xs", "200",
                                            "r", "45", "vis", "false", "a",   "b",         "2",  "p",
                                            "q", "8",  "abs", "extra", "1",   "ay",        "ax", "true",
                                            "f", "1",  "sts", "5",     "nms", "undefined", "7"};
    const std::vector<Row> rows = {
        {"natives convert through valueOf in SWF 6", 6, source, lines},
        {"natives convert through valueOf in SWF 8", 8, source, lines},
    };
    scripttable::RunTable(rows);
}

// A BitmapData of a size Flash refuses is no object: new gives undefined.
TEST(Avm1VersionRows, BitmapDataOfNoSize) {
    const std::vector<Row> rows = {
        {"new BitmapData without a size",
         8,
         "var B = flash.display.BitmapData; trace(typeof new B()); trace(typeof new B(10)); trace(typeof new "
         "B(0, 5));\n"
         "trace(typeof new B(1, 1)); trace(new B(2881, 1).width);",
         {"undefined", "undefined", "undefined", "object", "undefined"}},
    };
    scripttable::RunTable(rows);
}

// A clip's width and height read back in whole twips, as Flash keeps its box.
TEST(Avm1VersionRows, SizesReadBackInTwips) {
    const char* const source =
        "this.createEmptyMovieClip('mc', 1); mc._x = 104.229866378361; trace(mc._x); mc._y = -3.33333; "
        "trace(mc._y);\n"
        "mc.beginFill(0); mc.moveTo(0, 0); mc.lineTo(10.123, 0); mc.lineTo(10.123, 7); mc.endFill(); "
        "trace(mc._width + ' ' + mc._height);\n"
        "mc._xscale = 33.3333; trace(mc._width); mc._width = 12.3456; trace(mc._width);";
    const std::vector<std::string> lines = {"104.2", "-3.3", "10.1 7", "3.35", "12.35"};
    const std::vector<Row> rows = {
        {"sizes read back in twips in SWF 6", 6, source, lines},
        {"sizes read back in twips in SWF 8", 8, source, lines},
    };
    scripttable::RunTable(rows);
}

// The 32-bit integer operators wrap through 32 bits in every version; >>> keeps its result
// as a signed integer (seen only for a shift by 0).
TEST(Avm1VersionRows, IntegerOperatorsByVersion) {
    const char* const source =
        "trace(-1 >>> 0); trace(3000000000 >>> 0); trace(-1 >>> 1); trace(4294967296 | 0); trace(2147483648 "
        "| "
        "0);\n"
        "trace(1e10 | 0); trace(1e20 & -1); trace(-3000000000 >>> 0); trace(3000000000 >> 0); trace(1 << "
        "32); "
        "trace(~4294967295); trace(Infinity | 0);";
    const std::vector<std::string> lines = {"-1",          "-1294967296", "2147483647", "0",
                                            "-2147483648", "1410065408",  "1661992960", "1294967296",
                                            "-1294967296", "1",           "0",          "0"};
    std::vector<Row> rows;
    for (int version = 5; version <= 8; ++version)
        rows.push_back({"integer operators in SWF " + std::to_string(version), version, source, lines,
                        version >= 8 ? "" : "Ruffle differs: >>> gives an unsigned result before version 8"});
    scripttable::RunTable(rows);
}

// Comparisons of strings and numbers: SWF 4 compares numbers only (a string is the number
// it starts with), later versions compare two strings by their text.
TEST(Avm1VersionRows, StringsAndNumbersCompareByVersion) {
    const char* const source =
        "trace('10' < '9'); trace('10' < 9); trace(10 < '9'); trace('a' < 1); trace('abc' == 0); trace('1.0' "
        "== 1);\n"
        "trace(' 1' == 1); trace('' == 0); trace('b' > 'a'); trace('3' + 4); trace('12abc' * 1); trace(7 / "
        "0);\n"
        "trace(0 / 0 == 0); trace('3' - '1');";
    std::vector<Row> rows = {
        {"strings and numbers compare in SWF 4",
         4,
         source,
         {"0", "0", "0", "1", "1", "1", "1", "1", "0", "7", "12", "#ERROR#", "1", "2"}},
    };
    for (int version = 5; version <= 8; ++version)
        rows.push_back({"strings and numbers compare in SWF " + std::to_string(version),
                        version,
                        source,
                        {"true", "false", "false", "undefined", "false", "true", "true", "false", "true",
                         "34", "NaN", "Infinity", "false", "2"}});
    scripttable::RunTable(rows);
}

// A property hidden from a version by its ASSetPropFlags bits is neither owned nor listed
// by for..in, and stays read-only when flagged so: a set does not show it then.
TEST(Avm1VersionRows, HiddenPropertiesByVersion) {
    const char* const common =
        "var r = {p: 1}; ASSetPropFlags(r, 'p', 0x2000 | 4, 0); r.p = 9; trace('r ' + r.p);\n"
        "var s = ''; var g = {a: 1, b: 2, c: 3}; ASSetPropFlags(g, 'b', 0x2000, 0); for (var k in g) s += k; "
        "trace(s);\n"
        "var t = ''; var h = {a: 1, b: 2}; ASSetPropFlags(h, 'b', 0x2000 | 1, 0); for (var k in h) t += k; "
        "trace(t);\n"
        "var u = {p: 1}; ASSetPropFlags(u, 'p', 0x2000, 0); u.p = 3; trace(u.p);\n";
    const std::string owned =
        std::string(common) +
        "var v = {p: 1}; ASSetPropFlags(v, 'p', 0x2000, 0); trace(v.hasOwnProperty('p') + ' ' + "
        "v.isPropertyEnumerable('p'));";
    // Flash's recordings: bit 0x2000 hides a property from reads below version 9, but for..in
    // of versions 5 to 8 lists it and it stays the object's own.
    const char* const ruffle = "Ruffle differs: lets the read-only property be set";
    std::vector<Row> rows = {{"hidden properties in SWF 5", 5, common, {"r ", "abc", "a", "3"}, ruffle}};
    for (int version = 6; version <= 8; ++version)
        rows.push_back({"hidden properties in SWF " + std::to_string(version),
                        version,
                        owned,
                        {version >= 7 ? "r undefined" : "r ", "abc", "a", "3", "true false"},
                        ruffle});
    scripttable::RunTable(rows);
}

// A function called by name through with runs with the with object that holds it as this
// (the nearest one; a function found on the timeline keeps the timeline).
TEST(Avm1VersionRows, CallsThroughWith) {
    const char* const source =
        "var o = {n: 'o'}; o.f = function () { return this.n; }; var n = 'root';\n"
        "function g() { return this.n; }\n"
        "with (o) { trace(f()); trace(g()); }\n"
        "var p = {n: 'p'}; p.__proto__ = o; with (p) { trace(f()); }\n"
        "var c = {n: 'c'}; c.h = function () { return this.n; };\n"
        "with (c) { trace(h()); trace(g()); }\n"
        "with (o) { with (c) { trace(f()); } }";
    std::vector<Row> rows;
    for (int version = 5; version <= 8; ++version)
        rows.push_back({"calls through with in SWF " + std::to_string(version),
                        version,
                        source,
                        {"o", "root", "p", "c", "root", "o"}});
    scripttable::RunTable(rows);
}

// A setter that sets its own property runs again inside itself; a watched accessor hears
// the watcher first; __resolve is found through prototypes.
TEST(Avm1VersionRows, AccessorsWatchersAndResolveByVersion) {
    const char* const source =
        "var o = {}; var depth = 0;\n"
        "o.addProperty('p', function () { return this._p; }, function (v) { depth++; trace('set ' + v + ' ' "
        "+ "
        "depth); if (depth < 3) this.p = v + 1; this._p = v; depth--; });\n"
        "o.p = 1; trace(o.p);\n"
        "var w = {}; w.addProperty('q', function () { trace('get q'); return this._q; }, function (v) { "
        "trace('set q ' + v); this._q = v; });\n"
        "w.watch('q', function (n, ov, nv) { trace('watch ' + n + ' ' + ov + ' ' + nv); return nv * 10; });\n"
        "w.q = 2; trace(w.q); w.unwatch('q'); w.q = 3; trace(w.q);\n"
        "function C() {} C.prototype.__resolve = function (n) { return 'C ' + n; }; var ci = new C(); "
        "trace(ci.bar);\n"
        "var e = {}; e.__proto__ = ci; trace(e.baz); trace(e.hasOwnProperty('__resolve'));\n"
        "var cnt = 0; var s = {}; s.addProperty('z', function () { return this._z; }, function (v) { cnt++; "
        "this.z = v + 1; this._z = v; }); s.z = 1; trace(cnt + ' ' + s.z);";
    const char* const kWatchNote = "Ruffle differs: unwatch removes the watch of an accessor pair";
    auto lines = [](const char* oldValue) {
        // unwatch leaves the watch of an accessor pair in place, as Flash's recordings show.
        return std::vector<std::string>{
            "set 1 1",      "set 2 2",  "set 3 3", "1",  oldValue, "set q 20", "get q", "20",
            "watch q 20 3", "set q 30", "get q",   "30", "C bar",  "C baz",    "false", "65 1"};
    };
    const std::vector<Row> rows = {
        {"accessors, watchers and __resolve in SWF 6", 6, source, lines("watch q  2"), kWatchNote},
        {"accessors, watchers and __resolve in SWF 7", 7, source, lines("watch q undefined 2"), kWatchNote},
        {"accessors, watchers and __resolve in SWF 8", 8, source, lines("watch q undefined 2"), kWatchNote},
    };
    scripttable::RunTable(rows);
}

// Drawing coordinates are stored as whole twips cut toward zero, and so are a curve's
// bounds; createTextField takes whole pixels.
TEST(Avm1VersionRows, DrawingAndTextFieldPlacesByVersion) {
    const char* const source =
        "this.createEmptyMovieClip('m', 1); m.lineStyle(1); m.moveTo(0.123, 0.456); m.lineTo(100.229866, "
        "50.777);\n"
        "trace(m._width + ' ' + m._height); var b = m.getBounds(m); trace(b.xMin + ' ' + b.yMin + ' ' + "
        "b.xMax "
        "+ ' ' + b.yMax);\n"
        "this.createEmptyMovieClip('k', 2); k.lineStyle(0); k.moveTo(-0.123, -0.456); k.lineTo(-10.229, "
        "-20.777);\n"
        "b = k.getBounds(k); trace(b.xMin + ' ' + b.yMin + ' ' + b.xMax + ' ' + b.yMax);\n"
        "this.createEmptyMovieClip('n', 3); n.beginFill(0); n.moveTo(0.07, 0.07); n.lineTo(10.04, 0.07); "
        "n.curveTo(10.09, 5.08, 5.03, 10.09); n.endFill();\n"
        "b = n.getBounds(n); trace(b.xMin + ' ' + b.yMin + ' ' + b.xMax + ' ' + b.yMax); trace(n._width + ' "
        "' + "
        "n._height);\n"
        "this.createTextField('t1', 4, 10.5, 20.27, 100.333, 22.77); trace(t1._x + ' ' + t1._y + ' ' + "
        "t1._width + ' ' + t1._height);\n"
        "this.createTextField('t2', 5, -10.7, -3.2, 0.9, 1.5); trace(t2._x + ' ' + t2._y + ' ' + t2._width + "
        "' ' "
        "+ t2._height);";
    const std::vector<std::string> lines = {"101.1 51.3",
                                            "-0.4 -0.05 100.7 51.25",
                                            "-10.2 -20.75 -0.1 -0.45",
                                            "0.05 0.05 10 10.05",
                                            "9.95 10",
                                            "10 20 100 22",
                                            "-10 -3 0 1"};
    std::vector<Row> rows;
    for (int version : {6, 7, 8}) {
        // Before SWF 8 a drawn line counts in the bounds with its whole width (Flash's recordings).
        std::vector<std::string> expected = lines;
        std::string note;
        if (version < 8) {
            expected[0] = "102.1 52.3";
            expected[1] = "-0.9 -0.55 101.2 51.75";
            note = "Ruffle differs: counts half the line's width in every version";
        }
        rows.push_back({"drawing and text field places in SWF " + std::to_string(version), version, source,
                        expected, note});
    }
    scripttable::RunTable(rows);
}

// Flash 4 had no parseInt: int() and arithmetic read a signed string as the number it
// starts with, the sign before the digits and no octal after it.
TEST(Avm1VersionRows, SignedStringsInFlash4) {
    const char* const source =
        "c = '-0100z'; trace(int(c)); trace(c * 1); trace(int(' -010')); trace('-010' * 1); trace('+010' * "
        "1);\n"
        "trace('-0x10' * 1); trace('--1' * 1); trace('-' * 1); trace(int('-.5e1z')); trace('-2.7' * 1); "
        "trace(int('-2.7'));";
    // int() of numbers past 32 bits wraps through 32 bits, as the integer operators do.
    const char* const large =
        "trace(int(3000000000)); trace(int(-3000000000)); trace(int(4294967296)); trace(int(1e20)); "
        "trace(int(2147483647.9)); trace(int('4294967295'));";
    const std::vector<std::string> wrapped = {"-1294967296", "1294967296", "0",
                                              "1661992960",  "2147483647", "-1"};
    const std::vector<Row> rows = {
        {"signed strings to numbers in SWF 4",
         4,
         source,
         {"-100", "-100", "-10", "-10", "10", "0", "0", "0", "-5", "-2.7", "-2"}},
        {"int of large numbers in SWF 4", 4, large, wrapped},
        {"int of large numbers in SWF 5", 5, large, wrapped},
    };
    scripttable::RunTable(rows);
}

// getProperty and setProperty of an index that names no property: fractions are cut to the
// index below; past the last one (21, _ymouse), below 0 or not a number there is no property.
TEST(Avm1VersionRows, InvalidPropertyIndices) {
    const char* const source =
        "asm { push '', 0, 5; setProperty; push '', 1, 7; setProperty;\n"
        " push '', 0.9; getProperty; trace; push '', 1.5; getProperty; trace; push '', -0.5; getProperty; "
        "trace;\n"
        " push '', 22; getProperty; trace; push '', 23; getProperty; trace; push '', 100; getProperty; "
        "trace;\n"
        " push '', -1; getProperty; trace; push '', 4294967296; getProperty; trace; push '', 4294967297; "
        "getProperty; trace;\n"
        " push '', 'x'; getProperty; trace; push '', '1'; getProperty; trace; push '', ''; getProperty; "
        "trace;\n"
        " push '', 22, 99; setProperty; push '', -1, 99; setProperty; push '', 'x', 99; setProperty;\n"
        " push '', 0; getProperty; trace; push '', 1; getProperty; trace; push '', 22; getProperty; trace }";
    // A string that is no number is index 0 in version 4 and none from version 5.
    auto lines = [](bool flash4) {
        const char* u = "undefined";
        return std::vector<std::string>{
            "5", "7", "5", u, u, u, u, u, u, flash4 ? "5" : u, "7", flash4 ? "5" : u, flash4 ? "99" : "5",
            "7", u};
    };
    const std::vector<Row> rows = {
        {"invalid property indices in SWF 4", 4, source, lines(true)},
        {"invalid property indices in SWF 5", 5, source, lines(false)},
        {"invalid property indices in SWF 6", 6, source, lines(false)},
    };
    scripttable::RunTable(rows);
}

}  // namespace
