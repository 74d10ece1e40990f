// flash.external.ExternalInterface: our player has no container page to call, so the
// interface is not available and calls fail with the results Flash documents for that.
#include "platform/swfplayer/script/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Call(Interp&, Value, Args) {
    return Value::Null();
}

Value AddCallback(Interp&, Value, Args) {
    return false;
}

Value Construct(Interp&, Value, Args) {
    return {};
}

}  // namespace

void InstallExternalInterface(Interp& in) {
    PackageClass(in, Package(in, "external"), "ExternalInterface", Construct);
    const Value ei = in.GetMember(Value(Package(in, "external")), in.Intern("ExternalInterface"));
    Constant(in, ei.o, "available", false);
    Method(in, ei.o, "call", Call);
    Method(in, ei.o, "addCallback", AddCallback);
}

}  // namespace swfplayer::script
