// Array in the engine: rows by rule and version, as Flash Player 8 traces them.
#include <gtest/gtest.h>

#include "tests/conformance/tests/EngineRunner.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// Each row gives a name, the SWF version the script runs as, the script, and the lines it must
// trace, in order; one trace call is one expected string, so adding a trace means adding a string
// at the same position. A lone number given to Array is a length, while a string is an element:
// new Array(3) has length 3 and three undefined, new Array('3') has length 1. In the initArray row
// the top of the stack, 5, is the count; 1, 2 and 3 are popped next, and the two elements the
// stack can't supply become undefined.
const std::vector<Row> kConstruction = {
    {"constructor forms",
     7,
     "var a = new Array(); trace(a.length);\n"
     "a = new Array(3); trace(a.length); trace(a);\n"
     "a = new Array(1, 2); trace(a.length); trace(a);\n"
     "a = new Array('3'); trace(a.length); trace(a);\n"
     "a = Array(2); trace(a.length);\n"
     "a = Array(4, 5); trace(a);",
     {"0", "3", "undefined,undefined,undefined", "2", "1,2", "1", "3", "2", "4,5"}},
    {"holes join empty before version 7", 6, "var a = new Array(3); trace(a); trace(a.length);", {",,", "3"}},
    {"an array literal promising more elements than the stack holds",
     7,
     "asm { push 3, 2, 1, 5; initArray; trace }",
     {"1,2,3,undefined,undefined"}},
    {"invalid lengths",
     7,
     "trace(new Array(-1).length); trace(new Array(1.5).length); trace(new Array(NaN).length);\n"
     "trace(new Array(true).length);",
     {"-1", "1", "-2147483648", "1"}},
    {"length set and get",
     7,
     "var a = [1, 2, 3, 4]; a.length = 2; trace(a); a.length = 4; trace(a);\n"
     "a.length = -1; trace(a.length); a.length = 'x'; trace(a.length); a.length = 2.7; trace(a.length);",
     {"1,2", "1,2,undefined,undefined", "-1", "x", "2.7"}},
    {"writes past the length grow it",
     7,
     "var a = []; a[5] = 'x'; trace(a.length); trace(a[5]); trace(a[4]);\n"
     "a[1000000] = 1; trace(a.length);\n"
     "a.length = 3; trace(a[1000000]); trace(a[5]);",
     {"6", "x", "undefined", "1000001", "undefined", "undefined"}},
    {"length by its name's case before version 7",
     6,
     "var a = [1, 2]; trace(a.LENGTH); a.Length = 1; trace(a);",
     {"2", "1"}},
    {"length by its exact name from version 7",
     7,
     "var a = [1, 2]; trace(a.LENGTH); a.Length = 1; trace(a); trace(a.Length);",
     {"undefined", "1,2", "1"}},
    {"length set to what is not a count",
     7,
     "var b = [1, 2, 3]; b.length = -1; trace(b[0]); trace(b.length);\n"
     "var c = [1, 2]; c.length = 'x'; c.push(3); trace(c.length); trace(c);\n"
     "var d = []; d['2'] = 1; trace(d.length); d.x = 1; trace(d.length);",
     {"undefined", "-1", "1", "3", "3", "3"}},
    {"constants before version 7", 6, "trace(Array.NUMERIC); trace([3, 1, 2].sort());", {"16", "1,2,3"}},
    {"constants",
     7,
     "trace(Array.CASEINSENSITIVE); trace(Array.DESCENDING); trace(Array.UNIQUESORT);\n"
     "trace(Array.RETURNINDEXEDARRAY); trace(Array.NUMERIC);",
     {"1", "2", "4", "8", "16"}},
    {"typeof and instanceof",
     6,
     "var a = [1]; trace(typeof a); trace(a instanceof Array);",
     {"object", "true"}},
};

