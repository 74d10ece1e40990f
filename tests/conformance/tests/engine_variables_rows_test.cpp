// Variables in the new engine: the scope chain, paths, with, delete, case by version.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

TEST(EngineVariables, ScopesAndPaths) {
    const std::vector<Row> rows = {
        {"timeline variables and paths",
         6,
         "a = 1; trace(_root.a); trace(this.a); _root.b = 2; trace(b); trace(eval('a')); "
         "trace(eval('_root.b'));",
         {"1", "1", "2", "1", "2"}},
        {"slash and colon paths",
         5,
         "c = 3; trace(eval('/:c')); trace(eval('_level0:c')); set('/:d', 4); trace(d);",
         {"3", "3", "4"}},
        {"this and _root name the timeline",
         6,
         "trace(this); trace(_root); trace(_level0); trace(typeof this);",
         {"_level0", "_level0", "_level0", "movieclip"}},
        {"with looks in the object first",
         6,
         "var o = {p: 'inner'}; var p = 'outer'; with (o) { trace(p); p = 'set'; q = 1; } trace(o.p); "
         "trace(p); trace(q);",
         {"inner", "set", "outer", "1"}},
        {"delete",
         6,
         "var o = {a: 1, b: 2}; trace(delete o.a); trace(o.a); trace(delete o.zz); x = 5; trace(delete x); "
         "trace(x);",
         {"true", "undefined", "false", "true", "undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineVariables, CaseByVersion) {
    const char* const source = "var Abc = 1; trace(abc); var o = {Key: 2}; trace(o.key);";
    const std::vector<Row> rows = {
        {"names ignore case in SWF 4", 4, "Abc = 1; trace(abc); trace(ABC);", {"1", "1"}},
        {"names ignore case in SWF 5", 5, source, {"1", "2"}},
        {"names ignore case in SWF 6", 6, source, {"1", "2"}},
        {"names keep case in SWF 7", 7, source, {"undefined", "undefined"}},
        {"names keep case in SWF 8", 8, source, {"undefined", "undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineVariables, GlobalsTargetsAndResolve) {
    const char* const kNearestResolve =
        "var p = {__resolve: function (n) { return 'p:' + n; }};\n"
        "var o = {}; o.__proto__ = p; o.__resolve = undefined; trace(o.a);\n"
        "var g = {}; g.__proto__ = p; g.__resolve = function (n) { return 'g:' + n; };\n"
        "g.addProperty('__resolve', function () { trace('get'); }, null); trace(g.b);";
    const std::vector<Row> rows = {
        {"_global is below the timeline",
         6,
         "_global.g = 'global'; trace(g); var g = 'timeline'; trace(g); trace(_global.g);",
         {"global", "timeline", "global"}},
        {"_global in SWF 5",
         5,
         "_global.g = 1; trace(g); trace(typeof _global);",
         {"undefined", "undefined"}},
        {"__resolve answers what is missing",
         6,
         "var o = {a: 1}; o.__resolve = function (n) { return 'r:' + n; }; trace(o.a); trace(o.zz);",
         {"1", "r:zz"}},
        // A getter is not asked for it, and a value other than an object lets the
        // prototypes' one answer; an object that is no function answers nothing.
        {"__resolve passed over along the prototypes",
         7,
         "var p = {__resolve: function (n) { return 'p:' + n; }};\n"
         "var o = {}; o.__proto__ = p; o.__resolve = 42; trace(o.a);\n"
         "var g = {}; g.__proto__ = p; g.addProperty('__resolve', function () { trace('get'); "
         "return function () { return 'g'; }; }, null); trace(g.b);\n"
         "var h = {}; h.__proto__ = p; h.__resolve = {}; trace(h.c);",
         {"p:a", "p:b", "undefined"}},
        // Before SWF 7 the nearest __resolve answers whatever it holds. An accessor put over
        // one answers with what it replaced.
        {"__resolve: the nearest one in SWF 6",
         6,
         kNearestResolve,
         {"undefined", "g:b"},
         "Ruffle differs: passes over a value other than an object in every version"},
        {"__resolve: the nearest object in SWF 7", 7, kNearestResolve, {"p:a", "g:b"}},
        // Variables under a target that is not there stay on the timeline.
        {"tellTarget and a missing target",
         6,
         "tellTarget ('_root') { t1 = 1; } trace(t1); tellTarget ('nowhere') { t2 = 2; } trace(t2);",
         {"1", "2"}},
        // Newest first; an object literal makes its properties from the last one.
        {"for..in order", 6, "var o = {a: 1, b: 2}; o.c = 3; for (var k in o) trace(k);", {"c", "a", "b"}},
        {"var on the timeline sets the timeline",
         6,
         "var tv = 4; trace(_root.tv); function f() { var tv = 5; } f(); trace(tv);",
         {"4", "4"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineVariables, ScopesOfFunctions) {
    const std::vector<Row> rows = {
        {"a function made inside with keeps the object",
         6,
         "var o = {p: 'from o'}; var f; with (o) { f = function () { return p; }; } var p = 'timeline'; "
         "trace(f());",
         {"from o"}},
        // The farthest prototype's names first, each object's newest first; a name once.
        {"for..in lists the prototypes' properties, then its own",
         6,
         "function A() {} A.prototype.a1 = 1; A.prototype.a2 = 2; A.prototype.shared = 0;\n"
         "function B() { this.own = 1; this.shared = 1; } B.prototype = new A(); B.prototype.b = 2;\n"
         "var made = new B(); made.later = 3; for (var k in made) trace(k);",
         {"a2", "a1", "b", "later", "shared", "own"}},
        {"for..in over an array",
         6,
         "var a = [10, 20]; a.x = 'y'; for (var k in a) trace(k + '=' + a[k]);",
         {"x=y", "1=20", "0=10"}},
        {"var without a value and delete inside a function",
         6,
         "var t = 'timeline'; function f() { var t; trace(typeof t); t = 'local'; trace(delete t); trace(t); "
         "} f(); trace(t);",
         {"undefined", "true", "timeline", "timeline"}},
        {"a local shadows the timeline inside nested functions",
         7,
         "var v = 't'; function outer() { var v = 'o'; function inner() { return v; } return inner(); } "
         "trace(outer());",
         {"o"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A NaN index of getProperty and setProperty is no property: undefined, and a set does
// nothing (not _x).
TEST(EngineVariables, NumberedProperties) {
    const std::vector<Row> rows = {
        {"getProperty and setProperty",
         6,
         "setProperty('', _alpha, 50); trace(getProperty('', _alpha)); trace(_root._xscale);",
         {"50", "100"}},
        {"a NaN index is no property",
         6,
         "asm {\n push \"\", NaN\n getProperty\n trace\n push \"\", NaN, 77\n setProperty\n"
         " push \"\", 0\n getProperty\n trace\n}",
         {"undefined", "0"}},
        {"NaN and Infinity are not globals in SWF 4",
         4,
         "trace(NaN); trace(Infinity); trace(5 / 0);",
         {"undefined", "undefined", "#ERROR#"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// DefineLocal of a path on a timeline sets the path's variable; in a function the name is a
// local. A var inside with writes the function's local even where the object has the name.
TEST(EngineVariables, DefineLocalOfPathsAndInWith) {
    const char* const paths =
        "asm { push \"/:abc\", \"ABC\"\n defineLocal }\n trace(abc); trace(_root.abc);\n"
        "asm { push \"_level0:lv\", \"LV\"\n defineLocal }\n trace(lv);\n"
        "function f() { asm { push \"/:g\", \"G\"\n defineLocal }\n trace(g); }\n f(); trace(g);\n"
        "trace(typeof eval('/:abc'));";
    const std::vector<std::string> pathLines = {"ABC", "ABC", "LV", "undefined", "undefined", "string"};
    const char* const with =
        "function h() { var m = {b: 1}; with (m) { var b = 20; } trace(m.b); trace(b); }\n h();";
    const char* const ruffle = "Ruffle differs: it writes the with object's member";
    const std::vector<Row> rows = {
        {"var of a path in SWF 5", 5, paths, pathLines},
        {"var of a path in SWF 6", 6, paths, pathLines},
        {"var of a path in SWF 8", 8, paths, pathLines},
        {"var inside with in SWF 5", 5, with, {"1", "20"}, ruffle},
        {"var inside with in SWF 6", 6, with, {"1", "20"}, ruffle},
        {"var inside with in SWF 7", 7, with, {"1", "20"}, ruffle},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// Flash 4 had no clip values: a path or a name of a clip reads undefined, and a dot is part
// of a name; a variable's path still reads it.
TEST(EngineVariables, Flash4ReadsNoClips) {
    const char* const source =
        "asm {\n push \"/:abc\", \"ABC\"\n defineLocal\n"
        " push \"/\"\n getVariable\n typeOf\n trace\n push \"_root\"\n getVariable\n typeOf\n trace\n"
        " push \"/:abc\"\n getVariable\n typeOf\n trace\n push \"/\"\n getVariable\n trace\n"
        " push \"_level0\"\n getVariable\n typeOf\n trace\n push \"/:abc\"\n getVariable\n trace\n"
        " push \"_root.abc\"\n getVariable\n trace\n push \"_root\"\n getVariable\n trace\n}";
    const std::vector<Row> rows = {
        {"paths to clips in SWF 4",
         4,
         source,
         {"undefined", "undefined", "string", "undefined", "undefined", "ABC", "undefined", "undefined"}},
        {"paths to clips in SWF 5",
         5,
         source,
         {"movieclip", "movieclip", "string", "_level0", "movieclip", "ABC", "ABC", "_level0"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
