// System.showSettings and System.exactSettings: this player has no settings panel of
// Flash's kind to show, and exactSettings holds what the movie sets (true from version 7,
// as Flash starts it).
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

using avm1::Interp;
using avm1::Value;

void InstallSystemSettings(Interp& in) {
    const Value system = in.GetMember(Value(in.Global()), in.Intern("System"));
    if (!system.IsObject()) return;
    Method(in, system.o, "showSettings", DoesNothing);
    // Not there for version 5 movies.
    in.DefineOwn(system.o, in.Intern("exactSettings"), in.Version() >= 7, avm1::property::kVersion6);
}

}  // namespace swfplayer::script
