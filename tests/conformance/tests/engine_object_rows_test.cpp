// Object in the new engine: the constructor, Object.prototype's methods with the versions
// that see them, addProperty's getters and setters (on array indices and hidden by version
// too), watch and unwatch, registerClass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

TEST(EngineObject, ConstructorAndPrototype) {
    const char* const visible =
        "var p = Object.prototype;\n"
        "trace(typeof p.addProperty); trace(typeof p.watch); trace(typeof p.unwatch); "
        "trace(typeof p.hasOwnProperty);\n"
        "trace(typeof p.isPropertyEnumerable); trace(typeof p.isPrototypeOf); trace(typeof p.toString); "
        "trace(typeof p.valueOf);\n"
        "trace(typeof p.toLocaleString); trace(typeof Object.registerClass);";
    const std::vector<Row> rows = {
        {"methods before version 6",
         5,
         visible,
         {"undefined", "undefined", "undefined", "undefined", "undefined", "undefined", "function",
          "function", "function", "function"}},
        {"methods from version 6",
         6,
         visible,
         {"function", "function", "function", "function", "function", "function", "function", "function",
          "function", "function"}},
        {"the constructor boxes primitives and hands back objects",
         7,
         "trace(typeof Object(5)); trace(Object(5) + 1); "
         "trace(typeof Object(null));\n"
         "var o = {a: 1}; trace(Object(o) == o); trace(new Object(o) == o); trace(new Object());\n"
         "trace(typeof new Object(true));",
         {"object", "6", "object", "true", "true", "[object Object]", "object"}},
        {"the function on nothing makes an object without a prototype",
         7,
         "var o = Object(undefined); trace(typeof o); trace(o); trace('[' + o + ']'); trace(o.__proto__);\n"
         "trace(Object(null).toString); trace(new Object(undefined)); trace(new Object(null).__proto__ == "
         "Object.prototype);",
         {"object", "[type Object]", "[undefined]", "undefined", "undefined", "[object Object]", "true"}},
        {"constructor, __proto__ and __constructor__",
         6,
         "trace(Object.prototype.constructor == Object); trace(Object.prototype.__proto__);\n"
         "function F() {} var inst = new F(); trace(inst.constructor == F); trace(inst.__constructor__ == "
         "F);\n"
         "trace(inst.__proto__ == F.prototype); trace(F.prototype.constructor == F); trace(typeof "
         "F.prototype);",
         {"true", "undefined", "true", "true", "true", "true", "object"}},
        {"toString, toLocaleString and valueOf",
         6,
         "var o = {}; trace(o.toString()); trace(o.toLocaleString()); trace(o.valueOf() == o);\n"
         "trace(Object.prototype.toString.call(function () {})); trace(Object.prototype.toString.call(5));\n"
         "var q = {toString: function () { return 'Q'; }}; trace(q.toLocaleString());\n"
         "trace(typeof Object.prototype.valueOf.call(5)); trace(Object.prototype.valueOf.call(5));",
         {"[object Object]", "[object Object]", "true", "[type Function]", "[object Object]", "Q", "object",
          "5"}},
        {"the built-ins are hidden from for..in and cannot be deleted but can be replaced",
         6,
         "for (var k in Object.prototype) trace(k); for (var k in Object) trace(k);\n"
         "delete Object.prototype.toString; trace(typeof Object.prototype.toString);\n"
         "Object.prototype.valueOf = 3; trace(Object.prototype.valueOf);",
         {"function", "3"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineObject, OwnPropertiesAndPrototypes) {
    const std::vector<Row> rows = {
        {"hasOwnProperty, isPropertyEnumerable and isPrototypeOf",
         6,
         "var o = {a: 1}; trace(o.hasOwnProperty('a')); trace(o.hasOwnProperty('toString')); "
         "trace(o.hasOwnProperty());\n"
         "ASSetPropFlags(o, 'a', 1); trace(o.isPropertyEnumerable('a')); o.b = 2; "
         "trace(o.isPropertyEnumerable('b'));\n"
         "trace(o.isPropertyEnumerable('toString')); trace(Object.prototype.isPrototypeOf(o)); "
         "trace(o.isPrototypeOf(Object.prototype));\n"
         "function F() {} var inst = new F(); trace(F.prototype.isPrototypeOf(inst)); "
         "trace(inst.isPrototypeOf(inst)); trace(Object.prototype.isPrototypeOf(5));",
         {"true", "false", "false", "false", "true", "false", "true", "false", "true", "false", "true"}},
        {"names by case before version 7", 6, "var o = {Ab: 1}; trace(o.hasOwnProperty('aB'));", {"true"}},
        {"names by case from version 7", 7, "var o = {Ab: 1}; trace(o.hasOwnProperty('aB'));", {"false"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineObject, AddProperty) {
    const std::vector<Row> rows = {
        {"getter, setter and what addProperty accepts",
         7,
         "var o = {};\n"
         "trace(o.addProperty('p', function () { trace('get'); return 7; }, function (v) { trace('set ' + "
         "v); "
         "}));\n"
         "trace(o.p); o.p = 3;\n"
         "trace(o.addProperty('', function () { return 1; }, null)); trace(o.addProperty('q', null, null));\n"
         "trace(o.addProperty('s', function () { return 's'; })); trace(o.s);\n"
         "trace(o.addProperty('t', function () { return 't'; }, 5)); trace(o.t);\n"
         "trace(o.hasOwnProperty('p')); trace(o.isPropertyEnumerable('p'));",
         {"true", "get", "7", "set 3", "false", "false", "false", "undefined", "false", "undefined", "true",
          "true"}},
        {"a null setter makes it read-only; it replaces a value; delete removes it",
         7,
         "var o = {};\n"
         "trace(o.addProperty('r', function () { return 'r'; }, null)); o.r = 5; trace(o.r);\n"
         "o.v = 1; trace(o.addProperty('v', function () { return 'v'; }, null)); trace(o.v);\n"
         "delete o.v; trace(o.v);",
         {"true", "r", "true", "v", "undefined"}},
        {"on a prototype, getter and setter run with the instance as this",
         7,
         "var proto = {};\n"
         "proto.addProperty('pp', function () { return 'pp of ' + this.name; }, function (v) { trace('set on "
         "' + "
         "this.name); });\n"
         "var ch = {name: 'child'}; ch.__proto__ = proto; trace(ch.pp); ch.pp = 2; "
         "trace(ch.hasOwnProperty('pp'));",
         {"pp of child", "set on child", "false"}},
        {"a getter that reads its own property stops after 65 calls with undefined",
         7,
         "var d = {n: 0};\n"
         "d.addProperty('z', function () { var depth = ++d.n; var r = this.z; if (depth == 65) trace(typeof "
         "r); "
         "return 'x'; }, null);\n"
         "trace(d.z); trace(d.n);",
         {"undefined", "x", "65"}},
        {"a set passes plain properties of the prototypes for an accessor further up",
         7,
         "var c = {}; c.addProperty('x', function () { return 'c'; }, null);\n"
         "var b = {x: 10}; b.__proto__ = c; var o = {}; o.__proto__ = b; o.x = 15; trace(o.x); "
         "trace(o.hasOwnProperty('x'));\n"
         "var d = {}; d.addProperty('y', function () { return 'd'; }, function (v) { trace('set ' + v); });\n"
         "var e = {y: 1}; e.__proto__ = d; var q = {}; q.__proto__ = e; q.y = 2; trace(q.y);",
         {"10", "false", "set 2", "1"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// An accessor on an index of an array (past the dense elements, among them, and where the
// dense part later grows over it) and one hidden by the version bits: a set calls the
// setter (and shows a hidden one again), a read the getter. Version 5 sees addProperty once
// its version bit is cleared.
TEST(EngineObject, AccessorsOnIndicesAndHiddenByVersion) {
    const char* const prelude =
        "ASSetPropFlags(Object.prototype, 'addProperty', 0, 128);\n"
        "var g = function () { trace('get ' + this.length); return 'G'; };\n"
        "var s = function (v) { trace('set ' + v); };\n";
    const std::string onIndices =
        std::string(prelude) +
        "var a = []; trace(a.addProperty('2000000', g, s)); trace(a.length);\n"
        "a[2000000] = 1.5e-300; trace(a[2000000]); trace(a.length);\n"
        "for (var k in a) trace('key ' + k);\n"
        "var b = [1, 2, 3]; b.addProperty('1', g, s); trace(b[1]); b[1] = 5; "
        "trace(b[1]); trace(b.length);\n"
        "var c = []; c.addProperty('1030', g, s); c[10] = 1; c[1030] = 'x'; "
        "trace(c[1030]); trace(c.length);\n"
        "delete b[1]; trace(b[1]); b[1] = 7; trace(b[1]);\n"
        "ASSetPropFlags(a, '2000000', 0x2000, 0); trace(a[2000000]); a[2000000] = 2; "
        "trace(a[2000000]);";
    const std::vector<std::string> onIndicesLines = {
        "true",        "0", "set 1.5e-300", "get 2000001", "G", "2000001",   "key 2000000",
        "get 3",       "G", "set 5",        "get 3",       "G", "3",         "set x",
        "get 1031",    "G", "1031",         "undefined",   "7", "undefined", "set 2",
        "get 2000001", "G"};
    const std::string hidden = std::string(prelude) +
                               "g = function () { trace('get'); return 'G'; };\n"
                               "var o = {}; o.addProperty('x', g, s); ASSetPropFlags(o, 'x', 0x2000, 0);\n"
                               "trace(o.x); o.x = 1.5e-300; trace(o.x); for (var k in o) trace('key ' + k);\n"
                               "var p = {}; p.addProperty('y', g, s); ASSetPropFlags(p, 'y', 128, 0);\n"
                               "trace(p.y); p.y = 3; trace(p.y);\n"
                               "var q = {z: 1}; ASSetPropFlags(q, 'z', 0x2000, 0); trace(q.z); q.z = 4; "
                               "trace(q.z);";
    std::vector<Row> rows;
    for (int version : {5, 6, 7, 8}) {
        const std::string v = std::to_string(version);
        rows.push_back({"accessors on indices in version " + v, version, onIndices, onIndicesLines});
        // Version 5 does not see a property flagged for version 6 until a set shows it.
        std::vector<std::string> hiddenLines = {"get", "G"};
        if (version == 5) hiddenLines = {"undefined"};
        hiddenLines.insert(hiddenLines.begin(), {"undefined", "set 1.5e-300", "get", "G", "key x"});
        hiddenLines.insert(hiddenLines.end(), {"set 3", "get", "G", "undefined", "4"});
        rows.push_back({"accessors hidden by version in version " + v, version, hidden, hiddenLines});
    }
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineObject, WatchAndUnwatch) {
    const std::vector<Row> rows = {
        {"the watcher decides the value stored",
         7,
         "var o = {a: 1};\n"
         "trace(o.watch('a', function (name, oldv, newv, data) { trace(name + ' ' + oldv + ' ' + newv + ' ' "
         "+ "
         "data); return newv * 2; }, 'D'));\n"
         "o.a = 5; trace(o.a); o.A = 6; trace(o.a);\n"
         "trace(o.watch('b')); trace(o.watch('b', 5)); trace(o.watch());",
         {"true", "a 1 5 D", "10", "10", "false", "false", "false"}},
        {"names by case before version 7",
         6,
         "var o = {a: 1}; o.watch('a', function (n, ov, nv) { trace(n + ' ' + ov + ' ' + nv); return nv; "
         "});\n"
         "o.A = 6; trace(o.a);",
         {"A 1 6", "6"}},
        {"unwatch, a watcher returning nothing, delete keeps the watcher, the last watch wins",
         7,
         "var o = {};\n"
         "o.watch('c', function (n, ov, nv) { trace('c ' + ov + ' ' + nv); }); o.c = 1; trace(o.c);\n"
         "trace(o.unwatch('c')); trace(o.unwatch('c')); trace(o.unwatch('zz')); o.c = 2; trace(o.c);\n"
         "o.watch('y', function (n, ov, nv) { trace('y ' + ov + '->' + nv); return nv; });\n"
         "o.y = 1; delete o.y; o.y = 3;\n"
         "o.watch('m', function (n, ov, nv) { trace('m1'); return nv; }); o.watch('m', function (n, ov, nv) "
         "{ "
         "trace('m2'); return nv; }); o.m = 1;",
         {"c undefined 1", "undefined", "true", "false", "false", "2", "y undefined->1", "y undefined->3",
          "m2"}},
        {"a watched accessor: the watcher first, then the setter with its value",
         7,
         "var t = {};\n"
         "t.addProperty('g', function () { return 'G'; }, function (v) { trace('setter ' + v); });\n"
         "t.watch('g', function (n, ov, nv) { trace('watch ' + ov + ' ' + nv); return nv + '!'; });\n"
         "t.g = 'v'; trace(t.g);",
         {"watch undefined v", "setter v!", "G"}},
        // The pair keeps the value last set through it (and the one it replaced): the
        // watcher is shown that; the watch of such a property cannot be taken away.
        {"a watched accessor's old value and unwatch",
         7,
         "var t = {v: 1};\n"
         "t.addProperty('v', function () { return 'G'; }, function (x) { trace('set ' + x); }); t.v = 2;\n"
         "trace(t.watch('v', function (n, ov, nv) { trace(ov + '->' + nv); return nv; })); t.v = 3;\n"
         "trace(t.unwatch('v')); t.v = 4;",
         {"set 2", "true", "2->3", "set 3", "false", "3->4", "set 4"},
         "Ruffle differs: unwatch takes the watch away"},
        {"a watcher deleting its property: the set stores nothing",
         7,
         "var o = {};\n"
         "o.watch('d', function (n, ov, nv) { delete this[n]; return nv; }); o.d = 1; "
         "trace(o.hasOwnProperty('d')); trace(o.d);\n"
         "o.watch('e', function (n, ov, nv) { trace(this.hasOwnProperty(n)); return nv; }); o.e = 1; "
         "trace(o.e);",
         {"false", "undefined", "true", "1"},
         "Ruffle differs: stores the value after the watcher, and makes the property only then"},
        {"watchers setting each other's properties run 65 deep each",
         7,
         "var o = {n: 0};\n"
         "o.watch('a', function (n, ov, nv) { o.n++; this.b = nv + 1; return nv; });\n"
         "o.watch('b', function (n, ov, nv) { o.n++; this.a = nv + 1; return nv; });\n"
         "o.a = 1; trace(o.n);",
         {"130"},
         "Ruffle differs: stops after 65 calls of watchers in all"},
        {"a watcher setting its own property stops after 65 calls; a prototype's watcher is not called",
         7,
         "var r = {n: 0}; r.watch('x', function (n, ov, nv) { r.n++; this.x = nv + 1; return nv; });\n"
         "r.x = 1; trace(r.n + ' ' + r.x);\n"
         "var p = {}; p.watch('q', function () { trace('proto watch'); }); var ch = {}; ch.__proto__ = p; "
         "ch.q = 1; trace(ch.q);",
         {"65 1", "1"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A set inside a watcher calls it again from SWF 7 on (65 deep at most); in SWF 6 the inner
// set stores without it.
TEST(EngineObject, WatcherReentryByVersion) {
    const char* const source =
        "var r = {n: 0}; r.watch('x', function (n, ov, nv) { r.n++; this.x = nv + 1; return nv; });\n"
        "r.x = 1; trace(r.n + ' ' + r.x);\n"
        "var s = {}; s.watch('y', function (n, ov, nv) { trace(ov + '>' + nv); if (nv < 3) this.y = nv + 1; "
        "return nv * 10; });\n"
        "s.y = 1; trace(s.y);";
    const std::vector<Row> rows = {
        {"watcher re-entry in SWF 6",
         6,
         source,
         {"1 1", ">1", "10"},
         "Ruffle differs: calls the watcher again in SWF 6 as in SWF 7"},
        {"watcher re-entry in SWF 7", 7, source, {"65 1", "undefined>1", "undefined>2", "undefined>3", "10"}},
        {"watcher re-entry in SWF 8", 8, source, {"65 1", "undefined>1", "undefined>2", "undefined>3", "10"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineObject, RegisterClass) {
    const std::vector<Row> rows = {
        {"registerClass accepts a function or null",
         6,
         "trace(Object.registerClass('sym', function () {})); trace(Object.registerClass('sym', null));\n"
         "trace(Object.registerClass('sym')); trace(Object.registerClass('sym', 5));",
         {"true", "true", "false", "false"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
