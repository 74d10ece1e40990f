// setInterval, clearInterval and setTimeout.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallTimers(Interp&) {}

}  // namespace swfplayer::avm1