// Most scripts trace the return value and then the array, so expected strings come in pairs, and
// an empty string stands for an empty result, not for a missing line. Splice brings its start into
// range: on five elements -2 means index 3, on three elements -9 means 0, and 5 means 3, so 'y' is
// appended and nothing removed. A negative or undefined count, or no arguments, returns undefined
// and leaves the array alone. Slice differs: an undefined end means up to the end, but a NaN end
// counts as 0.
const std::vector<Row> kMethods = {
    {"push, pop, shift and unshift",
     7,
     "var a = [1]; trace(a.push(2, 3)); trace(a); trace(a.pop()); trace(a.shift()); trace(a);\n"
     "trace(a.unshift('x', 'y')); trace(a); trace([].pop()); trace([].shift()); trace(a.push());",
     {"3", "1,2,3", "3", "1", "2", "3", "x,y,2", "undefined", "undefined", "3"}},
    {"splice forms",
     7,
     "var a = [0, 1, 2, 3, 4]; trace(a.splice(3)); trace(a);\n"
     "a = [0, 1, 2, 3, 4]; trace(a.splice(1, 2)); trace(a);\n"
     "a = [0, 1, 2, 3, 4]; trace(a.splice(1, 1, 'a', 'b')); trace(a);\n"
     "a = [0, 1, 2, 3, 4]; trace(a.splice(-2, 1)); trace(a);\n"
     "a = [0, 1, 2]; trace(a.splice(1, 0, 'x')); trace(a);\n"
     "a = [0, 1, 2]; trace(a.splice(5, 1, 'y')); trace(a);\n"
     "a = [0, 1, 2]; trace(a.splice(-9, 1)); trace(a);\n"
     "a = [0, 1, 2]; trace(a.splice(1, -1)); trace(a);\n"
     "a = [0, 1, 2]; trace(a.splice()); trace(a);",
     {"3,4", "0,1,2", "1,2", "0,3,4", "1", "0,a,b,2,3,4", "3", "0,1,2,4", "", "0,x,1,2", "", "0,1,2,y", "0",
      "1,2", "undefined", "0,1,2", "undefined", "0,1,2"}},
    {"slice",
     7,
     "var a = [0, 1, 2, 3]; trace(a.slice()); trace(a.slice(1)); trace(a.slice(1, 3));\n"
     "trace(a.slice(-2)); trace(a.slice(-3, -1)); trace(a.slice(3, 1)); trace(a.slice(9));",
     {"0,1,2,3", "1,2,3", "1,2", "2,3", "1,2", "", ""}},
    {"concat flattens one level",
     7,
     "var a = [1, 2]; var b = a.concat(3, [4, [5, 6]], 'x'); trace(b.length); trace(b); trace(b[4]);\n"
     "trace(a); trace(a.concat() == a);",
     {"6", "1,2,3,4,5,6,x", "5,6", "1,2", "false"}},
    {"join and toString",
     7,
     "var a = [1, 'b', null, undefined, true]; trace(a.join()); trace(a.join('-'));\n"
     "trace(a.join('')); trace(a.toString()); trace([[1, 2], [3]].join(';')); trace(a.join(undefined));",
     {"1,b,null,undefined,true", "1-b-null-undefined-true", "1bnullundefinedtrue", "1,b,null,undefined,true",
      "1,2;3", "1undefinedbundefinednullundefinedundefinedundefinedtrue"}},
    {"join writes undefined empty before version 7",
     6,
     "var a = [1, undefined, 2]; trace(a.join()); a = []; a[2] = 'z'; trace(a);",
     {"1,,2", ",,z"}},
    {"reverse", 7, "var a = [1, 2, 3]; var r = a.reverse(); trace(a); trace(r == a);", {"3,2,1", "true"}},
    {"splice and slice convert their arguments",
     7,
     "var a = [0, 1, 2]; trace(a.splice(NaN, 1)); trace(a); a = [0, 1, 2]; trace(a.splice('1')); trace(a);\n"
     "a = [0, 1, 2]; trace(a.splice(1, undefined)); trace(a);\n"
     "a = [0, 1, 2, 3]; trace(a.slice(undefined)); trace(a.slice(1, undefined)); trace(a.slice(NaN, NaN));\n"
     "trace(a.slice('1', '3'));",
     {"0", "1,2", "1,2", "0", "undefined", "0,1,2", "0,1,2,3", "1,2,3", "", "1,2"}},
    {"pop at a hole",
     7,
     "var a = []; a[3] = 1; trace(a.pop()); trace(a.length); trace(a.pop()); trace(a.length);",
     {"1", "3", "undefined", "2"}},
    {"methods that move elements fill holes",
     7,
     "var a = []; a[2] = 1; trace(a.slice().hasOwnProperty(0)); trace(a.concat().hasOwnProperty(0));\n"
     "a.reverse(); trace(a.hasOwnProperty(2)); var b = new Array(3); var n = 0; for (var k in b) n++; "
     "trace(n);",
     {"true", "true", "true", "0"}},
    {"methods on an object that is not an array",
     7,
     "var o = {length: 2}; o[0] = 'a'; o[1] = 'b'; trace([1].concat(o).length);\n"
     "trace(Array.prototype.join.call(o, '+')); Array.prototype.push.call(o, 'c'); trace(o.length); "
     "trace(o[2]);",
     {"2", "a+b", "3", "c"}},
    {"a hole is read as undefined and is not own",
     7,
     "var a = [1]; a[2] = 3; trace(a[1]); trace(a.hasOwnProperty(1)); trace(a.hasOwnProperty(2));\n"
     "var n = 0; for (var k in a) n++; trace(n);",
     {"undefined", "false", "true", "2"}},
};

