// TextField: the class of text fields' objects. A field bound to a variable shows the
// variable's value (the script host refreshes them; a clip's variable set by a script shows
// at once).
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

namespace {

avm1::Value Construct(avm1::Interp&, avm1::Value self, std::span<const avm1::Value>) {
    return self;
}

}  // namespace

void InstallTextField(avm1::Interp& in) {
    HostOf(in).textFieldProto = Class(in, "TextField", Construct);
}

}  // namespace swfplayer::script
