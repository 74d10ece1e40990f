#pragma once
// The classes Object.registerClass stored for library symbols: the host gives a clip it
// attaches or places from a symbol the class registered for the symbol's name.

namespace swfplayer::avm1 {

class Interp;
class Object;
class String;

// The class registered for a symbol name (names compared as the running code compares
// them); null when none.
Object* RegisteredClass(Interp& in, String* symbol);

}  // namespace swfplayer::avm1
