// Button: the class of buttons' objects (their properties are the display objects' own).
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

namespace {

avm1::Value Construct(avm1::Interp&, avm1::Value self, std::span<const avm1::Value>) {
    return self;
}

}  // namespace

void InstallButton(avm1::Interp& in) {
    HostOf(in).buttonProto = Class(in, "Button", Construct);
}

}  // namespace swfplayer::script