// Options are bits joined with |, with the values the constants rows pin. Without NUMERIC, values
// compare as strings by character code, so 10 comes before 9 and 'B' before 'a'.
// RETURNINDEXEDARRAY leaves the array as it was and answers the old positions in sorted order: for
// [3, 1, 2] the values 1, 2, 3 sat at 1, 2, 0. NUMERIC compares as numbers only where both sides
// are numbers, so '10', '9' and 1 still give 1,10,9. A missing sort field is no error: sortOn('q')
// still returns all three elements.
const std::vector<Row> kSort = {
    {"sort by string order",
     7,
     "var a = [10, 9, 'b', 'B', 1, 'a']; var r = a.sort(); trace(a); trace(r == a);",
     {"1,10,9,B,a,b", "true"}},
    {"sort with a comparator",
     7,
     "var a = [3, 1, 2]; a.sort(function (x, y) { return y - x; }); trace(a);\n"
     "a.sort(function (x, y) { return x > y ? 1 : (x < y ? -1 : 0); }); trace(a);",
     {"3,2,1", "1,2,3"}},
    {"sort options",
     7,
     "var a = ['b', 'A', 'c', 'B']; trace(a.sort(Array.CASEINSENSITIVE));\n"
     "trace([1, 3, 2].sort(Array.DESCENDING));\n"
     "trace([10, 9, 100].sort(Array.NUMERIC)); trace([10, 9, 100].sort(Array.NUMERIC | Array.DESCENDING));\n"
     "trace([3, 1, 2].sort(Array.RETURNINDEXEDARRAY)); var b = [3, 1, 2]; b.sort(Array.RETURNINDEXEDARRAY); "
     "trace(b);",
     {"A,b,B,c", "3,2,1", "9,10,100", "100,10,9", "1,2,0", "3,1,2"}},
    {"a unique sort that clashes returns 0 and leaves the array",
     7,
     "var a = [2, 1, 2]; trace(a.sort(Array.UNIQUESORT)); trace(a);\n"
     "trace([2, 1, 3].sort(Array.UNIQUESORT));\n"
     "var b = ['a', 'A']; trace(b.sort(Array.UNIQUESORT | Array.CASEINSENSITIVE)); trace(b);",
     {"0", "2,1,2", "1,2,3", "0", "a,A"}},
    {"a comparator and options",
     7,
     "var a = [1, 2, 3]; trace(a.sort(function (x, y) { return x - y; }, Array.DESCENDING));",
     {"3,2,1"}},
    {"undefined sorts as the string it converts to",
     7,
     "var a = ['b', undefined, 'a', null, 'z']; a.sort(); trace(a);\n"
     "trace(['b', 'undefined', 'v', undefined, 'w'].sort());",
     {"a,b,null,undefined,z", "b,undefined,undefined,v,w"}},
    {"undefined sorts first before version 7",
     6,
     "var a = ['b', undefined, 'a', null]; a.sort(); trace(a.length); trace(a[0] + '|' + a[1] + '|' + a[2] + "
     "'|' + a[3]);\n"
     "var b = [2, 1]; trace(b.sort() == b); trace([1, 1].sort(Array.UNIQUESORT | "
     "Array.RETURNINDEXEDARRAY));\n"
     "trace(['b', 'a'].sort(Array.UNIQUESORT | Array.RETURNINDEXEDARRAY));",
     {"4", "|a|b|null", "true", "0", "1,0"}},
    {"numeric sorts compare numbers only with numbers",
     7,
     "trace(['10', '9', 1].sort(Array.NUMERIC)); trace([10, '9', 1, 'x'].sort(Array.NUMERIC));\n"
     "trace([3, undefined, null, 'a', 1].sort(Array.NUMERIC));",
     {"1,10,9", "1,10,9,x", "1,3,a,null,undefined"}},
    {"comparators answering booleans and strings",
     7,
     "var a = [3, 1, 2]; a.sort(function (x, y) { return x > y; }); trace(a);\n"
     "a.sort(function (x, y) { return String(y - x); }); trace(a);\n"
     "trace([2, 1].sort(function (x, y) { return x - y; }, Array.RETURNINDEXEDARRAY));",
     {"1,2,3", "3,2,1", "1,0"}},
    {"sortOn one field and several",
     7,
     "var a = [{n: 'b', v: 2}, {n: 'a', v: 10}, {n: 'c', v: 1}];\n"
     "a.sortOn('n'); trace(a[0].n + a[1].n + a[2].n);\n"
     "a.sortOn('v'); trace(a[0].v + ',' + a[1].v + ',' + a[2].v);\n"
     "a.sortOn('v', Array.NUMERIC); trace(a[0].v + ',' + a[1].v + ',' + a[2].v);\n"
     "a.sortOn('v', Array.NUMERIC | Array.DESCENDING); trace(a[0].v);\n"
     "var b = [{x: 1, y: 'b'}, {x: 0, y: 'z'}, {x: 1, y: 'a'}];\n"
     "b.sortOn(['x', 'y']); trace(b[0].y + b[1].y + b[2].y);\n"
     "var r = b.sortOn('y', Array.RETURNINDEXEDARRAY); trace(r);",
     {"abc", "1,10,2", "1,2,10", "10", "zab", "1,2,0"}},
    {"sortOn reads fields of strings too",
     7,
     "var a = ['bb', 'a', 'ccc']; a.sortOn('length'); trace(a);\n"
     "a = [{x: 'b'}, 'zz', {x: 'a'}]; a.sortOn('x'); trace(a[0].x + '|' + a[1].x + '|' + a[2]);",
     {"a,bb,ccc", "a|b|zz"}},
    {"case-insensitive sorts keep equal elements in order",
     7,
     "trace(['b', 'B', 'a', 'A'].sort(Array.CASEINSENSITIVE)); trace(['B', 'b', 'A', "
     "'a'].sort(Array.CASEINSENSITIVE));\n"
     "trace([2, 1, 2, 1].sort(function (x, y) { return 0; }));",
     {"a,A,b,B", "A,a,B,b", "2,1,2,1"}},
    {"sortOn with options by field",
     7,
     "var b = [{x: 1, y: 'b'}, {x: 10, y: 'a'}, {x: 2, y: 'a'}];\n"
     "b.sortOn(['y', 'x'], [0, Array.NUMERIC | Array.DESCENDING]); trace(b[0].x + ',' + b[1].x + ',' + "
     "b[2].x);\n"
     "trace(b.sortOn('q').length); trace(b.sortOn());",
     {"10,2,1", "3", "undefined"}},
};

