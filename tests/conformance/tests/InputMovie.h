#pragma once
// The movie the input tables play, 240 x 160 pixels, made with our SWF writer:
//   "mc"   a clip, a 40 x 40 red square at (10, 10)
//   "btn"  a button, a 40 x 40 blue square at (60, 10), no actions of its own
//   "mc2"  a clip, a 40 x 40 green square at (110, 10)
//   "tf"   an input field 200 x 20 at (10, 70), device font, bound to the variable "tfv"
//   "tf2"  an input field 200 x 20 at (10, 100), bound to "tf2v"
//   "kb"   (with keyButton) a button at (220, 140), 10 x 10, whose key conditions trace
//          "kb <Left>", "kb <Enter>", "kb <Tab>", "kb a" and "kb A"
// Frame 1 runs the prelude (the end key's listener), the row's script, then stop() and the
// ready line.

#include <cstdint>
#include <string>
#include <vector>

namespace inputtable {

constexpr const char* kReadyLine = "#input: ready#";
constexpr const char* kEndLine = "#input: end#";
constexpr int kEndKey = 123;  // F12

// Throws asc::CompileError for a script that does not compile.
std::vector<std::uint8_t> InputMovie(int version, const std::string& script, bool keyButton);

}  // namespace inputtable
