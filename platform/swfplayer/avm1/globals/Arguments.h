#pragma once
// Small helpers the natives of this folder share for their arguments.

#include <cmath>
#include <cstdint>
#include <span>

#include "platform/swfplayer/avm1/Function.h"
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

// The argument at i, undefined when fewer were given.
inline Value Arg(std::span<const Value> args, std::size_t i) {
    return i < args.size() ? args[i] : Value();
}

// A relative position as slice and splice take it: negative counts from the end; the
// result lies in [0, length].
inline double RelativeIndex(double position, double length) {
    if (std::isnan(position)) return 0;
    if (position < 0) return std::max(0.0, length + position);
    return std::min(position, length);
}

// Whether self is the object `new` made for this native constructor (its hidden constructor
// property is the native), rather than `this` of a plain call.
inline bool ConstructedBy(Interp& in, const Value& self, NativeFn constructor) {
    if (!self.IsObject()) return false;
    Property* p = self.o->Own().Find(in.N().ctor, true);
    const Value v = p ? p->Get() : Value();
    return v.IsObject() && v.o->Is(ObjectKind::Function) &&
           static_cast<FunctionObject*>(v.o)->native == constructor;
}

}  // namespace swfplayer::avm1
