// Flash Player 8's Boolean.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallBoolean(Interp&) {}

}  // namespace swfplayer::avm1
