// Flash Player 8's Error.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallError(Interp&) {}

}  // namespace swfplayer::avm1
