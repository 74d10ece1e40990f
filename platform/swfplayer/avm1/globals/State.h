#pragma once
// What the built-ins keep for one interpreter besides its globals: the ASnative table, the
// classes registerClass stored, the interval timers. It is one object on the globals under
// a name no movie's code sees, so the collector traces it with them.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/swfplayer/avm1/Function.h"
#include "platform/swfplayer/avm1/globals/Timers.h"

namespace swfplayer::avm1 {

class Interp;

class BuiltinState final : public Object {
  public:
    BuiltinState() : Object(nullptr, ObjectKind::Host) {}
    // Made on first use.
    static BuiltinState& Of(Interp& in);

    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override;

    struct Native {
        NativeFn fn;
        std::int32_t data;
    };
    std::unordered_map<std::uint32_t, Native> natives;  // category << 16 | index
    // registerClass: symbol names (interned, compared as the running code compares names)
    // and their classes.
    std::vector<std::pair<String*, Object*>> classes;
    Timers timers;
};

}  // namespace swfplayer::avm1
