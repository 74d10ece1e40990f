// String in the engine: rows by rule and version, as Flash Player 8 traces them.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// Holds short ActionScript programs, each with a SWF version and the lines it must trace, and runs
// them through the engine as data tables. A row gives a title, the version, the script, the
// expected lines in the order the script traces them and, in some rows, a note on how Ruffle
// differs. Calls to trace inside a script's own toString, valueOf or constructor add lines too, so
// the lists also fix when and how often such functions run. The two constant tables go straight to
// RunTable with RunInEngine; the later tests build their rows first, to reuse one script across
// versions.
const std::vector<Row> kStringConstruction = {
    {"constructor and function forms",
     7,
     "var s = new String('ab'); trace(typeof s); trace(s); trace(s.length); trace(s.valueOf());\n"
     "trace(typeof String(5)); trace(String(5)); trace(String()); trace(String(undefined));\n"
     "trace(new String().length); trace(s.toString() == 'ab'); trace(s == 'ab');",
     {"object", "ab", "2", "ab", "string", "5", "", "undefined", "0", "true", "true"}},
    {"a String object's text is its own, whatever its toString",
     6,
     "var s = new String('in'); s.toString = function () { trace('ts'); return 'T'; }; trace(s); trace('' + "
     "s);\n"
     "s.valueOf = function () { return 'V'; }; trace(s); trace('' + s);\n"
     "s.valueOf = function () { trace('vs'); return this; }; trace('<' + s + '>');",
     {"in", "in", "in", "V", "vs", "<in>"}},
    {"from version 6 a string's members are those of what _global.String makes of it",
     6,
     "_global.String = function (s) { trace('made ' + s); this.length = -1; };\n"
     "String = function (s) { trace('not this one'); };\n"
     "trace('hi'.length); _global.String = 13; trace('hi'.length); trace('hi'.charAt(0));",
     {"made hi", "-1", "undefined", "undefined"},
     "Ruffle differs: takes the members from the prototype String had at start"},
    {"version 5 takes a string's members from String as it was",
     5,
     "_global.String = function (s) { trace('made ' + s); this.length = -1; };\n"
     "trace('hi'.length); trace('hi'.charAt(1));",
     {"2", "i"}},
    {"undefined is empty before version 7",
     6,
     "trace(String(undefined).length); trace(new String(undefined).length);",
     {"0", "0"}},
    {"length counts UTF-16 units",
     7,
     "trace('h\\u00e9\\u4e2d'.length); trace(String.fromCharCode(0xD83D, 0xDE00).length);",
     {"3", "2"}},
};

