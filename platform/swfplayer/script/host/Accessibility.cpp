// Accessibility: no screen reader talks to the movie through this player, so it is never
// active and what a movie tells one goes nowhere.
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

void InstallAccessibility(avm1::Interp& in) {
    avm1::Object* accessibility = Singleton(in, "Accessibility");
    Method(in, accessibility, "isActive", AnswersFalse);
    Method(in, accessibility, "updateProperties", DoesNothing);
    Method(in, accessibility, "sendEvent", DoesNothing);
}

}  // namespace swfplayer::script
