// Flash Player 8's Number.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallNumber(Interp&) {}

}  // namespace swfplayer::avm1
