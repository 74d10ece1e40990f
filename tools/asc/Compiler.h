#pragma once
// asc, the test compiler: ActionScript 1 and 2 source into SWF actions through our action
// writer, for one SWF version, with raw actions where a test needs one opcode:
//
//     asm {
//         push 1, "a", 2.5, f:1.5, d:3, true, null, undefined, r:1, c:0
//         add2; trace
//         top: push r:1; increment; storeRegister 1; jump top
//     }
//
// One action a line or separated by ';' (names as the SWF format names them, any letter
// case); "name:" places a label; jump, if and waitForFrame take a label or a number (a
// byte offset, a skip count). Push values: an integer literal is an int, one with a point
// or exponent a double, NaN and Infinity doubles, "text" a string (pooled unless a raw
// constantPool is written), true, false, null, undefined, and typed r:N register, c:N pool
// index, f:X float, d:X double. Operands: gotoFrame N, gotoLabel "l", setTarget "t",
// getURL "url", "target", getURL2 [get|post] [target] [variables], gotoFrame2 play|stop
// [bias N], storeRegister N, strictMode N, waitForFrame N, skip, waitForFrame2 skip,
// constantPool "a", "b". Blocks: function "f" (a, b) { ... }, function2 "f" (r:1 a, b)
// registers 3 preloadThis suppressArguments { ... } (registers: highest parameter register
// + 1 when left out), with { ... }, try { ... } catch "e" { ... } finally { ... } (catch r:1
// into a register; either part may be left out). raw CODE BYTE... writes any action as
// given. It is a test tool: errors name a line and column, nothing more is promised.

#include <cstdint>
#include <string>
#include <vector>

#include "swf/ActionList.h"
#include "tools/asc/CompileError.h"

namespace asc {

struct Options {
    int version = 8;              // SWF version, 1 to 8 (and later, as 8)
    bool defineFunction2 = true;  // from SWF 7: DefineFunction2 with registers
    bool constantPool = true;     // pushed strings gathered into one constant pool
};

// Appends the script's actions to out (no ActionEnd). Throws CompileError.
void Compile(const std::string& source, const Options& options, swf::FActionList& out);

// The bytes of a DoAction body: the actions and ActionEnd.
std::vector<std::uint8_t> CompileActions(const std::string& source, const Options& options);

// A movie of one frame, 100 x 100 pixels at 12 frames a second, whose frame holds one
// DoAction tag per block (each a DoAction body as CompileActions gives it), in order.
std::vector<std::uint8_t> OneFrameMovie(const std::vector<std::vector<std::uint8_t>>& blocks, int version);

}  // namespace asc