// Flash's sort is a quicksort taking each part's first element as its pivot: a comparator
// sees its comparisons in that order, equal elements keep no order, only the elements that
// moved are written back, and a unique sort fails on two equal neighbours afterwards.
const std::vector<Row> kSortOrder = {
    {"a comparator's calls come in Flash's order",
     7,
     "var a = [2, 5, 1, 4, 3]; var s = '';\n"
     "a.sort(function (x, y) { s += x + '-' + y + ' '; return x < y ? -1 : (y < x ? 1 : 0); }); trace(s); "
     "trace(a);\n"
     "s = ''; a = [2, 5, 1, 4, 3]; trace(a.sort(function (x, y) { s += x + '' + y + ' '; return x - y; }, "
     "Array.DESCENDING)); trace(s);",
     {"2-5 2-3 2-4 2-1 2-1 2-5 2-1 5-4 5-3 3-4 ", "1,2,3,4,5", "5,4,3,2,1",
      "25 23 24 21 21 25 21 54 53 34 "}},
    {"the default order converts the pivot first",
     7,
     "var x = {toString: function () { trace('x'); return 'b'; }};\n"
     "var y = {toString: function () { trace('y'); return 'a'; }}; var a = [x, y]; a.sort(); trace(a[0] == "
     "y);",
     {"x", "y", "true"}},
    {"elements that kept their place are not written back",
     7,
     "var x = ['a', 'd', 'b', 'c'];\n"
     "trace(x.sort(function (p, q) { x.length = 0; return p < q ? -1 : (q < p ? 1 : 0); }));",
     {"undefined,b,c,d"},
     "Ruffle differs: writes every element back"},
    {"a unique sort fails on equal neighbours, not on a comparator's 0",
     7,
     "var z = function (p, q) { return 0; }; var c = function (p, q) { return p < q ? -1 : (q < p ? 1 : 0); "
     "};\n"
     "trace(['a', 'b', 'a'].sort(z, Array.UNIQUESORT)); trace(['a', 'b', 'a'].sort(c, Array.UNIQUESORT));\n"
     "var n = function (p, q) { return p < q ? -1 : 1; }; trace(['c', 'a', 'c'].sort(n, Array.UNIQUESORT));",
     {"a,b,a", "0", "0"}},
    {"sortOn takes no options from an object that is no array",
     7,
     "var a = [{k: 2}, {k: 1}]; trace(a.sortOn('k', new String('8'))[0].k);\n"
     "trace([{k: 2}, {k: 1}].sortOn('k', '8'));",
     {"1", "1,0"},
     "Ruffle differs: takes no options from a string"},
};

