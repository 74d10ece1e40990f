// Flash Player 8's Object.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallObject(Interp&) {}

}  // namespace swfplayer::avm1
