#pragma once
// The classes of the display list and the player's input (MovieClip, Button, TextField,
// Sound, Key, Mouse, Stage and the loading functions), one file each, installed from one
// table on the interpreter's globals after the language's built-ins.

#include <span>
#include <string>
#include <string_view>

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
void InstallPoint(avm1::Interp& in);
void InstallRectangle(avm1::Interp& in);
void InstallMatrix(avm1::Interp& in);
void InstallColorTransform(avm1::Interp& in);
void InstallTransform(avm1::Interp& in);
void InstallColor(avm1::Interp& in);
void InstallSecurity(avm1::Interp& in);
void InstallExternalInterface(avm1::Interp& in);
void InstallPrintJob(avm1::Interp& in);
void InstallFilters(avm1::Interp& in);
void InstallClipFilters(avm1::Interp& in);
void InstallLoadVars(avm1::Interp& in);
void InstallXml(avm1::Interp& in);
void InstallSharedObject(avm1::Interp& in);
void InstallMovieClipLoader(avm1::Interp& in);
void InstallBitmapData(avm1::Interp& in);
void InstallMovieClipBitmap(avm1::Interp& in);
void InstallVideo(avm1::Interp& in);
void InstallNetStream(avm1::Interp& in);
void InstallMovieClipDepths(avm1::Interp& in);
void InstallTextFormat(avm1::Interp& in);
void InstallStyleSheet(avm1::Interp& in);  // after TextField: it is TextField.StyleSheet
void InstallTextSnapshot(avm1::Interp& in);
void InstallSelection(avm1::Interp& in);
void InstallTextInput(avm1::Interp& in);  // after TextField
void InstallMovieClipGeometry(avm1::Interp& in);
void InstallMovieClipDrawing(avm1::Interp& in);
void InstallMovieClipLoading(avm1::Interp& in);
void InstallAccessibility(avm1::Interp& in);
void InstallCamera(avm1::Interp& in);
void InstallMicrophone(avm1::Interp& in);
void InstallContextMenu(avm1::Interp& in);
void InstallContextMenuItem(avm1::Interp& in);
void InstallXmlSocket(avm1::Interp& in);  // after XML: its onData makes one
void InstallLocalConnection(avm1::Interp& in);
void InstallSystemSettings(avm1::Interp& in);
void InstallTextRenderer(avm1::Interp& in);
void InstallFileReference(avm1::Interp& in);
void InstallFileReferenceList(avm1::Interp& in);

// --- for the class files ---

// An argument, undefined past those given.
inline avm1::Value Arg(std::span<const avm1::Value> args, std::size_t i) {
    return i < args.size() ? args[i] : avm1::Value();
}
// Natives of what this machine's player lacks: a method that does nothing (undefined), and
// one that answers false, as Flash does when it cannot do what is asked.
avm1::Value DoesNothing(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
avm1::Value AnswersFalse(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
// A built-in method or value on an object (not listed by for..in).
void Method(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn fn);
void Constant(avm1::Interp& in, avm1::Object* object, const char* name, const avm1::Value& value);
// A method for..in lists, as the methods of Flash Player 8's package classes are.
void ListedMethod(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn fn);
// A method Flash Player 8 defines in ActionScript: listed by for..in, with the prototype
// object a script function has; flags as given (0: listed, deletable).
void ScriptMethod(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn fn,
                  std::uint16_t flags = 0);
// A property read and written through natives (set null: assignments are ignored).
void NativeProperty(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn get,
                    avm1::NativeFn set, std::uint16_t flags = 0);
// _global.flash.<name> (made on first use), seen by movies of version 8 only.
avm1::Object* Package(avm1::Interp& in, const char* name);
// A class in a package: its constructor (with the allocator `new` uses, if any) and its
// prototype, remembered for NewInstance under the class name.
avm1::Object* PackageClass(avm1::Interp& in, avm1::Object* package, const char* name,
                           avm1::NativeFn constructor, avm1::Allocator allocate = nullptr);
// A new object of a remembered class, its constructor run with args.
avm1::Value NewInstance(avm1::Interp& in, const char* name, std::span<const avm1::Value> args);
// A display object's filters as its filters property reads and sets them (ClipFilters.cpp).
avm1::Value GetDisplayFilters(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
avm1::Value SetDisplayFilters(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
// A member as a number.
double NumberMember(avm1::Interp& in, const avm1::Value& object, const char* name);
// A class on the globals: its constructor and prototype (whose __proto__ is Object's).
avm1::Object* Class(avm1::Interp& in, const char* name, avm1::NativeFn constructor);
// An object on the globals (Key, Mouse, Stage).
avm1::Object* Singleton(avm1::Interp& in, const char* name);

// Whether a property name a script used is the given one (in any case before version 7).
bool NameIs(avm1::Interp& in, std::string_view name, std::string_view wanted);

// addListener and removeListener over the object's _listeners array, and the listeners in
// the order they were added (for the host to tell them an event).
void InstallListeners(avm1::Interp& in, avm1::Object* object);
std::vector<avm1::Object*> ListenersOf(avm1::Interp& in, avm1::Object* object);

}  // namespace swfplayer::script
