// Number and Boolean in the engine: rows by rule and version, as Flash Player 8 traces them.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

const std::vector<Row> kNumber = {
    {"constructor and function forms",
     7,
     "var n = new Number(5); trace(typeof n); trace(n); trace(n + 1); trace(typeof Number('5'));\n"
     "trace(Number('0x10')); trace(Number()); trace(new Number().valueOf()); trace(Number('x'));\n"
     "trace(Number(true)); trace(Number(undefined));",
     {"object", "5", "6", "number", "16", "0", "0", "NaN", "1", "NaN"}},
    {"undefined is 0 before version 7", 6, "trace(Number(undefined)); trace(Number('x'));", {"0", "NaN"}},
    {"constants",
     7,
     "trace(Number.MAX_VALUE > 1.79769313486231e308); trace(Number.MAX_VALUE * 2); trace(Number.MIN_VALUE);\n"
     "trace(Number.MIN_VALUE / 2); trace(Number.NaN); trace(Number.NEGATIVE_INFINITY); "
     "trace(Number.POSITIVE_INFINITY);",
     {"true", "Infinity", "4.94065645841247e-324", "0", "NaN", "-Infinity", "Infinity"}},
    {"toString with a radix",
     7,
     "trace((255).toString(16)); trace((255).toString(2)); trace((-255).toString(16)); "
     "trace((35).toString(36));\n"
     "trace((3.75).toString(2)); trace((10).toString(10)); trace((1.5).toString()); "
     "trace((10).toString(1));\n"
     "trace((10).toString(37)); trace((NaN).toString(16)); trace((0).toString(2)); "
     "trace((4294967296).toString(16));",
     {"ff", "11111111", "-ff", "z", "11", "10", "1.5", "10", "10", "-(0000000", "0", "-(0000000"}},
    {"toString and valueOf of other values",
     7,
     "trace(Number.prototype.toString.call('5')); trace(Number.prototype.valueOf.call(5)); "
     "trace((5).toString(undefined));\n"
     "trace((255).toString('16')); trace((-0.5).toString(2)); trace((2147483647).toString(36));\n"
     "trace((-2147483648).toString(16)); trace(new Number(7).toString(8));",
     {"undefined", "5", "5", "ff", "0", "zik0zj", "-(0000000", "7"}},
    {"valueOf",
     7,
     "var n = new Number(2.5); trace(n.valueOf()); trace(typeof n.valueOf());",
     {"2.5", "number"}},
};

const std::vector<Row> kBoolean = {
    {"constructor and function forms",
     7,
     "var b = new Boolean(1); trace(typeof b); trace(b); trace(b.toString()); trace(b.valueOf());\n"
     "trace(Boolean('')); trace(Boolean('a')); trace(Boolean(0)); trace(new Boolean().valueOf());\n"
     "trace(typeof Boolean(1)); trace(true.toString());",
     {"object", "true", "true", "true", "false", "true", "false", "false", "boolean", "true"}},
    {"without an argument and on other values",
     7,
     "trace(Boolean.prototype.toString.call(1)); trace(Boolean()); trace(new Boolean('false').valueOf());\n"
     "trace(Boolean.prototype.valueOf.call(true));",
     {"undefined", "undefined", "true", "true"}},
    {"strings by their number before version 7",
     6,
     "trace(Boolean('a')); trace(Boolean('1'));",
     {"false", "true"}},
};

TEST(EngineNumberBooleanRows, Number) {
    scripttable::RunTable(kNumber, engine::RunInEngine);
}
TEST(EngineNumberBooleanRows, Boolean) {
    scripttable::RunTable(kBoolean, engine::RunInEngine);
}

}  // namespace
