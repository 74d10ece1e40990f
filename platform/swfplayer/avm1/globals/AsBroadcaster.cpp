// Flash Player 8's AsBroadcaster.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallAsBroadcaster(Interp&) {}

}  // namespace swfplayer::avm1
