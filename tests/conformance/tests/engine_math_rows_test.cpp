// Math as Flash Player 8 gives it, run in the new engine and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

TEST(EngineMath, Rows) {
    const std::vector<Row> rows = {
        {"the constants",
         8,
         "trace(Math.PI); trace(Math.E); trace(Math.LN2); trace(Math.LN10); trace(Math.LOG2E);"
         "trace(Math.LOG10E); trace(Math.SQRT1_2); trace(Math.SQRT2);",
         {"3.14159265358979", "2.71828182845905", "0.693147180559945", "2.30258509299405", "1.44269504088896",
          "0.434294481903252", "0.707106781186548", "1.4142135623731"}},
        {"the constants are read-only and permanent, nothing enumerates",
         6,
         "Math.PI = 3; trace(Math.PI); delete Math.PI; trace(Math.PI); Math.extra = 1; trace(Math.extra);"
         "var names = \"\"; for (var k in Math) if (k != \"extra\") names += k; trace(names);"
         "trace(typeof Math); trace(typeof Math.abs); trace(Math.__proto__ == Object.prototype);"
         "trace(new Math());",
         {"3.14159265358979", "3.14159265358979", "1", "", "object", "function", "true", "undefined"}},
        {"names in any case up to SWF 6",
         6,
         "trace(math.pi); trace(Math.ABS(-1)); trace(date.utc(2026, 0)); trace(new date(0).gettime());",
         {"3.14159265358979", "1", "1767225600000", "0"}},
        {"names in their own case from SWF 7",
         7,
         "trace(math.pi); trace(Math.ABS(-1)); trace(date.utc(2026, 0)); trace(new date(0).gettime());",
         {"undefined", "undefined", "undefined", "undefined"}},
        {"round is floor(x + 0.5)",
         8,
         "trace(Math.round(-0.5)); trace(Math.round(2.5)); trace(Math.round(-2.5)); trace(Math.round(-0.6));"
         "trace(Math.round(0.49999999999999994)); trace(1 / Math.round(-0.4)); trace(Math.round());"
         "trace(Math.round(-1e20));",
         {"0", "3", "-2", "-1", "1", "Infinity", "NaN", "-1e+20"}},
        {"max and min compare their first two arguments",
         8,
         "trace(Math.min()); trace(Math.max()); trace(Math.max(5)); trace(Math.min(5)); trace(Math.min(1, "
         "NaN));"
         "trace(Math.max(2, 7, 9, 1)); trace(Math.max(1, 2, NaN)); trace(Math.min(4, \"x\", 1));"
         "trace(Math.max(\"3\", 2)); trace(1 / Math.max(-0, 0)); trace(1 / Math.min(0, -0));",
         {"Infinity", "-Infinity", "NaN", "NaN", "NaN", "7", "2", "NaN", "3", "Infinity", "-Infinity"}},
        {"an argument left out is NaN, an undefined one converts by version (SWF 6)",
         6,
         "trace(Math.min(undefined, 2)); trace(Math.abs(undefined)); trace(Math.abs()); trace(Math.atan2(1));"
         "trace(Math.max(null, -1));",
         {"0", "0", "NaN", "NaN", "0"}},
        {"an argument left out is NaN, an undefined one converts by version (SWF 7)",
         7,
         "trace(Math.min(undefined, 2)); trace(Math.abs(undefined)); trace(Math.abs()); trace(Math.atan2(1));"
         "trace(Math.max(null, -1));",
         {"NaN", "NaN", "NaN", "NaN", "NaN"}},
        {"the first two arguments convert in order",
         8,
         "var a = {valueOf: function() { trace(\"a\"); return 1; }};"
         "var b = {valueOf: function() { trace(\"b\"); return 2; }};"
         "var c = {valueOf: function() { trace(\"c\"); return 3; }};"
         "trace(Math.max(a, b, c)); trace(Math.pow(b, a)); trace(Math.abs(a, b));",
         {"a", "b", "2", "b", "a", "2", "a", "b", "1"}},
        {"pow as the C library gives it",
         8,
         "trace(Math.pow(NaN, 0)); trace(Math.pow(1, Infinity)); trace(Math.pow(-1, -Infinity));"
         "trace(Math.pow(-8, 1 / 3)); trace(Math.pow(0, -1)); trace(Math.pow(-0, -1)); trace(Math.pow(2));"
         "trace(Math.pow(-2, 3)); trace(Math.pow(2, -1074)); trace(Math.pow(10, 21)); "
         "trace(Math.pow(-Infinity, 3));",
         {"1", "1", "1", "NaN", "Infinity", "-Infinity", "NaN", "-8", "4.94065645841247e-324", "1e+21",
          "-Infinity"}},
        {"an infinite base to a power with a fraction",
         8,
         "trace(Math.pow(Infinity, 0.4)); trace(Math.pow(-Infinity, 0.4)); trace(Math.pow(0.4, Infinity)); "
         "trace(Math.pow(0.4, -Infinity));",
         {"NaN", "NaN", "0", "Infinity"},
         "Ruffle differs: Infinity as the C library gives it"},
        {"atan2 by quadrant and signed zero",
         8,
         "trace(Math.atan2(0, -0)); trace(Math.atan2(-0, -1)); trace(Math.atan2(1, 1)); trace(Math.atan2(-1, "
         "0));"
         "trace(Math.atan2(-Infinity, -Infinity)); trace(Math.atan2(0, 0)); trace(Math.atan2());",
         {"3.14159265358979", "-3.14159265358979", "0.785398163397448", "-1.5707963267949",
          "-2.35619449019234", "0", "NaN"}},
        {"the functions of one argument",
         8,
         "trace(Math.abs(-3)); trace(Math.abs(\"x\")); trace(Math.sqrt(-1)); trace(Math.sqrt(2));"
         "trace(Math.ceil(-0.5)); trace(Math.floor(-0.5)); trace(Math.floor(\"2.5\")); trace(Math.sin(0));"
         "trace(Math.cos(Math.PI)); trace(Math.tan(1)); trace(Math.asin(2)); trace(Math.acos(1)); "
         "trace(Math.atan(1));"
         "trace(Math.exp(1)); trace(Math.log(0)); trace(Math.log(-1)); trace(Math.log(Math.E)); "
         "trace(Math.exp());",
         {"3", "NaN", "NaN", "1.4142135623731", "0", "-1", "2", "0", "-1", "1.5574077246549", "NaN", "0",
          "0.785398163397448", "2.71828182845905", "-Infinity", "NaN", "1", "NaN"}},
        {"random is in [0, 1)",
         8,
         "var ok = true; for (var i = 0; i < 100; i++) { var r = Math.random(); if (!(r >= 0 && r < 1)) ok = "
         "false; }"
         "trace(ok); trace(typeof Math.random());",
         {"true", "number"}},
        {"ASnative(200, n) is Math's nth function; the functions stay, Math itself may go",
         8,
         "var s = \"\"; for (var i = 0; i < 18; i++) if (i != 11) s += ASnative(200, i)(0.5, 2) + \",\"; "
         "trace(s);"
         "trace(delete Math.abs); trace(typeof Math.abs); trace(delete Math); trace(typeof Math);",
         {"0.5,0.5,2,0.479425538604203,0.877582561890373,0.244978663126864,0.54630248984379,1.64872127070013,"
          "-0.693147180559945,0.707106781186548,1,0,1,0.463647609000806,0.523598775598299,1.0471975511966,0."
          "25,",
          "false", "function", "true", "undefined"}},
        // Flash 4 had no objects, but Flash Player 8 gives SWF 4 movies Math all the same.
        {"SWF 4 movies reach Math through raw actions",
         4,
         "asm { push \"Math\"; getVariable; push \"PI\"; getMember; trace;"
         " push 2, 1, 2, \"Math\"; getVariable; push \"max\"; callMethod; trace }",
         {"3.14159265358979", "2"}},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
