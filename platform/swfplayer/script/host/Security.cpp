// System.security as Flash Player 8 has it for a movie played from disk: the sandbox its
// use-network flag asks for (local files, or the network), and domain permissions that
// change nothing here (there is no other domain to allow).
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Allowed(Interp&, Value, Args) {
    return true;
}

Value Nothing(Interp&, Value, Args) {
    return {};
}

void Listed(Interp& in, avm1::Object* on, const char* name, const Value& value) {
    in.DefineOwn(on, in.Intern(name), value);
}

}  // namespace

void InstallSecurity(Interp& in) {
    const Value system = in.GetMember(Value(in.Global()), in.Intern("System"));
    if (!system.IsObject()) return;
    avm1::Object* security = in.NewObject(in.protos.object);
    in.DefineOwn(system.o, in.Intern("security"), security, avm1::property::kDontEnum);
    // Listed by for..in newest first, as Flash lists them.
    Listed(in, security, "allowDomain", in.NewNative(Allowed));
    Listed(in, security, "allowInsecureDomain", in.NewNative(Nothing));
    Listed(in, security, "loadPolicyFile", in.NewNative(Nothing));
    Listed(in, security, "chooseLocalSwfPath", in.NewNative(Nothing));
    Listed(in, security, "escapeDomain", in.NewNative(Nothing));
    const Runtime* root = HostOf(in).LevelRuntime(0);
    const bool network = root && root->GetMovie().useNetwork;
    Listed(in, security, "sandboxType", in.Intern(network ? "localWithNetwork" : "localWithFile"));
    Listed(in, security, "PolicyFileResolver", in.NewNative(Nothing));
}

}  // namespace swfplayer::script
