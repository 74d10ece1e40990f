#include "platform/swfplayer/avm1/globals/State.h"

#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

BuiltinState& BuiltinState::Of(Interp& in) {
    String* name = in.Intern("\x01builtins");
    if (Property* p = in.Global()->Own().Find(name, true); p && p->Get().IsObject())
        if (auto* state = dynamic_cast<BuiltinState*>(p->Get().o)) return *state;
    auto* state = in.GetHeap().Make<BuiltinState>();
    in.DefineOwn(in.Global(), name, Value(static_cast<Object*>(state)),
                 property::kDontEnum | property::kDontDelete | property::kReadOnly | property::kVersion10);
    return *state;
}

void BuiltinState::Trace(Tracer& tracer) const {
    Object::Trace(tracer);
    for (const auto& [name, cls] : classes) {
        tracer.Mark(name);
        tracer.Mark(cls);
    }
    timers.Trace(tracer);
}

std::size_t BuiltinState::Bytes() const {
    return sizeof(*this) + natives.size() * (sizeof(Native) + 16) + classes.capacity() * sizeof(classes[0]) +
           timers.Bytes();
}

}  // namespace swfplayer::avm1
