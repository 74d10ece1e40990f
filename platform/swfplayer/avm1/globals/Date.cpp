// Flash Player 8's Date.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallDate(Interp&) {}

}  // namespace swfplayer::avm1
