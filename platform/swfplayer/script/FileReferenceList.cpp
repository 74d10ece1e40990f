// flash.net.FileReferenceList: files the user picks in the player's file dialog. This
// player shows no such dialog: browse answers false, as Flash does when it cannot show one,
// and fileList stays undefined. Listeners are kept as AsBroadcaster keeps them.
#include "platform/swfplayer/script/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Construct(Interp& in, Value self, Args) {
    if (!self.IsObject()) return {};
    const Value target[] = {self};
    in.CallMethod(in.GetMember(Value(in.Global()), in.Intern("AsBroadcaster")), in.Intern("initialize"),
                  target);
    return {};
}

Value Refused(Interp&, Value, Args) {
    return false;
}

}  // namespace

void InstallFileReferenceList(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "net"), "FileReferenceList", Construct);
    Method(in, proto, "browse", Refused);
}

}  // namespace swfplayer::script
