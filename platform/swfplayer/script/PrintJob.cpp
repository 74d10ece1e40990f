// PrintJob: this player prints nothing, so a job never starts, as when the user cancels
// Flash's print dialog: start and addPage give false, send and the page sizes nothing.
#include "platform/swfplayer/script/Classes.h"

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
    Method(in, proto, "start", Refused);
    Method(in, proto, "addPage", Refused);
    Method(in, proto, "send", Nothing);
}

}  // namespace swfplayer::script
