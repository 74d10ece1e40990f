/*
 * Gives script objects their default behaviour: hooks that claim no name, a prototype link that
 * can also remember a value other than an object, and tracing and size reports. Interfaces,
 * watchers and that odd prototype value share a side block made by the first write that needs it,
 * so reads fall back to an empty answer while it is absent. The subclasses' Trace methods call
 * Object's first, then mark their own fields.
 */
#include "platform/swfplayer/avm1/Object.h"

#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {

Object::~Object() = default;

bool Object::GetOwn(Interp&, String*, Value&) {
    return false;
}

bool Object::SetOwn(Interp&, String*, const Value&) {
    return false;
}

bool Object::DeleteOwn(Interp&, String*, bool&) {
    return false;
}

bool Object::HasOwn(Interp&, String*) {
    return false;
}

void Object::OwnKeys(Interp&, std::vector<String*>&) {}

void Object::YieldToMap(Interp&, String*) {}

const std::vector<Object*>& Object::Interfaces() const {
    static const std::vector<Object*> none;
    return extra_ ? extra_->interfaces : none;
}

void Object::SetInterfaces(std::vector<Object*> interfaces) {
    MakeExtra().interfaces = std::move(interfaces);
}

std::vector<Object::Watch>& Object::MakeWatches() {
    return MakeExtra().watches;
}

void Object::SetProtoValue(const Value& value) {
    if (value.IsObject()) {
        SetProto(value.o);
        return;
    }
    proto_ = nullptr;
    hasProto_ = true;
    // With no side block, undefined needs none: ProtoValue already answers undefined. An existing
    // block is overwritten even then, or an older odd value would show again.
    if (extra_ || !value.IsUndefined()) MakeExtra().oddProto = value;
}

Value Object::ProtoValue() const {
    if (proto_) return Value(proto_);
    return extra_ ? extra_->oddProto : Value();
}

Object::Extra& Object::MakeExtra() {
    if (!extra_) extra_ = std::make_unique<Extra>();
    return *extra_;
}

void Object::Trace(Tracer& tracer) const {
    tracer.Mark(proto_);
    own_.Trace(tracer);
    if (extra_) {
        tracer.Mark(extra_->oddProto);
        for (Object* i : extra_->interfaces) tracer.Mark(i);
        for (const Watch& w : extra_->watches) {
            tracer.Mark(w.name);
            tracer.Mark(w.callback);
            tracer.Mark(w.data);
        }
    }
}

std::size_t Object::Bytes() const {
    std::size_t n = sizeof(*this) + own_.Bytes();
    // Capacity is counted rather than size, as spare vector room takes memory too.
    if (extra_)
        n += sizeof(Extra) + extra_->interfaces.capacity() * sizeof(Object*) +
             extra_->watches.capacity() * sizeof(Watch);
    return n;
}

void Accessor::Trace(Tracer& tracer) const {
    Object::Trace(tracer);
    tracer.Mark(getter);
    tracer.Mark(setter);
    tracer.Mark(before);
}

void BoxedObject::Trace(Tracer& tracer) const {
    Object::Trace(tracer);
    tracer.Mark(primitive);
}

}  // namespace swfplayer::avm1
