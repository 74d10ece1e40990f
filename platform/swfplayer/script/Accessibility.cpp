// Accessibility: no screen reader talks to the movie through this player, so it is never
// active and what a movie tells one goes nowhere.
#include "platform/swfplayer/script/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value IsActive(Interp&, Value, Args) {
    return false;
}

Value Nothing(Interp&, Value, Args) {
    return {};
}

}  // namespace

void InstallAccessibility(Interp& in) {
    avm1::Object* accessibility = Singleton(in, "Accessibility");
    Method(in, accessibility, "isActive", IsActive);
    Method(in, accessibility, "updateProperties", Nothing);
    Method(in, accessibility, "sendEvent", Nothing);
}

}  // namespace swfplayer::script