// Version 5 rows count bytes: fromCharCode(65, 0x4142, 0x43) gives 41, 41 42, 43 in hex, so "AABC"
// of length 4, while 0x4100 ends the text after its first byte, leaving "BA". chr keeps only the
// low byte, so chr(0x141) is "A" and chr(0x100) is empty. A version 5 separator object traces "ts"
// twice because it is converted twice. In the surrogate row the expected literal is split before
// "A" since A is a hex digit, and C++ would otherwise read it as part of the \xBF escape.
const std::vector<Row> kStringMethods = {
    {"charAt and charCodeAt",
     7,
     "var s = 'abc'; trace(s.charAt(1)); trace(s.charAt(-1)); trace(s.charAt(3)); trace(s.charAt(NaN));\n"
     "trace(s.charAt(1.9)); trace(s.charCodeAt(0)); trace(s.charCodeAt(5)); trace(s.charCodeAt(-1));\n"
     "trace(s.charCodeAt(NaN)); trace(s.charCodeAt());",
     {"b", "", "", "a", "b", "97", "NaN", "NaN", "97", "97"}},
    {"concat and fromCharCode",
     7,
     "trace('a'.concat('b', 1, null)); trace(String.fromCharCode(72, 105)); trace(String.fromCharCode());\n"
     "trace(String.fromCharCode(65601).charCodeAt(0));",
     {"ab1null", "Hi", "", "65"}},
    {"indexOf and lastIndexOf",
     7,
     "var s = 'abcabc'; trace(s.indexOf('b')); trace(s.indexOf('b', 2)); trace(s.indexOf('z'));\n"
     "trace(s.indexOf('')); trace(s.indexOf('a', -5)); trace(s.indexOf('', 9)); trace(s.indexOf());\n"
     "trace(s.lastIndexOf('b')); trace(s.lastIndexOf('b', 3)); trace(s.lastIndexOf('c', -1));\n"
     "trace(s.lastIndexOf('')); trace(s.lastIndexOf('a', 100));",
     {"1", "4", "-1", "0", "0", "-1", "undefined", "4", "1", "-1", "6", "3"}},
    {"slice",
     7,
     "var s = 'abcdef'; trace(s.slice(2)); trace(s.slice(1, 3)); trace(s.slice(-2)); trace(s.slice(-4, "
     "-1));\n"
     "trace(s.slice(3, 1)); trace(s.slice(NaN, 2)); trace(s.slice());",
     {"cdef", "bc", "ef", "cde", "", "ab", "undefined"}},
    {"substr",
     7,
     "var s = 'abcdef'; trace(s.substr(2)); trace(s.substr(1, 3)); trace(s.substr(-2)); trace(s.substr(-3, "
     "2));\n"
     "trace(s.substr(2, -1)); trace(s.substr(NaN, 2)); trace(s.substr(9)); trace(s.substr(1, NaN));",
     {"cdef", "bcd", "ef", "de", "", "ab", "", ""}},
    {"substring",
     7,
     "var s = 'abcdef'; trace(s.substring(2)); trace(s.substring(1, 3)); trace(s.substring(3, 1));\n"
     "trace(s.substring(-2, 2)); trace(s.substring(NaN, 2)); trace(s.substring(2, NaN)); "
     "trace(s.substring(4, 99));",
     {"cdef", "bc", "bc", "ab", "ab", "ab", "ef"}},
    {"split",
     7,
     "var s = 'a,b,,c'; var p = s.split(','); trace(p.length); trace(p);\n"
     "trace('abc'.split('').length); trace('abc'.split('')); trace(s.split(',', 2)); "
     "trace(s.split().length);\n"
     "trace(s.split(undefined).length); trace(''.split(',').length); trace('a--b'.split('--'));\n"
     "trace(s.split(',', 0).length);",
     {"4", "a,b,,c", "3", "a,b,c", "a,b", "1", "1", "1", "a,b", "0"}},
    {"split by an undefined separator before version 7",
     6,
     "trace('abc'.split(undefined).length); trace('abc'.split().length);",
     {"1", "1"}},
    {"version 5 splits only at a single character",
     5,
     "trace('a--b'.split('--')); trace('a--b'.split('--', 0).length); trace('a,b'.split(undefined, 1));\n"
     "var o = {toString: function () { trace('ts'); return '-'; }}; trace('a-b'.split(o, 0).length);\n"
     "var e = {toString: function () { trace('te'); return ''; }}; trace('a-b'.split(e, 0));",
     {"a--b", "0", "a", "ts", "ts", "0", "te", "a-b"},
     "Ruffle differs: splits at longer separators and converts an object once"},
    {"version 5's strings are of bytes: codes above 255 are two, a zero byte ends them",
     5,
     "var s = String.fromCharCode(65, 0x4142, 0x43); trace(s); trace(s.length);\n"
     "trace(String.fromCharCode(66, 0x4100, 67)); trace(String.fromCharCode(65536 + 68));\n"
     "trace(chr(0x141) + chr(0x100) + chr(66)); trace(length(chr(512)));",
     {"AABC", "4", "BA", "D", "AB", "0"},
     "Ruffle differs: takes version 5's strings as of 16-bit units"},
    {"a code above 255 is one unit from version 6",
     6,
     "trace(String.fromCharCode(0x4142).length); trace(String.fromCharCode(66, 0x4100, 67).length);",
     {"1", "3"}},
    {"a surrogate without its pair is traced as its own three bytes",
     6,
     "trace('<' + String.fromCharCode(0xD800) + '>'); trace(String.fromCharCode(0xDFFF, 0x41));",
     {"<\xED\xA0\x80>",
      "\xED\xBF\xBF"
      "A"},
     "Ruffle differs: traces U+FFFD"},
    {"the substring action takes index and count as integers, NaN and the infinities as 0",
     7,
     "var s = 'Hello World!'; trace(substring(s, 10, Infinity)); trace(substring(s, Infinity, 2));\n"
     "trace(substring(s, 1, NaN)); trace(substring(s, 10, -1)); trace(substring(s, NaN, 5)); "
     "trace(substring(s, "
     "0.5, undefined));",
     {"", "He", "", "ld!", "Hello", ""}},
    {"case",
     7,
     "trace('aBc\\u00e9'.toUpperCase()); trace('AbC\\u00c9'.toLowerCase()); trace('x1!'.toUpperCase());",
     {"ABC\xc3\x89", "abc\xc3\xa9", "X1!"}},
    {"more case mappings",
     7,
     "trace('\\u00df\\u00ff\\u03b1\\u0430\\u0131'.toUpperCase()); "
     "trace('\\u0178\\u0391\\u0410\\u0130I'.toLowerCase());",
     {"ßŸΑАI", "ÿαаii"}},
    {"methods without arguments",
     7,
     "var s = 'abc'; trace(s.substr()); trace(s.substring()); trace(s.charAt()); trace(s.lastIndexOf());\n"
     "trace(s.split()); trace(s.concat()); trace(s.indexOf(undefined)); trace('a,b'.split(',', -1));\n"
     "trace('a,b'.split(',', 1.5)); trace('a,b'.split(',', NaN)); trace('abc'.split('', 2));",
     {"undefined", "undefined", "a", "undefined", "abc", "abc", "-1", "", "a", "", "a,b"}},
    {"version 5 arguments",
     5,
     "var s = 'abcdef'; trace(s.substr(-2)); trace(s.slice(-2)); trace(s.substring(3, 1)); "
     "trace(String(undefined));\n"
     "trace(s.indexOf(undefined));",
     {"ef", "ef", "bc", "", "0"}},
    {"String objects",
     7,
     "trace(String.prototype.toString.call(5)); trace(String.prototype.valueOf.call(new Number(3)));\n"
     "var s = new String('abc'); s.length = 9; trace(s.length); trace(s.hasOwnProperty('length'));\n"
     "var n = 0; for (var k in new String('xy')) n++; trace(n); trace(String.fromCharCode('66', 67.9, "
     "-1).length);",
     {"undefined", "undefined", "9", "true", "0", "3"}},
    {"methods on primitives and other values",
     7,
     "var n = 12345; trace(String.prototype.charAt.call(n, 1)); trace('abc'.toString()); "
     "trace('abc'.valueOf());",
     {"2", "abc", "abc"}},
};

