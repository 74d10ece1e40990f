// Button: the class of buttons' objects. Its prototype holds what Flash Player 8 lists there
// in every version: enabled and useHandCursor as plain values, the display properties a
// button has beyond the common ones (tabIndex, scale9Grid; filters, blendMode and
// cacheAsBitmap come with the clips', ClipFilters.cpp) and getDepth (MovieClipDepths.cpp).
#include "platform/swfplayer/script/clips/ClipObject.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Construct(Interp&, Value self, Args) {
    return self;
}

// tabIndex and scale9Grid set on a button are kept as its own members (the focus order reads
// tabIndex from there; nine-slice scaling is not drawn); on anything else they do nothing.
template <const char* kName>
Value KeepOnButton(Interp& in, Value self, Args args) {
    if (AsClip(self)) in.DefineOwn(self.o, in.Intern(kName), Arg(args, 0));
    return {};
}

constexpr char kTabIndex[] = "tabIndex";
constexpr char kScale9Grid[] = "scale9Grid";

}  // namespace

void InstallButton(Interp& in) {
    avm1::Object* proto = Class(in, "Button", Construct);
    HostOf(in).buttonProto = proto;
    in.DefineOwn(proto, in.Intern("enabled"), Value(true));
    in.DefineOwn(proto, in.Intern("useHandCursor"), Value(true));
    NativeProperty(in, proto, kTabIndex, DoesNothing, KeepOnButton<kTabIndex>);
    NativeProperty(in, proto, kScale9Grid, DoesNothing, KeepOnButton<kScale9Grid>);
}

}  // namespace swfplayer::script
