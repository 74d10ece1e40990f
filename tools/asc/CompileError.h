#pragma once
// A place in the source and the error of the compiler: its message starts with the place,
// "line L, column C: ".

#include <stdexcept>
#include <string>

namespace asc {

struct Position {
    int line = 1;
    int column = 1;
};

class CompileError : public std::runtime_error {
  public:
    CompileError(Position pos, const std::string& message)
        : std::runtime_error("line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) +
                             ": " + message),
          pos(pos),
          message(message) {}
    Position pos;
    std::string message;  // without the place
};

}  // namespace asc