// Several rows replace String while the script runs, so the version decides the outcome. In
// version 6 reading 'hi'.length calls the replacement, which traces "made hi" and sets the length
// of -1 that is read; once _global.String is 13 the members are undefined. In version 5 the same
// replacement changes nothing and the length stays 2.
TEST(EngineStringRows, Construction) {
    scripttable::RunTable(kStringConstruction, engine::RunInEngine);
}

// A String object: its own length (writable, not deleted), its members, equality with
// its text; version 5 also compares two of them by their text.
TEST(EngineStringRows, BoxedStrings) {
    // The order of statements matters here. for..in runs after s.x is set and lists only x, so
    // length is not enumerated. Setting length to 10 leaves the text alone, which is why
    // indexOf('c') still finds 2 and valueOf still gives "abc". A property set on the primitive p
    // is lost, so p.x reads undefined.
    const std::string source =
        "var s = new String('abc'); var p = 'abc';\n"
        "trace(typeof s); trace(s.length); trace(typeof s.length); trace(s.charAt(1) + s.toUpperCase() + "
        "s.indexOf('c'));\n"
        "trace(s == 'abc'); trace('abc' == s); trace(s == new String('abc')); trace(s != 'abc');\n"
        "var n = new String('5'); trace(n == 5); trace(n + 1); trace(n * 2);\n"
        "s.x = 5; trace(s.x); p.x = 5; trace(p.x); for (var k in s) trace('k=' + k);\n"
        "s.length = 10; trace(s.length); delete s.length; trace(s.length); trace(s.indexOf('c'));\n"
        "trace(new String('') ? 't' : 'f'); trace(s.valueOf() + ' ' + typeof s.valueOf());\n";
    // These are the lines before the first comparison. "bABC2" is one trace that joins charAt(1),
    // toUpperCase() and indexOf('c').
    const std::vector<std::string> common = {"object", "3", "number", "bABC2"};
    // Starts with the result of s != 'abc'. For new String('5'), adding 1 joins text to "51" while
    // multiplying by 2 converts to a number and gives 10. The second "10" after the delete shows
    // that length survives it, and "t" that an object holding empty text still counts as true.
    const std::vector<std::string> rest = {"false", "true", "51", "10", "5", "undefined",
                                           "k=x",   "10",   "10", "2",  "t", "abc string"};
    std::vector<Row> rows;
    for (const int version : {5, 6, 7, 8}) {
        // A fresh copy for each version, as lines are appended below and must not carry over to
        // the next pass.
        std::vector<std::string> expected = common;
        // The third line is s == new String('abc'): two distinct objects with equal text, so true
        // in version 5 and false from version 6.
        expected.insert(expected.end(), {"true", "true", version == 5 ? "true" : "false"});
        expected.insert(expected.end(), rest.begin(), rest.end());
        std::string text = source;
        // The extra checks go at the end of both script and list, which keeps the two in step.
        // Strict equality is false because s is an object and 'abc' a primitive; hasOwnProperty is
        // still true although the script has already tried to delete length.
        if (version >= 6) {
            text += "trace(s === 'abc'); trace(s.hasOwnProperty('length'));";
            expected.insert(expected.end(), {"false", "true"});
        }
        // The rows share one title, so the version is what tells them apart.
        rows.push_back({"String objects", version, text, expected});
    }
    scripttable::RunTable(rows, engine::RunInEngine);
}
// The table sets similar calls against each other. On 'abcdef', slice(3, 1) is empty but
// substring(3, 1) swaps its ends and gives "bc"; substr(-3, 2) starts at 6 - 3 = 3 and gives "de".
// The substring action counts from 1, takes index 0 as the start, and with a negative count runs
// to the end: index 10 of 'Hello World!' gives "ld!".
TEST(EngineStringRows, Methods) {
    scripttable::RunTable(kStringMethods, engine::RunInEngine);
}