// Length keeps whatever was assigned, even -1, 'x' or 2.7, and is turned into a count only when
// elements are touched. After c.length = 'x' the count is 0, so push(3) leaves one element and
// length 1. From version 7 a.Length is a separate property: setting it to 1 leaves 1,2 in place,
// where version 6 cuts the array to one element.
TEST(EngineArrayRows, Construction) {
    scripttable::RunTable(kConstruction, engine::RunInEngine);
}
// Holes need care here: reading one gives undefined, but hasOwnProperty is false and for-in skips
// it, so new Array(3) enumerates nothing. Methods that copy or move elements, such as slice,
// concat and reverse, turn holes into real undefined elements. The methods also work on a plain
// object through its length: push on {length: 2} writes index 2 and sets length to 3, yet concat
// adds such an object as a single element.
TEST(EngineArrayRows, Methods) {
    scripttable::RunTable(kMethods, engine::RunInEngine);
}
// Several rows sort the same array repeatedly, so a later result starts from the earlier order. In
// the sortOn row, sorting by x and y leaves the y fields as z, a, b; the indexed sort by y that
// follows therefore answers 1,2,0, and would answer otherwise from the original order. A
// comparator's boolean or string answer is converted to a number: true is 1, so x > y is enough to
// sort ascending.
TEST(EngineArrayRows, Sort) {
    scripttable::RunTable(kSort, engine::RunInEngine);
}
// The first row can be followed by hand. Pivot 2 meets 5 from the left, then 3, 4 and 1 from the
// right; 5 and 1 swap, the scans go on with 1 and 5, then 1, and cross. The part 5,4,3 follows
// with pivot 5, which goes to its end, leaving 3-4. DESCENDING expects the same ten calls, so the
// order must be turned round after the comparisons. In the row that empties x while sorting, 'a'
// never moved and is not restored, while b, c and d are written back.
TEST(EngineArrayRows, SortOrder) {
    // Two rows carry a fifth field, a note on where Ruffle answers differently; their expected
    // lines are still Flash's. In the options row, the string '8' counts as RETURNINDEXEDARRAY and
    // gives 1,0, while a String object is ignored and the array itself is sorted.
    scripttable::RunTable(kSortOrder, engine::RunInEngine);
}

