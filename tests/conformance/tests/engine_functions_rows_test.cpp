// Functions in the new engine: definitions and calls, arguments, this, closures by
// version, constructors, AS2 classes with super, DefineFunction2's registers.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

TEST(EngineFunctions, CallsAndArguments) {
    const std::vector<Row> rows = {
        {"trace, arithmetic and a call",
         6,
         "function plus(a, b) { return a + b; }\ntrace(plus(2, 3)); trace(plus('x', 1)); trace(plus(1));",
         {"5", "x1", "1"}},
        {"recursion",
         6,
         "function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); } trace(fact(10));",
         {"3628800"}},
        {"a function without return gives undefined",
         6,
         "function f() {} trace(f()); trace(typeof f);",
         {"undefined", "function"}},
        {"arguments, callee and caller",
         6,
         "function f() { trace(arguments.length); trace(arguments[1]); trace(arguments.callee == f); "
         "trace(arguments.caller == g); }\nfunction g() { f(1, 'two', 3); } g();",
         {"3", "two", "true", "true"}},
        {"missing arguments are undefined", 7, "function f(a, b) { trace(typeof b); } f(1);", {"undefined"}},
        {"methods see this",
         6,
         "var o = {n: 4}; o.get = function () { return this.n; }; trace(o.get()); o['n'] = 9; "
         "trace(o.get());",
         {"4", "9"}},
        {"a plain call's this is the timeline",
         6,
         "function f() { trace(this == _root); trace(this == o); }\nvar o = {m: function () { f(); }}; f(); "
         "o.m();",
         {"true", "false", "true", "false"}},
        {"locals stay in the call",
         6,
         "var x = 1; function f() { var x = 2; y = 3; return x; } trace(f()); trace(x); trace(y);",
         {"2", "1", "3"}},
        {"functions defined later in the block are there before",
         6,
         "trace(f()); function f() { return 'early'; }",
         {"early"}},
        {"DefineFunction in SWF 7",
         7,
         "function f(a) { var b = a * 2; return b + arguments.length; } trace(f(5));",
         {"11"},
         "",
         true},
        {"registers of DefineFunction2 preload this and arguments",
         7,
         "asm {\n push \"n\", 7\n setVariable\n function2 \"f\" (r:3 a) registers 4 preloadThis "
         "preloadArguments {\n"
         "  push r:1\n  trace\n  push r:2, \"length\"\n  getMember\n  trace\n  push r:3\n  trace\n }\n"
         " push \"q\", 1, \"f\"\n callFunction\n pop\n}",
         {"_level0", "1", "q"}},
        {"suppressed arguments",
         7,
         "asm {\n function2 \"f\" () suppressArguments {\n  push \"arguments\"\n  getVariable\n  typeOf\n  "
         "trace\n }\n"
         " push 1, 1, \"f\"\n callFunction\n pop\n}",
         {"undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// DefineFunction2's flags: a preloaded or suppressed this, arguments or super is no
// longer reached by its name (this names the timeline then); suppressing this or super
// empties its register, a preloaded arguments is made all the same.
TEST(EngineFunctions, PreloadedAndSuppressedNames) {
    const char* const thisAndArguments = R"(var o = {toString: function () { return 'O'; }};
asm {
  push "o"; getVariable; push "f"
  function2 "" (r:1 a) registers 2 suppressThis suppressArguments suppressSuper {
    push "this"; getVariable; trace; push "arguments"; getVariable; trace
    push "super"; getVariable; trace; push "a"; getVariable; trace; push r:1; trace
  }
  setMember
  push "o"; getVariable; push "g"
  function2 "" () registers 3 preloadThis suppressThis preloadArguments suppressArguments {
    push r:1; trace; push r:2; trace; push "this"; getVariable; trace; push "arguments"; getVariable; trace
  }
  setMember
  push "o"; getVariable; push "h"
  function2 "" () registers 3 preloadThis preloadArguments {
    push r:1; trace; push r:2, "length"; getMember; trace
    push "this"; getVariable; trace; push "arguments"; getVariable; trace
  }
  setMember
}
o.f(5); o.g(1, 2); o.h(1, 2, 3);)";
    const char* const super = R"(function A() {}
A.prototype.m = function () { return 'A.m'; };
function B() {}
B.prototype.__proto__ = A.prototype;
asm {
  push "B"; getVariable; push "prototype"; getMember; push "suppressed"
  function2 "" () registers 2 suppressSuper {
    push "super"; getVariable; typeOf; trace; push 0, "super"; getVariable; push "m"; callMethod; trace
  }
  setMember
  push "B"; getVariable; push "prototype"; getMember; push "preloaded"
  function2 "" () registers 2 preloadSuper {
    push 0, r:1, "m"; callMethod; trace; push "super"; getVariable; typeOf; trace
  }
  setMember
  push "B"; getVariable; push "prototype"; getMember; push "both"
  function2 "" () registers 2 preloadSuper suppressSuper {
    push r:1; typeOf; trace
  }
  setMember
  push "B"; getVariable; push "prototype"; getMember; push "plain"
  function2 "" () registers 1 {
    push 0, "super"; getVariable; push "m"; callMethod; trace
    push "this"; getVariable; typeOf; trace; push "arguments"; getVariable; typeOf; trace
  }
  setMember
}
var b = new B(); b.suppressed(); b.preloaded(); b.both(); b.plain();)";
    std::vector<Row> rows;
    for (const int version : {7, 8}) {
        rows.push_back({"this and arguments, suppressed and preloaded",
                        version,
                        thisAndArguments,
                        {"_level0", "undefined", "undefined", "undefined", "5", "undefined", "1,2", "_level0",
                         "undefined", "O", "3", "_level0", "undefined"}});
        rows.push_back(
            {"super suppressed and preloaded",
             version,
             super,
             {"undefined", "undefined", "A.m", "undefined", "undefined", "A.m", "object", "object"}});
    }
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A function keeps the scopes it was defined in from SWF 6 on; SWF 5 functions see only
// their own locals and their timeline.
TEST(EngineFunctions, ClosuresByVersion) {
    const char* const source =
        "function counter() { var n = 0; return function () { n = n + 1; return n; }; }\n"
        "var c = counter(); c(); trace(c()); trace(typeof n);\n"
        "function outer() { var secret = 'in'; return function () { return secret; }; }\n"
        "trace(outer()());";
    const std::vector<Row> rows = {
        // Without closures n is the timeline's.
        {"closures in SWF 5", 5, source, {"2", "number", "undefined"}},
        {"closures in SWF 6", 6, source, {"2", "undefined", "in"}},
        {"closures in SWF 7", 7, source, {"2", "undefined", "in"}},
        {"closures in SWF 8", 8, source, {"2", "undefined", "in"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineFunctions, Constructors) {
    const std::vector<Row> rows = {
        {"new makes an object of the prototype",
         6,
         "function P(x) { this.x = x; } P.prototype.twice = function () { return this.x * 2; };\n"
         "var made = new P(4); trace(made.x); trace(made.twice()); trace(made instanceof P); trace(typeof "
         "made);",
         {"4", "8", "true", "object"}},
        {"a constructor that returns an object",
         6,
         "function Q() { this.a = 1; return {b: 2}; } var q = new Q(); trace(q.a); trace(q.b);",
         {"1", "undefined"}},
        {"a constructor that returns a primitive",
         6,
         "function R() { this.a = 1; return 5; } trace(new R().a);",
         {"1"}},
        {"new of what is not a function", 6, "var x = 3; var o = new x(); trace(typeof o);", {"undefined"}},
        {"__proto__ and prototype chains",
         6,
         "function A() {} A.prototype.k = 'a'; function B() {} B.prototype = new A();\n"
         "var made = new B(); trace(made.k); trace(made instanceof A); B.prototype.k = 'b'; trace(made.k);",
         {"a", "true", "b"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineFunctions, ClassesAndSuper) {
    const char* const source =
        "class Animal { var name; function Animal(n) { name = n; } function speak() { return name + ' makes "
        "a sound'; } }\n"
        "class Dog extends Animal { function Dog(n) { super(n + '!'); } function speak() { return "
        "super.speak() + ' (woof)'; } }\n"
        "var d = new Dog('rex'); trace(d.speak()); trace(d instanceof Animal); trace(d instanceof Dog);";
    const std::vector<Row> rows = {
        {"super() and super.m() in SWF 6", 6, source, {"rex! makes a sound (woof)", "true", "true"}},
        {"super() and super.m() in SWF 7", 7, source, {"rex! makes a sound (woof)", "true", "true"}},
        {"super() and super.m() in SWF 8", 8, source, {"rex! makes a sound (woof)", "true", "true"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// super stands for the class that defines the running method, level by level: its
// __proto__ is that class's parent's prototype.
TEST(EngineFunctions, SuperThroughLevels) {
    const char* const source =
        "class A { function A() { trace('A ' + (super.__proto__ === undefined)); }\n"
        "  function m() { return 'A.m ' + (super.__proto__ === undefined); } }\n"
        "class B extends A { function B() { super(); trace('B ' + (super.__proto__ === Object.prototype)); "
        "}\n"
        "  function m() { return super.m() + ' B.m ' + (super.__proto__ === Object.prototype); } }\n"
        "class C extends B { function C() { super(); trace('C ' + (super.__proto__ === A.prototype)); }\n"
        "  function m() { return super.m() + ' C.m ' + (super.__proto__ === A.prototype); } }\n"
        "var c = new C(); trace(c.m());";
    const std::vector<std::string> expected = {"A true", "B true", "C true", "A.m true B.m true C.m true"};
    const std::vector<Row> rows = {
        {"super through three classes in SWF 6", 6, source, expected},
        {"super through three classes in SWF 7", 7, source, expected},
        {"super through three classes in SWF 8", 8, source, expected},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A method a class leaves to its parent, reached through super: before SWF 7 its own
// super.m() runs it again for each level between; from SWF 7 it runs as a method of the
// level just below the one that holds it.
TEST(EngineFunctions, SuperOfAMethodNotOverridden) {
    const char* const source =
        "function One() {} function Two() {} function Three() {} function Four() {}\n"
        "Two.prototype.__proto__ = One.prototype; Three.prototype.__proto__ = Two.prototype;\n"
        "Four.prototype.__proto__ = Three.prototype;\n"
        "One.prototype.foo = function () { super.foo(); trace('foo 1'); };\n"
        "Four.prototype.foo = function () { super.foo(); trace('foo 4'); };\n"
        "var x = new Four(); x.foo();";
    const char* const kRuffle =
        "Ruffle differs: runs the inherited method once, its super.foo() finding nothing";
    const std::vector<Row> rows = {
        {"super of an inherited method in SWF 6", 6, source, {"foo 1", "foo 1", "foo 1", "foo 4"}, kRuffle},
        {"super of an inherited method in SWF 7", 7, source, {"foo 1", "foo 1", "foo 4"}, kRuffle},
        {"super of an inherited method in SWF 8", 8, source, {"foo 1", "foo 1", "foo 4"}, kRuffle},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

// A native class's constructor called as super() makes this of its kind: an array that
// counts its length, a Date, a Boolean, Number or String that holds its value.
TEST(EngineFunctions, NativeConstructorsAsSuper) {
    const char* const source =
        "class L extends Array { function L() { super(1, 2, 3); } }\n"
        "var l = new L(); l.push(4); trace(l.length + ' ' + l + ' ' + (l instanceof Array));\n"
        "class D extends Date { function D() { super(2000, 0, 1); } }\n"
        "trace(new D().getFullYear());\n"
        "class T extends Boolean { function T() { super(true); } }\n"
        "trace(new T().valueOf());\n"
        "class N extends Number { function N() { super(5); } }\n"
        "var n = new N(); trace(n + 1);\n"
        "class S extends String { function S() { super('abc'); } }\n"
        "var s = new S(); trace(s.length + ' ' + s.toUpperCase());\n"
        "function F() { trace('before ' + this.length); super(7, 8); trace('after ' + this.length); }\n"
        "F.prototype = new Array(); var f = new F(); trace(f);\n"
        "function G() { this[2] = 1; trace('G ' + this.length); }\n"
        "G.prototype = new Array(); new G();";
    const std::vector<std::string> expected = {"4 1,2,3,4 true", "2000",    "true", "6",  "3 ABC",
                                               "before 0",       "after 2", "7,8",  "G 0"};
    const std::vector<Row> rows = {
        {"native constructors as super() in SWF 6", 6, source, expected},
        {"native constructors as super() in SWF 7", 7, source, expected},
        {"native constructors as super() in SWF 8", 8, source, expected},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