// Positions are 32-bit integers as Flash takes them (4294967297 is 1); substr's negative
// count is counted back from the length; fromCharCode ends at a code of 0.
TEST(EngineStringRows, PositionsWrapThrough32Bits) {
    // -4294967295 also wraps to 1, and 4294967298 to 2, where 'c' has code 99. substr(1, -2) takes
    // 6 - 2 = 4 characters, "bcde", yet substr(4, -1) is empty. An undefined start makes
    // lastIndexOf search from the end and find 4.
    const char* const source =
        "trace('abc'.charAt(4294967297)); trace('abc'.charAt(-4294967295)); "
        "trace('abc'.charCodeAt(4294967298));\n"
        "trace('abcdef'.substr(1, -2)); trace('abcdef'.substr(4, -1)); trace('abcdef'.substr(2, "
        "4294967297));\n"
        "trace('abcdef'.substring(4294967297, 3)); trace('abcabc'.lastIndexOf('b', undefined));\n"
        "trace('abcabc'.indexOf('b', 4294967297)); trace(String.fromCharCode(65, 0, 66).length);\n"
        "trace('abcdef'.slice(4294967297));";
    const std::vector<std::string> lines = {"b", "b", "99", "bcde", "", "c", "bc", "4", "1", "1", "bcdef"};
    // One script and one list serve both versions, so a change that makes these conversions depend
    // on the version fails one of the rows.
    const std::vector<Row> rows = {
        {"string positions in SWF 5", 5, source, lines},
        {"string positions in SWF 8", 8, source, lines},
    };
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
