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
        {"names ignore case in SWF 6", 6, source, {"1", "2"}},
        {"names keep case in SWF 7", 7, source, {"undefined", "undefined"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
