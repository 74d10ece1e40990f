#pragma once
// The recursive-descent parser of ActionScript 1 and 2 (with AS2 classes and interfaces,
// type annotations read and dropped) and of raw-action blocks, `asm { ... }`.

#include <string>

#include "tools/asc/Ast.h"

namespace asc {

// Throws CompileError with the line and column of the first error.
Program Parse(const std::string& source);

}  // namespace asc
