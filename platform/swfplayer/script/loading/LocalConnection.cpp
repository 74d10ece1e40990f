// LocalConnection: movies calling each other's methods by a connection name. Only the
// movies of this player take part (its levels and the movies they load), all of one
// domain, "localhost". A name starting with "_" is the same in every domain; any other is
// known as "localhost:name", so a sender may give either. Names ignore case. A message is
// delivered after the frame's scripts: the sender's onStatus hears "status" when a movie
// holds the name (and then the receiver's method runs with the arguments) or "error".
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// More than a movie sends in a tick: the queue stays bounded.
constexpr std::size_t kMaxWaiting = 1000;

struct Message {
    avm1::Object* sender;
    std::string name;
    avm1::String* method;
    std::vector<Value> args;
};

// What a name or a message holds outside the scripts' heap.
std::size_t Cost(const std::string& name) {
    return sizeof(std::pair<std::string, avm1::Object*>) + name.capacity();
}
std::size_t Cost(const Message& m) {
    return sizeof(Message) + m.name.capacity() + m.args.capacity() * sizeof(Value);
}

struct Connections {
    explicit Connections(std::shared_ptr<MemoryBudget> budget) : held(std::move(budget)) {}
    std::vector<std::pair<std::string, avm1::Object*>> receivers;
    std::vector<Message> waiting;
    BudgetShare held;  // the names and messages, in the movie's budget
    // Charges bytes more (fewer when negative) before they are taken (after they went).
    void Charge(std::ptrdiff_t bytes) { held.Set(std::size_t(std::ptrdiff_t(held.Bytes()) + bytes)); }

    avm1::Object* Receiver(const std::string& name) const {
        for (const auto& [n, o] : receivers)
            if (n == name) return o;
        return nullptr;
    }
    bool Connected(const avm1::Object* o) const {
        return std::any_of(receivers.begin(), receivers.end(), [o](const auto& r) { return r.second == o; });
    }
};

Connections& ConnectionsOf(Interp& in) {
    return *std::static_pointer_cast<Connections>(HostOf(in).connections);
}

// The name as connections are known: a domain before a name without one.
std::string FullName(std::string name) {
    name = ascii::Lower(name);
    return name.starts_with('_') || name.find(':') != std::string::npos ? name : "localhost:" + name;
}

Value Connect(Interp& in, Value self, Args args) {
    const Value name = Arg(args, 0);
    if (!self.IsObject() || !name.IsString()) return false;
    const std::string given = name.s->ToUtf8();
    // A receiver's name has no domain of its own.
    if (given.empty() || given.find(':') != std::string::npos) return false;
    Connections& c = ConnectionsOf(in);
    const std::string full = FullName(given);
    if (c.Connected(self.o) || c.Receiver(full)) return false;
    c.Charge(std::ptrdiff_t(Cost(full)));
    c.receivers.emplace_back(full, self.o);
    return true;
}

Value Send(Interp& in, Value self, Args args) {
    const Value name = Arg(args, 0), method = Arg(args, 1);
    if (!self.IsObject() || !name.IsString() || !method.IsString()) return false;
    Connections& c = ConnectionsOf(in);
    if (c.waiting.size() >= kMaxWaiting) return false;
    Message m{self.o, FullName(name.s->ToUtf8()), in.Str().Intern(method.s),
              std::vector<Value>(args.begin() + 2, args.end())};
    c.Charge(std::ptrdiff_t(Cost(m)));
    c.waiting.push_back(std::move(m));
    return true;
}

Value Close(Interp& in, Value self, Args) {
    if (!self.IsObject()) return {};
    Connections& c = ConnectionsOf(in);
    std::erase_if(c.receivers, [&](const auto& r) {
        if (r.second != self.o) return false;
        c.Charge(-std::ptrdiff_t(Cost(r.first)));
        return true;
    });
    return {};
}

Value Domain(Interp& in, Value, Args) {
    return Value(in.Intern("localhost"));
}

void Deliver(Interp& in) {
    Connections& c = ConnectionsOf(in);
    if (c.waiting.empty()) return;
    std::vector<Message> messages = std::move(c.waiting);
    c.waiting.clear();
    std::ptrdiff_t delivered = 0;
    for (const Message& m : messages) delivered += std::ptrdiff_t(Cost(m));
    // Messages the handlers below send wait for the next tick.
    avm1::NativeScope hold(in);
    for (Message& m : messages) {
        avm1::Object* receiver = c.Receiver(m.name);
        avm1::Object* info = in.NewObject(in.protos.object);
        in.SetMember(Value(info), in.Intern("level"), Value(in.Intern(receiver ? "status" : "error")));
        const Value status[] = {Value(info)};
        in.CallFromHost(m.sender, in.Intern("onStatus"), status);
        if (receiver) in.CallFromHost(receiver, m.method, m.args);
    }
    c.Charge(-delivered);
}

}  // namespace

void InstallLocalConnection(Interp& in) {
    avm1::Object* proto = Class(in, "LocalConnection", DoesNothing);
    Method(in, proto, "connect", Connect);
    Method(in, proto, "send", Send);
    Method(in, proto, "close", Close);
    Method(in, proto, "domain", Domain);

    auto connections = std::make_shared<Connections>(HostOf(in).LevelRuntime(0)->SharedBudget());
    HostOf(in).connections = connections;
    in.GetHeap().AddRoots([connections](avm1::Tracer& tracer) {
        for (const auto& r : connections->receivers) tracer.Mark(r.second);
        for (const Message& m : connections->waiting) {
            tracer.Mark(m.sender);
            tracer.Mark(m.method);
            tracer.MarkAll(m.args);
        }
    });
    HostOf(in).afterTick.push_back([&in] { Deliver(in); });
}

}  // namespace swfplayer::script
