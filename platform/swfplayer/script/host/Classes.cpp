// The order the host's classes are installed in, and what they share.
#include "platform/swfplayer/script/host/Classes.h"

#include <algorithm>

#include "platform/AsciiCase.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using Installer = void (*)(avm1::Interp&);

// Sets up the host's script classes by running a table of installers in order, and supplies the
// helpers those installers build with. The order matters where one class builds on another: the
// style sheet and text input installers come after the text field, and the XML socket after XML.
// Class and Singleton create what goes on the globals, Method and Constant fill it in, and
// ListenersOf later reads back the listeners that scripts registered.
constexpr Installer kInstallers[] = {
    InstallMovieClip,
    InstallButton,
    InstallTextField,
    InstallSound,
    InstallKey,
    InstallMouse,
    InstallStage,
    InstallLoading,
    InstallPoint,
    InstallRectangle,
    InstallMatrix,
    InstallColorTransform,
    InstallTransform,
    InstallColor,
    InstallSecurity,
    InstallExternalInterface,
    InstallPrintJob,
    InstallFilters,
    InstallClipFilters,
    InstallLoadVars,
    InstallXml,
    InstallSharedObject,
    InstallMovieClipLoader,
    InstallBitmapData,
    InstallMovieClipBitmap,
    InstallVideo,
    InstallNetStream,
    InstallMovieClipDepths,
    InstallTextFormat,
    InstallStyleSheet,
    InstallTextSnapshot,
    InstallSelection,
    InstallTextInput,
    InstallMovieClipGeometry,
    InstallMovieClipDrawing,
    InstallMovieClipLoading,
    InstallAccessibility,
    InstallCamera,
    InstallMicrophone,
    InstallContextMenu,
    InstallContextMenuItem,
    InstallXmlSocket,
    InstallLocalConnection,
    InstallSystemSettings,
    InstallTextRenderer,
    InstallFileReference,
    InstallFileReferenceList,
};

// Hidden from for..in and not deletable; assignment is not ruled out by these two flags.
constexpr std::uint16_t kBuiltIn = avm1::property::kDontEnum | avm1::property::kDontDelete;
// More listeners than any movie adds: the list stays bounded.
constexpr std::uint32_t kMaxListeners = 10000;

avm1::ArrayObject* ListenerArray(avm1::Interp& in, avm1::Object* object) {
    // Looked up at each call, since a script can replace _listeners. The kind is checked before
    // the cast, and anything but an array gives null, which ListenersOf treats as no listeners.
    const avm1::Value v = in.GetMember(object, in.Intern("_listeners"));
    return v.IsObject() && v.o->Is(avm1::ObjectKind::Array) ? static_cast<avm1::ArrayObject*>(v.o) : nullptr;
}

}  // namespace

void InstallHostClasses(avm1::Interp& in) {
    for (Installer install : kInstallers) install(in);
}

// Has the native function signature, so it can also serve as a constructor, as it does for Camera
// and Microphone.
avm1::Value DoesNothing(avm1::Interp&, avm1::Value, std::span<const avm1::Value>) {
    return {};
}

avm1::Value AnswersFalse(avm1::Interp&, avm1::Value, std::span<const avm1::Value>) {
    return false;
}

void Method(avm1::Interp& in, avm1::Object* object, const char* name, avm1::NativeFn fn) {
    in.DefineOwn(object, in.Intern(name), in.NewNative(fn), kBuiltIn);
}

void Constant(avm1::Interp& in, avm1::Object* object, const char* name, const avm1::Value& value) {
    in.DefineOwn(object, in.Intern(name), value, kBuiltIn);
}

avm1::Object* Class(avm1::Interp& in, const char* name, avm1::NativeFn constructor) {
    avm1::FunctionObject* c = in.NewNative(constructor);
    avm1::Object* proto = in.NewObject(in.protos.object);
    // Constructor and prototype refer to each other, as with a script function. The prototype is
    // what is returned; a caller that needs the constructor reads it from the globals by name, as
    // InstallDevice does.
    in.DefineOwn(c, in.N().prototype, proto, kBuiltIn);
    in.DefineOwn(proto, in.N().constructor, c, kBuiltIn);
    in.DefineOwn(in.Global(), in.Intern(name), c, kBuiltIn);
    return proto;
}

avm1::Object* Singleton(avm1::Interp& in, const char* name) {
    // Made as `new Object` is, but for __constructor__.
    avm1::Object* o = in.NewObject(in.protos.object);
    // Object is read from the globals here, so the language's built-ins must already be installed.
    in.DefineOwn(o, in.N().constructor, in.GetMember(avm1::Value(in.Global()), in.Intern("Object")),
                 avm1::property::kDontEnum);
    in.DefineOwn(in.Global(), in.Intern(name), o, kBuiltIn);
    // The host keeps its own reference, because a script may assign something else to the global
    // name.
    HostOf(in).kept.push_back(o);
    return o;
}

bool NameIs(avm1::Interp& in, std::string_view name, std::string_view wanted) {
    // Before version 7 "onload" matches "onLoad"; only ASCII letters are folded.
    return in.CaseSensitive() ? name == wanted : ascii::EqualIgnoringCase(name, wanted);
}

void InstallListeners(avm1::Interp& in, avm1::Object* object) {
    // As Flash Player's own classes do: AsBroadcaster.initialize(object).
    avm1::InitializeBroadcaster(in, object);
}

std::vector<avm1::Object*> ListenersOf(avm1::Interp& in, avm1::Object* object) {
    std::vector<avm1::Object*> listeners;
    if (avm1::ArrayObject* list = ListenerArray(in, object))
        for (std::uint32_t i = 0; i < list->Count() && i < kMaxListeners; ++i) {
            // Entries that are not objects are skipped, so the result can be shorter than the
            // array. An object listed twice is returned twice.
            const avm1::Value v = list->Get(in, i);
            if (v.IsObject()) listeners.push_back(v.o);
        }
    // The result is a separate list, so a listener that adds or removes others while being told of
    // an event does not disturb the caller's loop.
    return listeners;
}

}  // namespace swfplayer::script
