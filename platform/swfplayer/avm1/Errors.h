#pragma once
// The two ways a script stops early: a bound reached (ScriptAbort: the running block ends
// with a line in the log) and a value thrown and not yet caught (ScriptThrow).

#include <string>

#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

struct ScriptAbort {
    std::string why;
};

// The value travels unrooted: nothing collects between the throw and the catch that roots
// it (try blocks keep it in a Rooted while a finally block runs).
struct ScriptThrow {
    Value value;
};

}  // namespace swfplayer::avm1
