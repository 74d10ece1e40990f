#pragma once
// The classes of the display list and the player's input (MovieClip, Button, TextField,
// Sound, Key, Mouse, Stage and the loading functions), one file each, installed from one
// table on the interpreter's globals after the language's built-ins.

#include <span>

#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::script {

void InstallHostClasses(avm1::Interp& in);

void InstallMovieClip(avm1::Interp& in);
void InstallButton(avm1::Interp& in);
void InstallTextField(avm1::Interp& in);
void InstallSound(avm1::Interp& in);
void InstallKey(avm1::Interp& in);
void InstallMouse(avm1::Interp& in);
void InstallStage(avm1::Interp& in);
void InstallLoading(avm1::Interp& in);
void InstallMovieClipGeometry(avm1::Interp& in);
void InstallMovieClipDrawing(avm1::Interp& in);

// --- for the class files ---

// An argument, undefined past those given.
inline avm1::Value Arg(std::span<const avm1::Value> args, std::size_t i) {
    return i < args.size() ? args[i] : avm1::Value();
}
// A built-in method or value on an object (not listed by for..in).
void Method(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn fn);
void Constant(avm1::Interp& in, avm1::Object* object, const char* name, const avm1::Value& value);
// A class on the globals: its constructor and prototype (whose __proto__ is Object's).
avm1::Object* Class(avm1::Interp& in, const char* name, avm1::NativeFn constructor);
// An object on the globals (Key, Mouse, Stage).
avm1::Object* Singleton(avm1::Interp& in, const char* name);

// addListener and removeListener over the object's _listeners array, and the listeners in
// the order they were added (for the host to tell them an event).
void InstallListeners(avm1::Interp& in, avm1::Object* object);
std::vector<avm1::Object*> ListenersOf(avm1::Interp& in, avm1::Object* object);

}  // namespace swfplayer::script
