// PrintJob: this player prints nothing, so a job never starts, as when the user cancels
// Flash's print dialog: start and addPage give false, send nothing, and the page sizes keep
// the prototype's zeros. Movies before version 7 see the sizes but not the methods.
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Refused(Interp&, Value, Args) {
    return false;
}

Value Nothing(Interp&, Value, Args) {
    return {};
}

}  // namespace

void InstallPrintJob(Interp& in) {
    avm1::Object* proto = Class(in, "PrintJob", Nothing);
    constexpr std::uint16_t kFrom7 =
        avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion7;
    // Its prototype is of version 7: its link and constructor too.
    proto->SetProtoFlags(proto->ProtoFlags() | avm1::property::kVersion7);
    if (avm1::Property* c = proto->Own().Find(in.N().constructor, true)) c->SetFlags(kFrom7);
    in.DefineOwn(proto, in.Intern("start"), in.NewNative(Refused), kFrom7);
    in.DefineOwn(proto, in.Intern("addPage"), in.NewNative(Refused), kFrom7);
    in.DefineOwn(proto, in.Intern("send"), in.NewNative(Nothing), kFrom7);
    // Read-only, undefined until a job starts, and listed by for..in, newest first: in the
    // order Flash lists them.
    for (const char* size : {"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"})
        NativeProperty(in, proto, size, Nothing, nullptr, 0);
}

}  // namespace swfplayer::script
