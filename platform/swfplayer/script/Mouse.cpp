// Mouse: the cursor shown or hidden, and mouse listeners.
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Hide(Interp& in, Value, Args) {
    if (HostOf(in).showCursor) HostOf(in).showCursor(false);
    return 0;
}

Value Show(Interp& in, Value, Args) {
    if (HostOf(in).showCursor) HostOf(in).showCursor(true);
    return 1;
}

}  // namespace

void InstallMouse(Interp& in) {
    avm1::Object* mouse = Singleton(in, "Mouse");
    InstallListeners(in, mouse);
    Method(in, mouse, "hide", Hide);
    Method(in, mouse, "show", Show);
}

}  // namespace swfplayer::script
