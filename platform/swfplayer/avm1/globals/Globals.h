#pragma once
// The built-in classes and functions that are pure language, installed on an interpreter's
// globals with the flags and the versions that see them as Flash Player 8 has them.

namespace swfplayer::avm1 {

class Interp;

// Installs every built-in of the language on in's globals (once, before any script runs).
void InstallGlobals(Interp& in);

}  // namespace swfplayer::avm1
