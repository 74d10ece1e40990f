// The order the built-ins are installed in: each may use what those before it made.
#include "platform/swfplayer/avm1/globals/Globals.h"

#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

namespace {

using Installer = void (*)(Interp&);

constexpr Installer kInstallers[] = {
    InstallObject, InstallFunction,     InstallArray, InstallString,        InstallNumber,
    InstallBoolean, InstallMath,        InstallDate,  InstallError,         InstallAsBroadcaster,
    InstallTimers, InstallGlobalFunctions, InstallSystem,
};

}  // namespace

void InstallGlobals(Interp& in) {
    for (Installer install : kInstallers) install(in);
}

}  // namespace swfplayer::avm1
