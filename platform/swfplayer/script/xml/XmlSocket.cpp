// XMLSocket: a socket to a server is a network connection, which a movie played from disk
// may not open. connect is refused with a note in the log and, as when a server refuses
// one, starts nonetheless (true) and ends after the frame's scripts with onConnect(false).
// A later connect or close before then replaces or cancels the attempt.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// The sockets whose attempt ends after this tick's scripts.
struct Attempts {
    std::vector<avm1::Object*> sockets;
    void Drop(avm1::Object* socket) { std::erase(sockets, socket); }
};

Attempts& AttemptsOf(Interp& in) {
    return *std::static_pointer_cast<Attempts>(HostOf(in).sockets);
}

Value Connect(Interp& in, Value self, Args args) {
    if (!self.IsObject()) return false;
    Attempts& attempts = AttemptsOf(in);
    attempts.Drop(self.o);
    attempts.sockets.push_back(self.o);
    const Value host = Arg(args, 0);
    in.Log("XMLSocket to " +
           (host.IsNullish() ? std::string("the movie's host") : in.ToString(host)->ToUtf8()) + " port " +
           in.ToString(Arg(args, 1))->ToUtf8() + " refused: no network access for a movie played from disk");
    return true;
}

Value Close(Interp& in, Value self, Args) {
    if (self.IsObject()) AttemptsOf(in).Drop(self.o);
    return {};
}

// The text a server sent, as XML for onXML.
Value OnData(Interp& in, Value self, Args args) {
    const Value text[] = {Arg(args, 0)};
    const Value xml[] = {in.Construct(in.GetMember(Value(in.Global()), in.Intern("XML")), text)};
    in.CallMethod(self, in.Intern("onXML"), xml);
    return {};
}

void AfterTick(Interp& in) {
    Attempts& attempts = AttemptsOf(in);
    if (attempts.sockets.empty()) return;
    const std::vector<avm1::Object*> ended = std::move(attempts.sockets);
    attempts.sockets.clear();
    avm1::NativeScope hold(in);
    const Value refused[] = {false};
    for (avm1::Object* socket : ended) in.CallFromHost(socket, in.Intern("onConnect"), refused);
}

}  // namespace

void InstallXmlSocket(Interp& in) {
    avm1::Object* proto = Class(in, "XMLSocket", DoesNothing);
    Method(in, proto, "connect", Connect);
    Method(in, proto, "send", DoesNothing);
    Method(in, proto, "close", Close);
    // Flash writes onData in ActionScript: it has a prototype. The other handlers are the
    // movie's to give.
    avm1::WithPrototype(in, avm1::DefineMethod(in, proto, "onData", OnData));

    auto attempts = std::make_shared<Attempts>();
    HostOf(in).sockets = attempts;
    in.GetHeap().AddRoots([attempts](avm1::Tracer& tracer) {
        for (avm1::Object* s : attempts->sockets) tracer.Mark(s);
    });
    HostOf(in).afterTick.push_back([&in] { AfterTick(in); });
}

}  // namespace swfplayer::script
