// Flash Player 8's Array.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallArray(Interp&) {}

}  // namespace swfplayer::avm1
