// The global functions in the new engine: escape and unescape by version, parseInt,
// parseFloat, isNaN, isFinite, ASSetPropFlags, ASnative and its kin, NaN and Infinity,
// setInterval's ids, System.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

TEST(EngineGlobalFunctions, EscapeAndUnescape) {
    const std::vector<Row> rows = {
        {"escape leaves letters and digits",
         6,
         "trace(escape(\" !\\\"#$%&'()*+,-./09:;<=>?@AZ[\\\\]^_`az{|}~\")); "
         "trace(escape('\\u0001\\u007f'));\n"
         "trace(escape()); trace(escape(null)); trace(escape(1.5));",
         {"%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2D%2E%2F09%3A%3B%3C%3D%3E%3F%40AZ%5B%5C%5D%5E%5F%60az%7B%"
          "7C%7D%7E",
          "%01%7F", "undefined", "null", "1%2E5"}},
        {"UTF-8 from version 6",
         6,
         "trace(escape('\\u00e9\\u20ac\\u4e2d')); trace(unescape('%C3%A9%E2%82%AC')); "
         "trace(unescape('%e9x'));",
         {"%C3%A9%E2%82%AC%E4%B8%AD", "\xc3\xa9\xe2\x82\xac", "\xef\xbf\xbdx"}},
        {"the code page before version 6",
         5,
         "var s = String.fromCharCode(233, 128, 159); trace(escape(s)); trace(unescape('%E9%80%9F') == s);\n"
         "trace(chr(147).charCodeAt(0)); trace(ord(chr(147)));",
         {"%E9%80%9F", "true", "147", "147"},
         "Ruffle differs: escapes UTF-8 in every version"},
        {"unescape: plus, malformed escapes, what follows a percent sign",
         7,
         "trace(unescape('%41%42%4a%4A%7e+%20%')); trace('[' + unescape('%zz%4') + ']');\n"
         "trace('[' + unescape('%4z') + ']'); trace('[' + unescape('%z4') + ']'); "
         "trace('[' + unescape('%%41') + ']');\n"
         "trace('[' + unescape('%g0ab') + ']'); trace(unescape('a%00b').length); trace(unescape());",
         {"ABJJ~  ", "[z]", "[]", "[4]", "[A]", "[0ab]", "3", "undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineGlobalFunctions, ParseIntAndParseFloat) {
    const std::vector<Row> rows = {
        {"parseInt without a radix",
         7,
         "var c = ['12', '  12abc', '-12', '+12', '012', '08', '0x1A', '0X1a', '-0x10', ' 0x', '0x', '', "
         "'abc',\n"
         "  '1e3', '1.9', '\\t\\n\\r 5', '- 5', '00x10', '-012', '0x-10', '0x 10', '0xFFFFFFFFF', "
         "'123456789012345678901234567890'];\n"
         "var s = ''; for (var i = 0; i < c.length; i++) s += parseInt(c[i]) + ' '; trace(s);\n"
         "trace(parseInt()); trace(parseInt(undefined)); trace(parseInt(12.7)); trace(parseInt(-0.5));",
         {"12 12 -12 12 10 8 26 26 NaN 0 NaN NaN NaN 1 1 5 NaN 0 -10 -16 16 68719476735 "
          "1.23456789012346e+29 ",
          "undefined", "NaN", "12", "0"}},
        {"parseInt with a radix",
         7,
         "trace(parseInt('11', 2) + ' ' + parseInt('z', 36) + ' ' + parseInt('12', 1) + ' ' + parseInt('12', "
         "37) "
         "+ ' ' + parseInt('12', 0));\n"
         "trace(parseInt('0x1A', 16) + ' ' + parseInt('0x1A', 10) + ' ' + parseInt('012', 8) + ' ' + "
         "parseInt('12', '16') + ' ' + parseInt('12', 16.9));\n"
         "trace(parseInt('12', undefined) + ' ' + parseInt('ff', -16) + ' ' + parseInt('-0x10', 16) + ' ' + "
         "parseInt('0x10', 36) + ' ' + parseInt(' 0x10', 16));",
         {"3 35 NaN NaN NaN", "26 1 10 18 18", "NaN NaN NaN 36 0"}},
        {"parseFloat",
         7,
         "var c = ['1.5', '  1.5x', '.5', '-.5e-1', '1e', '1e+', '1E-2', 'Infinity', '-Infinity', '0x10', "
         "'', "
         "'abc', '+3',\n"
         "  '1.2.3', '5e400', '1e-400', '--1', '007', '1,5', '.', 'e5', '1.2e3.4', '..5', '\\u000b5'];\n"
         "var s = ''; for (var i = 0; i < c.length; i++) s += parseFloat(c[i]) + ' '; trace(s);\n"
         "trace(parseFloat()); trace(parseFloat(Infinity)); trace(parseFloat(12)); trace(parseFloat(true));",
         {"1.5 1.5 0.5 -0.05 1 1 0.01 NaN NaN 0 NaN NaN 3 1.23 Infinity 0 NaN 7 1 0 NaN 1200 0.5 NaN ",
          "undefined", "NaN", "12", "NaN"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineGlobalFunctions, IsNaNAndIsFinite) {
    const char* const source =
        "trace(isNaN() + ' ' + isNaN('x') + ' ' + isNaN('5') + ' ' + isNaN(undefined) + ' ' + isNaN(null) + "
        "' ' "
        "+ isNaN(true) + ' ' + isNaN('') + ' ' + isNaN({}));\n"
        "trace(isFinite() + ' ' + isFinite('5') + ' ' + isFinite(Infinity) + ' ' + isFinite(NaN) + ' ' + "
        "isFinite(null) + ' ' + isFinite('1e400'));";
    const std::vector<Row> rows = {
        {"undefined and null are 0 before version 7",
         6,
         source,
         {"true true false false false false true true", "false true false false true false"}},
        {"and NaN from version 7",
         7,
         source,
         {"true true false true true false true true", "false true false false false false"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineGlobalFunctions, ASSetPropFlags) {
    const std::vector<Row> rows = {
        {"hidden, protected, read-only; names as a list, an array or null",
         7,
         "var o = {a: 1, b: 2, c: 3}; ASSetPropFlags(o, 'a', 1); for (var k in o) if (k == 'a') trace('a "
         "listed');\n"
         "trace(o.isPropertyEnumerable('a')); ASSetPropFlags(o, null, 0, 1); "
         "trace(o.isPropertyEnumerable('a'));\n"
         "ASSetPropFlags(o, ['b', 'c'], 4); o.b = 20; o.c = 30; o.a = 10; trace(o.a + ' ' + o.b + ' ' + "
         "o.c);\n"
         "ASSetPropFlags(o, 'b,c', 0, 4); o.b = 21; trace(o.b);\n"
         "ASSetPropFlags(o, 'a', 2); delete o.a; trace(o.a); ASSetPropFlags(o, 'a', 0, 7); delete o.a; "
         "trace(o.a);\n"
         "var p = {x: 1, y: 2}; ASSetPropFlags(p, 'x, y', 1); trace(p.isPropertyEnumerable('x') + ' ' + "
         "p.isPropertyEnumerable('y'));\n"
         "var u = {a: 1}; ASSetPropFlags(u, 'a'); trace(u.isPropertyEnumerable('a')); ASSetPropFlags(u, 'a', "
         "'1');\n"
         "trace(u.isPropertyEnumerable('a')); trace(ASSetPropFlags(u, 'a', 0, 1));",
         {"false", "true", "10 2 3", "21", "10", "undefined", "false true", "true", "false", "undefined"}},
        {"an array's length (and __proto__) listed once unhidden; length stays permanent",
         7,
         "var a = [1]; var n = 0; for (var k in a) ++n; trace(n); ASSetPropFlags(a, null, 0, 1); n = 0; "
         "for (var k in a) ++n; trace(n);\n"
         "ASSetPropFlags(a, 'length', 1); n = 0; for (var k in a) ++n; trace(n); delete a.length; "
         "trace(a.length); trace(a.hasOwnProperty('length'));",
         {"1", "3", "2", "1", "true"}},
        {"clearing a version bit shows a built-in to an older movie",
         5,
         "ASSetPropFlags(Object.prototype, 'hasOwnProperty', 0, 128); var o = {a: 1}; "
         "trace(o.hasOwnProperty('a'));\n"
         "trace(typeof Object.prototype.watch); ASSetPropFlags(Object.prototype, null, 0, 128); "
         "trace(typeof Object.prototype.watch);",
         {"true", "undefined", "function"}},
    };
    const char* const versions =
        "var q = {v6: 1, v7: 2, v8: 3, v9: 4, w: 6, n6: 7, v10: 8};\n"
        "ASSetPropFlags(q, 'v6', 128); ASSetPropFlags(q, 'v7', 1024); ASSetPropFlags(q, 'v8', 4096); "
        "ASSetPropFlags(q, 'v9', 8192);\n"
        "ASSetPropFlags(q, 'w', 512); ASSetPropFlags(q, 'n6', 256); ASSetPropFlags(q, 'v10', 16384);\n"
        "trace(q.v6 + ' ' + q.v7 + ' ' + q.v8 + ' ' + q.v9 + ' ' + q.w + ' ' + q.n6 + ' ' + q.v10);\n"
        "ASSetPropFlags(q, null, 0, 65535);\n"
        "trace(q.v6 + ' ' + q.v7 + ' ' + q.v8 + ' ' + q.v9 + ' ' + q.w + ' ' + q.n6 + ' ' + q.v10);";
    const std::vector<Row> byVersion = {
        {"the version bits in version 5", 5, versions, {"    6 7 ", "1 2 3 4 6 7 8"}},
        {"the version bits in version 6", 6, versions, {"1    6  ", "1 2 3 4 6 7 8"}},
        {"the version bits in version 7",
         7,
         versions,
         {"1 2 undefined undefined 6 7 undefined", "1 2 3 4 6 7 8"}},
        {"the version bits in version 8", 8, versions, {"1 2 3 undefined 6 7 undefined", "1 2 3 4 6 7 8"}},
        {"the version bits in version 9", 9, versions, {"1 2 3 4 6 7 undefined", "1 2 3 4 6 7 8"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
    scripttable::RunTable(byVersion, engine::RunInEngine);
}

TEST(EngineGlobalFunctions, ASnativeAndItsKin) {
    const std::vector<Row> rows = {
        {"the global functions and Object's methods by number",
         8,
         "trace(ASnative(100, 0)('a b')); trace(ASnative(100, 1)('%41')); trace(ASnative(100, 2)('12'));\n"
         "trace(ASnative(100, 3)('1.5')); ASnative(100, 4)('traced');\n"
         "var o = {a: 1}; o.f = ASnative(101, 5); trace(o.f('a')); o.g = ASnative(101, 4); trace(o.g());\n"
         "trace(typeof ASnative(9999, 0)); trace(ASnative(100, 0) == ASnative(100, 0)); "
         "trace(ASnative(100, 0) == escape);\n"
         "trace(typeof ASnative(101, 9)('a'));",
         {"a%20b", "A", "12", "1.5", "traced", "true", "[object Object]", "undefined", "false", "false",
          "object"}},
        {"ASSetNative and ASSetNativeAccessor",
         6,
         "var q = {}; ASSetNative(q, 100, 'e,u,7pi', 0); trace(q.e('a b') + ' ' + q.u('%41') + ' ' + "
         "typeof q.pi);\n"
         "var r = {}; ASSetNative(r, 100, 'pi,pf', 2); trace(r.pi('7x') + ' ' + r.pf('2.5x'));\n"
         "for (var k in r) trace(k);",
         {"a%20b A undefined", "7 2.5", "pf", "pi"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineGlobalFunctions, GlobalsByVersion) {
    const char* const source =
        "asm { push \"NaN\"; getVariable; trace; push \"Infinity\"; getVariable; trace; push \"escape\"; "
        "getVariable; typeOf; trace }";
    const std::vector<Row> rows = {
        {"no NaN or Infinity in version 4", 4, source, {"undefined", "undefined", "function"}},
        {"NaN and Infinity from version 5", 5, source, {"NaN", "Infinity", "function"}},
        {"the functions' globals",
         5,
         "trace(typeof setInterval); trace(typeof clearInterval); trace(typeof setTimeout); "
         "trace(typeof clearTimeout);\n"
         "trace(typeof updateAfterEvent); trace(typeof System); trace(typeof System.capabilities); "
         "trace(System.useCodepage);",
         {"function", "function", "function", "function", "function", "object", "object", "false"}},
        // clearTimeout is clearInterval; the debugging aids are there and do nothing but trace.
        {"the player's own globals",
         6,
         "trace(clearTimeout == clearInterval); _global.trace('traced'); trace(typeof showRedrawRegions);\n"
         "trace(typeof AsSetupError.prototype); trace(typeof enableDebugConsole); "
         "trace(typeof enableDebugConsole.__proto__);",
         {"true", "traced", "function", "object", "function", "undefined"},
         "Ruffle differs: clearTimeout is a function of its own, and it has neither showRedrawRegions nor "
         "enableDebugConsole"},
        {"setInterval's ids count from 1 across setTimeout; what it refuses",
         7,
         "function f() {} var o = {m: f};\n"
         "trace(setInterval(f, 1000)); trace(setInterval(o, 'm', 1000, 'X')); trace(setTimeout(f, 1000));\n"
         "trace(setInterval()); trace(setInterval(5, 10)); trace(setInterval(o, 'nomethod', 1000)); "
         "trace(setInterval(f));\n"
         "trace(clearInterval(999)); for (var i = 1; i <= 4; i++) clearInterval(i);",
         {"1", "2", "3", "undefined", "undefined", "4", "undefined", "undefined"}},
        {"System.capabilities",
         8,
         "var c = System.capabilities; trace(c.os); trace(c.version.substr(0, 6)); trace(c.playerType);\n"
         "trace(typeof c.screenResolutionX); trace(c.screenColor); trace(c.hasOwnProperty('version'));\n"
         "c.version = 'x'; trace(c.version.substr(0, 3)); trace(c.serverString.indexOf('&OS=Linux&') > 0);",
         {"Linux", "LNX 8,", "StandAlone", "number", "color", "true", "LNX", "true"},
         "Ruffle differs: reports Flash Player 32's version"},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
