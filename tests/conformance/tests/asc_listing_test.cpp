// The test compiler's actions as the rig's independent reader (avm1-parser, through
// swfcheck --actions) lists them: the compiler is checked against a reader that shares no
// code with our writer, and swfcheck also fails on jumps that land inside an action, pool
// indices outside the pool and blocks whose sizes do not add up.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/conformance/tests/Rig.h"
#include "tools/asc/Compiler.h"

namespace {

// GetURL2's flags: the reader takes the byte as the format's published description lays it
// out (the method in the top two bits, then loadTarget 0x02, loadVariables 0x01), while
// players (Flash, Ruffle) read the method in the low bits, loadTarget 0x40, loadVariables
// 0x80, as our writer writes it: POST (0x02) lists as "target", loadVariables (0x80) as
// "post".
struct Case {
    const char* name;
    int version;
    const char* source;
    const char* listing;  // one action a line, as lib/listing.mjs writes them
};

// The first line break of a raw string literal is left out.
std::string Listing(const char* text) {
    std::string s = text;
    return !s.empty() && s[0] == '\n' ? s.substr(1) : s;
}

const Case kCases[] = {
    {"Flash 4 operators, floats and strings pushed, no pool", 4,
     "x = 1 + y * 2; if (x == 2 || x <= 3) trace(x add \"a\"); trace(!(x eq \"3\"));", R"(
push "x", f:1.0, "y"
getVariable
push f:2.0
multiply
add
setVariable
push "x"
getVariable
push f:2.0
equals
if 21
push f:3.0, "x"
getVariable
less
not
not
not
jump 8
push f:1.0
not
if 15
push "x"
getVariable
push "a"
stringAdd
trace
push "x"
getVariable
push "3"
stringEquals
not
trace
)"},
    {"Flash 4 built-in functions", 4,
     "trace(getProperty(\"/a\", _x)); setProperty(\"/a\", _alpha, 50);\n"
     "trace(chr(65) add substring(\"abc\", 2, 1) add int(2.5) add random(1) add length(\"ab\") add "
     "ord(\"A\") add "
     "getTimer());\n"
     "gotoAndPlay(3); gotoAndStop(\"l\"); duplicateMovieClip(\"/a\", \"b\", 1);",
     R"(
push "/a", f:0.0
getProperty
trace
push "/a", f:6.0, f:50.0
setProperty
push f:65.0
asciiToChar
push "abc", f:2.0, f:1.0
stringExtract
stringAdd
push f:2.5
toInteger
stringAdd
push f:1.0
randomNumber
stringAdd
push "ab"
stringLength
stringAdd
push "A"
charToAscii
stringAdd
getTime
stringAdd
trace
gotoFrame 2
play
gotoLabel "l"
push "/a", "b", f:1.0, f:16384.0
add
cloneSprite
)"},
    {"SWF 5: Add2, Less2 with swapped operands, closures as DefineFunction, bit operators", 5,
     "function f(a) { var b = a > 1; return function () { return b; }; } trace(f(2)() != 1 % 2 & ~3);", R"(
constantPool "b", "a", "f"
function "f" (a) {
  push c:0, c:1
  getVariable
  push 1
  stackSwap
  less2
  defineLocal
  function "" () {
    push c:0
    getVariable
    return
  }
  return
}
push 0, 2, 1, c:2
callFunction
push undefined
callMethod
push 1, 2
modulo
equals2
not
push 3, 4294967295.0
bitXor
bitAnd
trace
)"},
    {"SWF 6: InstanceOf, StrictEquals, switch", 6,
     "o = new Object(); trace(o instanceof Object === true);\n"
     "switch (o.k) { case 1: trace(1); break; default: trace(2); }",
     R"(
constantPool "o", "Object", "k"
push c:0, 0, c:1
newObject
setVariable
push c:0
getVariable
push c:1
getVariable
instanceOf
push true
strictEquals
trace
push c:0
getVariable
push c:2
getMember
pushDuplicate
push 1
strictEquals
if 6
pop
jump 20
pop
jump 0
push 1
trace
jump 9
push 2
trace
)"},
    {"SWF 7: DefineFunction2 with locals in registers, for..in and try inside, eval keeps names", 7,
     "function f(o) { for (var k in o) { if (k == \"x\") return k; } try { throw 1; } catch (e) { return e; "
     "} }\n"
     "function g(s) { return eval(s); }",
     R"(
constantPool "x", "s"
function2 "f" (r:1 o) registers 4 suppressThis suppressArguments suppressSuper {
  push r:1
  enumerate2
  storeRegister 0
  push null
  equals2
  if 67
  push r:0
  storeRegister 2
  pop
  push r:2, c:0
  equals2
  not
  if 27
  push r:2
  storeRegister 0
  pop
  push null
  equals2
  not
  if -11
  push r:0
  return
  jump -70
  push null
  equals2
  not
  if -11
  try {
    push 1
    throw
  } catch r:3 {
    push r:3
    return
  }
}
function2 "g" (s) registers 1 {
  push c:1
  getVariable
  getVariable
  return
}
)"},
    {"SWF 8: this, arguments and super preloaded by use; compound member assignment", 8,
     "function f(a, b) { var c = a - b; return c + this.k + arguments.length; }\n"
     "a.b[c] += 2; x = y++; trace(--o.p);",
     R"(
constantPool "k", "length", "a", "b", "c", "x", "y", "o", "p"
function2 "f" (r:3 a, r:4 b) registers 6 preloadThis preloadArguments suppressSuper {
  push r:3, r:4
  subtract
  storeRegister 5
  pop
  push r:5, r:1, c:0
  getMember
  add2
  push r:2, c:1
  getMember
  add2
  return
}
push c:2
getVariable
push c:3
getMember
push c:4
getVariable
storeRegister 0
pop
pushDuplicate
push r:0
stackSwap
push r:0
getMember
push 2
add2
setMember
push c:5, c:6, c:6
getVariable
storeRegister 0
increment
setVariable
push r:0
setVariable
push c:7
getVariable
push c:8
pop
pushDuplicate
push c:8
stackSwap
push c:8
getMember
decrement
storeRegister 0
setMember
push r:0
trace
)"},
    {"try with a typed catch, then an untyped one, and finally", 7,
     "try { throw new Error(\"x\"); } catch (e:Error) { trace(e.message); } catch (f) { trace(f); } finally "
     "{ "
     "trace(\"end\"); }",
     R"(
constantPool "x", "Error", "e", "message", "f", "end"
try {
  push c:0, 1, c:1
  newObject
  throw
} catch "e" {
  push c:2
  getVariable
  push c:1
  getVariable
  instanceOf
  not
  if 18
  push c:2
  getVariable
  push c:3
  getMember
  trace
  jump 16
  push c:4, c:2
  getVariable
  defineLocal
  push c:4
  getVariable
  trace
} finally {
  push c:5
  trace
}
)"},
    {"with, tellTarget, ifFrameLoaded, getURL and fscommand", 5,
     "with (_root) { x = 1; } tellTarget (\"/a\") { stop(); } ifFrameLoaded (2) { play(); }\n"
     "getURL(\"u\", \"_blank\"); getURL(u, \"\", \"POST\"); fscommand(\"quit\");",
     R"(
constantPool "_root", "x", "u", ""
push c:0
getVariable
with {
  push c:1, 1
  setVariable
}
setTarget "/a"
stop
setTarget ""
waitForFrame 1, 1
play
getURL "u", "_blank"
push c:2
getVariable
push c:3
getURL2 target
getURL "FSCommand:quit", ""
)"},
    {"an AS2 class: package object, constructor, Extends, prototype members, ASSetPropFlags, ImplementsOp", 7,
     "class a.P extends Q implements I { var v = 1; function m() { return v; } }", R"(
constantPool "_global", "a", "Object", "P", "Q", "prototype", "v", "m", "ASSetPropFlags", "I"
push c:0
getVariable
push c:1
getMember
if 20
push c:0
getVariable
push c:1, 0, c:2
newObject
setMember
push c:0
getVariable
push c:1
getMember
push c:3
getMember
if 224
push c:0
getVariable
push c:1
getMember
push c:3
function2 "" () registers 2 suppressThis suppressArguments preloadSuper {
  push 0, r:1, undefined
  callMethod
  pop
}
setMember
push c:0
getVariable
push c:1
getMember
push c:3
getMember
push c:4
getVariable
extends
push c:0
getVariable
push c:1
getMember
push c:3
getMember
push c:5
getMember
push c:6, 1
setMember
push c:0
getVariable
push c:1
getMember
push c:3
getMember
push c:5
getMember
push c:7
function2 "" () registers 2 preloadThis suppressArguments suppressSuper {
  push r:1, c:6
  getMember
  return
}
setMember
push 1, null, c:0
getVariable
push c:1
getMember
push c:3
getMember
push c:5
getMember
push 3, c:8
callFunction
pop
push c:9
getVariable
push 1, c:0
getVariable
push c:1
getMember
push c:3
getMember
implementsOp
)"},
    {"raw actions: every push type, labels, function2, try into a register, raw bytes", 7,
     "asm {\n"
     "  push 1, \"a\", 2.5, f:1.5, d:3, true, null, undefined, r:1, c:0, NaN\n"
     "  top: push r:1; increment; storeRegister 1; if top; jump 0\n"
     "  function2 \"g\" (r:1 a, b) registers 3 preloadThis suppressArguments { push r:1; return }\n"
     "  try { throw } catch r:2 { pop } finally { with { play } }\n"
     "  raw 0x89 1\n"
     "  raw 0x2d\n"
     "  getURL2 variables; gotoFrame2 play bias 2; waitForFrame 3, 1; stop\n"
     "}",
     R"(
constantPool "a"
push 1, c:0, 2.5, f:1.5, 3.0, true, null, undefined, r:1, c:0, NaN
push r:1
increment
storeRegister 1
if -15
jump 0
function2 "g" (r:1 a, b) registers 3 preloadThis suppressArguments {
  push r:1
  return
}
try {
  throw
} catch r:2 {
  pop
} finally {
  with {
    play
  }
}
strictMode 1
fsCommand2
getURL2 post
gotoFrame2 play bias 2
waitForFrame 3, 1
stop
)"},
    {"raw actions: an explicit constant pool replaces the gathered one", 6,
     "asm { constantPool \"x\", \"y\"; push c:1, \"z\"; trace }", R"(
constantPool "x", "y"
push c:1, "z"
trace
)"},
};

TEST(AscListing, TheIndependentReaderReadsWhatTheCompilerMeant) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    std::string files;
    std::map<std::string, const Case*> byFile;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        asc::Options options;
        options.version = c.version;
        std::vector<std::uint8_t> movie;
        try {
            movie = asc::OneFrameMovie({asc::CompileActions(c.source, options)}, c.version);
        } catch (const asc::CompileError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
            continue;
        }
        const std::string path = (dir / ("case" + std::to_string(i) + ".swf")).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        files += " " + rig::Quote(path);
        byFile[path] = &c;
    }
    const rig::Run run = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfcheck.mjs") +
                                    " --actions" + files);
    EXPECT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::size_t listed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '{') continue;
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const auto it = byFile.find(result["file"].toString().toStdString());
        if (it == byFile.end()) continue;
        ++listed;
        const QJsonArray blocks = result["blocks"].toArray();
        ASSERT_EQ(blocks.size(), 1) << it->second->name;
        std::string listing;
        for (const auto& l : blocks[0].toArray()) listing += l.toString().toStdString() + "\n";
        EXPECT_EQ(listing, Listing(it->second->listing))
            << it->second->name << "\n  source: " << it->second->source;
    }
    EXPECT_EQ(listed, byFile.size()) << run.output;
}

}  // namespace
