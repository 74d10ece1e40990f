// Function, Error and AsBroadcaster in the new engine.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

const char* const kShow =
    "function f(a, b) { trace('this=' + this + ' a=' + a + ' b=' + b + ' n=' + arguments.length); return a; "
    "}\n"
    "var o = {toString: function () { return 'O'; }};\n";

TEST(EngineFunction, CallAndApply) {
    const std::vector<Row> rows = {
        {"call: this and the arguments",
         7,
         std::string(kShow) +
             "trace(f.call(o, 1, 2)); f.call(null, 1); f.call(undefined, 1); f.call(); f.call(5, 1);",
         {"this=O a=1 b=2 n=2", "1", "this=undefined a=1 b=undefined n=1",
          "this=undefined a=1 b=undefined n=1", "this=undefined a=undefined b=undefined n=0",
          "this=5 a=1 b=undefined n=1"}},
        {"apply: arrays, objects with a length, anything else as no arguments",
         7,
         std::string(kShow) +
             "f.apply(o, [3, 4]); f.apply(o); f.apply(null, [5]); f.apply(o, 7); f.apply(o, 'ab');\n"
             "f.apply(o, {length: 2, 0: 'x', 1: 'y'}); var a = [1]; a[3] = 4; f.apply(o, a);",
         {"this=O a=3 b=4 n=2", "this=O a=undefined b=undefined n=0", "this=undefined a=5 b=undefined n=1",
          "this=O a=undefined b=undefined n=0", "this=O a=undefined b=undefined n=0", "this=O a=x b=y n=2",
          "this=O a=1 b=undefined n=4"}},
        {"call and apply of call and apply",
         7,
         std::string(kShow) +
             "trace(Function.prototype.call.call(f, o, 9)); trace(f.apply.apply(f, [o, [8]]));",
         {"this=O a=9 b=undefined n=1", "9", "this=O a=8 b=undefined n=1", "8"}},
        {"undefined becomes the empty string in version 6",
         6,
         std::string(kShow) + "f.call(null, 1);",
         {"this= a=1 b= n=1"}},
        {"Function is hidden before version 6, call and apply too",
         5,
         "function f() {} trace(typeof Function); trace(typeof f.call); trace(typeof f.apply);",
         {"undefined", "undefined", "undefined"},
         "Ruffle differs: gives SWF 5 call and apply, which Flash's recordings do not"},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineFunction, FunctionObjects) {
    const std::vector<Row> rows = {
        {"Function and its prototype",
         6,
         "function f() {}\n"
         "trace(Function); trace(typeof Function()); trace(typeof new Function()); trace(Function(f) == f);\n"
         "trace(new Function() instanceof Function); trace(f instanceof Function); trace(f instanceof "
         "Object);\n"
         "trace(f.__proto__ == Function.prototype); trace(Function.prototype.__proto__ == "
         "Object.prototype);\n"
         "trace(typeof Function.prototype); trace(Function.prototype);\n"
         "trace(Object.constructor == Function); trace(f.hasOwnProperty('constructor'));\n"
         "trace(f.prototype.hasOwnProperty('constructor')); for (var k in f) trace(k);",
         {"[type Function]", "object", "object", "true", "true", "true", "true", "true", "true", "object",
          "[object Object]", "true", "true", "true"},
         "Ruffle differs: a function's constructor is its own (hidden) in Flash's recordings"},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineFunction, Error) {
    const std::vector<Row> rows = {
        {"message, name and toString",
         7,
         "var e = new Error(); trace(e); trace(e.message); trace(e.name); "
         "trace(e.hasOwnProperty('message'));\n"
         "var e2 = new Error('boom'); trace(e2); trace(e2.hasOwnProperty('message'));\n"
         "trace(typeof Error('fn')); trace(new Error(undefined).hasOwnProperty('message')); "
         "trace(new Error(null).message);\n"
         "trace(new Error(5).message + 1); trace(Error.prototype.toString.call({message: 'm'}));\n"
         "e.message = undefined; trace(typeof e.toString());",
         {"Error", "Error", "Error", "false", "boom", "true", "undefined", "false", "null", "6", "m",
          "undefined"}},
        {"the prototype's members are enumerable",
         7,
         "for (var k in Error.prototype) trace(k);",
         {"toString", "name", "message"}},
        {"subclasses and throw",
         7,
         "class MyErr extends Error { function MyErr(m) { super(m); } }\n"
         "var e = new MyErr('sub'); trace(e.message); trace(e); trace(e instanceof Error);\n"
         "var o = {}; Error.call(o, 'm'); trace(o.message);\n"
         "try { throw new Error('thrown'); } catch (x) { trace('caught ' + x + ' ' + x.name); }",
         {"sub", "sub", "true", "m", "caught thrown Error"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineFunction, AsBroadcaster) {
    const std::vector<Row> rows = {
        {"initialize, add, broadcast, remove",
         6,
         "var b = {}; trace(AsBroadcaster.initialize(b)); trace(typeof b._listeners + ' ' + "
         "b._listeners.length);\n"
         "for (var k in b) trace('enumerated ' + k); trace(b.addListener == AsBroadcaster.addListener);\n"
         "var l1 = {name: 'l1', onX: function (a, c) { trace(this.name + ' ' + a + ' ' + c + ' ' + "
         "arguments.length); }};\n"
         "var l2 = {name: 'l2', onX: function (a) { trace(this.name + ' ' + a); b.removeListener(l1); }};\n"
         "trace(b.addListener(l1)); b.addListener(l2); b.addListener(l1); trace(b._listeners.length);\n"
         "trace(b.broadcastMessage('onX', 1, 2)); trace(b.broadcastMessage('onX', 3)); "
         "trace(b.broadcastMessage('onY'));\n"
         "trace(b.removeListener(l1)); trace(b.removeListener(l2)); trace(b._listeners.length);\n"
         "trace(b.broadcastMessage('onX')); trace(b.broadcastMessage());",
         {"undefined", "object 0", "true", "true", "2", "l1 1 2 2", "l2 1", "true", "l2 3", "true", "true",
          "false", "true", "0", "true", "undefined"}},
        {"AsBroadcaster is a function that does nothing",
         6,
         "trace(typeof AsBroadcaster); trace(AsBroadcaster()); trace(typeof new AsBroadcaster()); "
         "trace(typeof AsBroadcaster.prototype); var s = ''; for (var k in AsBroadcaster) s += k + ','; "
         "trace(s);",
         {"function", "undefined", "object", "object", ""}},
        {"listeners added while broadcasting wait for the next message",
         6,
         "var d = {}; AsBroadcaster.initialize(d);\n"
         "d.addListener({onZ: function () { trace('z'); d.addListener({onZ: function () { trace('new'); }}); "
         "}});\n"
         "d.broadcastMessage('onZ'); trace(d._listeners.length); d.broadcastMessage('onZ');",
         {"z", "2", "z", "new"}},
        {"a list that is not an array",
         6,
         "var b = {}; AsBroadcaster.initialize(b); b._listeners = undefined; "
         "trace(b.broadcastMessage('x'));\n"
         "trace(b.addListener({})); trace(b._listeners);\n"
         "b._listeners = {length: 1, 0: {x: function () { trace('obj x'); }}}; "
         "trace(b.broadcastMessage('x'));\n"
         "b.addListener({}); trace(b._listeners.length);",
         {"true", "true", "undefined", "obj x", "true", "1"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
