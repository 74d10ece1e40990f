// Flash Player 8's Math.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallMath(Interp&) {}

}  // namespace swfplayer::avm1
