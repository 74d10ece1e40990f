// Mouse: the cursor shown or hidden, and mouse listeners.
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Each says whether the cursor was shown before (1) or hidden (0).
Value SetShown(Interp& in, bool shown) {
    RuntimeHost& host = HostOf(in);
    const bool wasHidden = host.cursorHidden;
    host.cursorHidden = !shown;
    if (host.showCursor) host.showCursor(shown);
    return wasHidden ? 0 : 1;
}

Value Hide(Interp& in, Value, Args) {
    return SetShown(in, false);
}

Value Show(Interp& in, Value, Args) {
    return SetShown(in, true);
}

}  // namespace

void InstallMouse(Interp& in) {
    avm1::Object* mouse = Singleton(in, "Mouse");
    InstallListeners(in, mouse);
    Method(in, mouse, "hide", Hide);
    Method(in, mouse, "show", Show);
    // Every member read-only, __proto__ too.
    for (avm1::Property& p : mouse->Own().Entries())
        if (p.name)
            p.SetFlags(p.Flags() | avm1::property::kDontEnum | avm1::property::kDontDelete |
                       avm1::property::kReadOnly);
    mouse->SetProtoFlags(mouse->ProtoFlags() | avm1::property::kReadOnly);
    // ASnative(5, n), in Flash's order.
    avm1::RegisterNative(in, 5, 0, Show);
    avm1::RegisterNative(in, 5, 1, Hide);
}

}  // namespace swfplayer::script