// Lengths and indexes past 2^31 - 1: length reads back what was set, but the methods read
// it as a signed 32-bit integer (3e9 is negative to them: all elements go, pop takes the
// element below it) and a name from 2^31 on is no element (Ruffle is the only witness).
TEST(EngineArrayRows, PastTwoToThe31) {
    // Each array starts fresh, so one case can't disturb the next. As a signed 32-bit integer
    // 4294967295 is -1, so push on c returns -1 + 1 = 0 and leaves nothing at that index.
    // 3000000000 is 3000000000 - 4294967296 = -1294967296, so pop on e finds no element, not even
    // the 'z', and leaves the length one lower, -1294967297. For f, the length 2147483649 is
    // negative too and drops both elements; raising it to 1 afterwards brings back a hole, not the
    // old 1.
    const char* const source =
        "var a = []; a.length = 2147483648; trace(a.length); a.length = 4294967295; trace(a.length);\n"
        "a.length = 4294967296; trace(a.length); a.length = 3000000000.5; trace(a.length);\n"
        "var b = []; b[4294967294] = 'x'; trace(b.length); b[4294967295] = 'y'; trace(b.length + ' ' + "
        "b[4294967295]);\n"
        "var c = []; c.length = 4294967295; trace(c.push('p')); trace(c.length + ' ' + c[4294967295]);\n"
        "var d = []; d[2147483648] = 1; trace(d.length); trace(d.push(2)); trace(d[2147483649]);\n"
        "var e = []; e.length = 3000000000; e[2999999999] = 'z'; trace(e.pop()); trace(e.length);\n"
        "var f = [1, 2]; f.length = 2147483649; f.length = 1; trace(f.length + ' ' + f);";
    // Built at run time, unlike the tables above, because part of the expected text depends on the
    // version.
    std::vector<Row> rows;
    // Versions 5 and 6 lie below the change in how undefined becomes text, 7 and 8 above it; the
    // numbers must be the same in all four.
    for (int version : {5, 6, 7, 8}) {
        // An undefined element joins as empty text before version 7.
        const std::string undefinedText = version >= 7 ? "undefined" : "";
        // The version in the name tells apart four rows that share one script. Only undefined
        // joined into a string varies: before version 7 those lines end in the blank after the
        // number, which has to stay. The two bare "undefined" entries, from d[2147483649] and
        // e.pop(), are traced directly and read the same in every version.
        rows.push_back({"lengths past 2^31 in SWF " + std::to_string(version),
                        version,
                        source,
                        {"2147483648", "4294967295", "4294967296", "3000000000.5", "0", "0 y", "0",
                         "0 " + undefinedText, "0", "1", "undefined", "undefined", "-1294967297",
                         "1 " + undefinedText}});
    }
    scripttable::RunTable(rows, engine::RunInEngine);
}

}  // namespace
