// The global functions: escape, unescape, parseInt, parseFloat, isNaN, isFinite, ASSetPropFlags, ASnative,
// ASSetNative.
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

void InstallGlobalFunctions(Interp&) {}

}  // namespace swfplayer::avm1
