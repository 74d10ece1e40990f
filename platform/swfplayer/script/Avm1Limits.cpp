// The interpreter's bounds on what scripts hold and how deep they nest: the memory their
// objects, stacks and registers take, and the native stack their calls take.
#include <pthread.h>

#include <cstdint>

#include "platform/swfplayer/script/Avm1.h"
#include "platform/swfplayer/script/Avm1Frame.h"

namespace swfplayer::avm1 {

namespace {

// Allocations scripts make between measurements once the last one was near the limit.
constexpr std::size_t kMeasureStep = 4u << 20;
// The native stack a call keeps free for what runs below the interpreter (built-ins, the
// renderer's measures, sanitizer frames).
constexpr std::size_t kStackReserve = 512u << 10;
// An estimate of a property's index entry.
constexpr std::size_t kIndexEntry = 64;

std::size_t ValueBytes(const Value& v) {
    return sizeof(Value) + v.s.size();
}

std::size_t ValuesBytes(const std::vector<Value>& values) {
    std::size_t n = (values.capacity() - values.size()) * sizeof(Value);
    for (const Value& v : values) n += ValueBytes(v);
    return n;
}

std::size_t StringsBytes(const std::vector<std::string>& strings) {
    std::size_t n = strings.capacity() * sizeof(std::string);
    for (const std::string& s : strings) n += s.size();
    return n;
}

std::size_t ObjectBytes(const Object& o) {
    std::size_t n = sizeof(Object) + o.elements.Bytes() + o.boxed.s.size();
    n += o.props.capacity() * sizeof(o.props[0]);
    for (const auto& [key, value] : o.props) n += 2 * key.size() + kIndexEntry + value.s.size();
    if (const Function* f = o.function.get()) {
        n += sizeof(Function) + StringsBytes(f->params) + StringsBytes(f->pool) +
             f->scope.capacity() * sizeof(Object*) + f->paramRegisters.capacity() * sizeof(int);
    }
    return n;
}

// The lowest address of the calling thread's stack; 0 when the system does not tell.
std::uintptr_t StackLimit() {
    thread_local const std::uintptr_t low = [] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::uintptr_t(0);
        void* address = nullptr;
        std::size_t size = 0;
        const bool ok = pthread_attr_getstack(&attr, &address, &size) == 0;
        pthread_attr_destroy(&attr);
        return ok ? reinterpret_cast<std::uintptr_t>(address) : std::uintptr_t(0);
    }();
    return low;
}

}  // namespace

std::size_t Interpreter::HeldBytes() const {
    std::size_t n = arena_.capacity() * sizeof(arena_[0]);
    for (const auto& o : arena_) n += ObjectBytes(*o);
    for (const Frame* f : frames_)
        n += ValuesBytes(f->stack) + ValuesBytes(f->registers) + StringsBytes(f->pool);
    return n;
}

void Interpreter::Measure() {
    if (charged_ < kMeasureStep && measured_ <= limits_.memory) return;
    measured_ = HeldBytes();
    charged_ = 0;
    if (measured_ > limits_.memory) throw ScriptAbort{"the scripts hold too much memory"};
}

void Interpreter::CheckNativeStack() const {
    const std::uintptr_t low = StackLimit();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (low && (here < low || here - low < kStackReserve)) throw ScriptAbort{"calls nested too deep"};
}

}  // namespace swfplayer::avm1
