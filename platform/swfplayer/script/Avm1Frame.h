#pragma once
// One running action block or function call: its code, position, timelines, scope,
// stack and registers (the interpreter's own).

#include <cstdint>

#include "platform/swfplayer/script/Avm1.h"

namespace swfplayer::avm1 {

struct Interpreter::Frame {
    Bytes code;
    std::size_t pc = 0;
    ObjectHandle base;
    ObjectHandle target;  // null pointer inside: the target named does not exist
    bool targetSet = false;
    std::vector<Object*> scope;  // outermost first
    Object* activation = nullptr;
    Object* self = nullptr;
    std::vector<Value> stack;
    std::vector<Value> registers = std::vector<Value>(4);
    std::vector<std::string> pool;
    Value result;
    bool returned = false;
    std::vector<std::pair<std::size_t, Object*>> with;  // end pc, object
    // The range of code running: a try, catch or finally block runs as its own range, and
    // leaving it (the end or a jump out) returns to the try action.
    std::size_t begin = 0, end = SIZE_MAX;
    int tries = 0;  // try blocks running inside each other
};

}  // namespace swfplayer::avm1
