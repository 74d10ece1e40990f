// Flash Player 8's String.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallString(Interp&) {}

}  // namespace swfplayer::avm1
