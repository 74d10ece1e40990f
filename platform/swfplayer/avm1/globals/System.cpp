// System.capabilities, with what this machine is.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallSystem(Interp&) {}

}  // namespace swfplayer::avm1
