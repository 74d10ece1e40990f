// try, catch, finally and throw in the new engine, with the edge cases of finally.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"

namespace {

using scripttable::Row;

TEST(EngineExceptions, TryCatchFinally) {
    const std::vector<Row> rows = {
        {"finally runs once after a try that ends normally",
         7,
         "try { trace('t'); } finally { trace('f'); } trace('after');",
         {"t", "f", "after"}},
        {"finally runs once after a catch",
         7,
         "try { throw 'e'; } catch (x) { trace('c ' + x); } finally { trace('f'); } trace('after');",
         {"c e", "f", "after"}},
        {"a return in try runs finally and keeps the value",
         7,
         "function f() { try { return 1; } finally { trace('f'); } return 2; } trace(f());",
         {"f", "1"}},
        {"a return in finally wins",
         7,
         "function f() { try { throw 'x'; } finally { return 'fin'; } } trace(f());",
         {"fin"}},
        {"a throw in catch leaves through finally",
         7,
         "try { try { throw 1; } catch (a) { throw a + 1; } finally { trace('inner f'); } } catch (b) { "
         "trace('outer ' + b); }",
         {"inner f", "outer 2"}},
        {"throws cross calls",
         7,
         "function deep(n) { if (n == 0) throw 'bottom'; deep(n - 1); trace('never'); }\n"
         "try { deep(5); } catch (e) { trace(e); }",
         {"bottom"}},
        {"break out of try runs finally",
         7,
         "for (var i = 0; i < 3; i++) { try { if (i == 1) break; trace('i' + i); } finally { trace('f' + i); "
         "} } trace('end');",
         {"i0", "f0", "f1", "end"},
         "Ruffle differs: after the finally it goes on after the try statement, not where break jumps"},
        {"continue out of try runs finally",
         7,
         "for (var i = 0; i < 2; i++) { try { continue; } finally { trace('f' + i); } }",
         {"f0", "f1"}},
        {"the caught value in a function is local",
         7,
         "var e = 'outer'; function f() { try { throw 'inner'; } catch (e) { trace(e); } } f(); trace(e);",
         {"inner", "outer"}},
        {"objects are thrown as they are", 7, "try { throw {code: 4}; } catch (o) { trace(o.code); }", {"4"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

TEST(EngineExceptions, UncaughtEndsTheBlock) {
    const std::vector<Row> rows = {
        {"an uncaught throw ends the block", 7, "trace('before'); throw 'x'; trace('after');", {"before"}},
        {"an uncaught throw from a function",
         7,
         "function f() { throw 'x'; } trace('a'); f(); trace('b');",
         {"a"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
