#pragma once
// Helpers for installing natives, shared by the files of this folder (the other built-in
// classes may use them too): methods defined with their flags and entered in the table
// that ASnative(category, index) reads, as Flash Player numbers its built-ins.

#include <cstdint>

#include "platform/swfplayer/avm1/Array.h"
#include "platform/swfplayer/avm1/Function.h"
#include "platform/swfplayer/avm1/PropertyMap.h"

namespace swfplayer::avm1 {

class Interp;

// The flags Flash gives the methods of its built-in prototypes and classes.
constexpr std::uint16_t kBuiltinMethod = property::kDontEnum | property::kDontDelete;

// Enters fn (with its data word) in the table ASnative reads.
void RegisterNative(Interp& in, int category, int index, NativeFn fn, std::int32_t data = 0);
// A new function object for the table's entry; null when there is none.
FunctionObject* MakeRegisteredNative(Interp& in, int category, int index);

// Defines on `on` a native method named name (flags as given) and returns it; with a
// category, also enters it in the ASnative table at (category, index).
FunctionObject* DefineMethod(Interp& in, Object* on, const char* name, NativeFn fn,
                             std::uint16_t flags = kBuiltinMethod, int category = -1, int index = 0);

// Gives a native the prototype object a script function has (constructor naming it back):
// the built-ins Flash Player defines in ActionScript have one. Returns fn.
FunctionObject* WithPrototype(Interp& in, FunctionObject* fn);

// An empty array as the player's own code makes one (a list of listeners, of nodes): the
// Array constructor it was made with is its own hidden, permanent constructor member.
ArrayObject* NewNativeArray(Interp& in);

// Gives one of the player's own objects what AsBroadcaster.initialize gives (the methods as
// AsBroadcaster holds them, whatever the movie's version; seen from version 6).
void InitializeBroadcaster(Interp& in, Object* target);

// Defines a getter and setter pair of natives (setter may be null: assignments are ignored).
void DefineAccessor(Interp& in, Object* on, String* name, FunctionObject* getter, FunctionObject* setter,
                    std::uint16_t flags);

}  // namespace swfplayer::avm1
