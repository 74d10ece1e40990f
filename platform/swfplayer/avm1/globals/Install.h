#pragma once
// One installer per built-in class or group of functions, each in its own file; the table
// in Globals.cpp calls them in order (Object and Function first: the others' prototypes
// stand on theirs).

namespace swfplayer::avm1 {

class Interp;

void InstallObject(Interp& in);
void InstallFunction(Interp& in);
void InstallArray(Interp& in);
void InstallString(Interp& in);
void InstallNumber(Interp& in);
void InstallBoolean(Interp& in);
void InstallMath(Interp& in);
void InstallDate(Interp& in);
void InstallError(Interp& in);
void InstallAsBroadcaster(Interp& in);
void InstallTimers(Interp& in);
void InstallGlobalFunctions(Interp& in);
void InstallSystem(Interp& in);

}  // namespace swfplayer::avm1
