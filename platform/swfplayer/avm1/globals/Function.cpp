// Flash Player 8's Function.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallFunction(Interp&) {}

}  // namespace swfplayer::avm1
