// The order the host's classes are installed in, and what they share.
#include "platform/swfplayer/script/Classes.h"

#include <algorithm>

#include "platform/AsciiCase.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using Installer = void (*)(avm1::Interp&);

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

constexpr std::uint16_t kBuiltIn = avm1::property::kDontEnum | avm1::property::kDontDelete;
// More listeners than any movie adds: the list stays bounded.
constexpr std::uint32_t kMaxListeners = 10000;

avm1::ArrayObject* ListenerArray(avm1::Interp& in, avm1::Object* object) {
    const avm1::Value v = in.GetMember(object, in.Intern("_listeners"));
    return v.IsObject() && v.o->Is(avm1::ObjectKind::Array) ? static_cast<avm1::ArrayObject*>(v.o) : nullptr;
}

// Where the listener stands in the list, -1 when absent.
long IndexOf(avm1::Interp& in, avm1::ArrayObject* list, avm1::Object* listener) {
    for (std::uint32_t i = 0; i < list->Count(); ++i) {
        const avm1::Value v = list->Get(in, i);
        if (v.IsObject() && v.o == listener) return i;
    }
    return -1;
}

avm1::Value RemoveListener(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args) {
    const avm1::Value listener = Arg(args, 0);
    avm1::ArrayObject* list = self.IsObject() ? ListenerArray(in, self.o) : nullptr;
    if (!list || !listener.IsObject()) return false;
    const long at = IndexOf(in, list, listener.o);
    if (at < 0) return false;
    const std::uint32_t count = list->Count();
    for (std::uint32_t i = static_cast<std::uint32_t>(at); i + 1 < count; ++i)
        list->Set(in, i, list->Get(in, i + 1));
    list->SetLength(in, count - 1);
    return true;
}

avm1::Value AddListener(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args) {
    const avm1::Value listener = Arg(args, 0);
    avm1::ArrayObject* list = self.IsObject() ? ListenerArray(in, self.o) : nullptr;
    if (!list || !listener.IsObject()) return true;
    // Added again, it keeps its place.
    if (IndexOf(in, list, listener.o) < 0 && list->Count() < kMaxListeners) list->Push(in, listener);
    return true;
}

}  // namespace

void InstallHostClasses(avm1::Interp& in) {
    for (Installer install : kInstallers) install(in);
}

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
    in.DefineOwn(c, in.N().prototype, proto, kBuiltIn);
    in.DefineOwn(proto, in.N().constructor, c, kBuiltIn);
    in.DefineOwn(in.Global(), in.Intern(name), c, kBuiltIn);
    return proto;
}

avm1::Object* Singleton(avm1::Interp& in, const char* name) {
    // Made as `new Object` is, but for __constructor__.
    avm1::Object* o = in.NewObject(in.protos.object);
    in.DefineOwn(o, in.N().constructor, in.GetMember(avm1::Value(in.Global()), in.Intern("Object")),
                 avm1::property::kDontEnum);
    in.DefineOwn(in.Global(), in.Intern(name), o, kBuiltIn);
    HostOf(in).kept.push_back(o);
    return o;
}

bool NameIs(avm1::Interp& in, std::string_view name, std::string_view wanted) {
    return in.CaseSensitive() ? name == wanted : ascii::EqualIgnoringCase(name, wanted);
}

void InstallListeners(avm1::Interp& in, avm1::Object* object) {
    // As Flash Player's own classes do: AsBroadcaster.initialize(object).
    const avm1::Value broadcaster = in.GetMember(avm1::Value(in.Global()), in.Intern("AsBroadcaster"));
    const avm1::Value args[] = {avm1::Value(object)};
    if (broadcaster.IsObject()) in.CallMethod(broadcaster, in.Intern("initialize"), args);
    if (!object->Own().Find(in.Intern("addListener"), true)) {
        Constant(in, object, "_listeners", in.NewArray());
        Method(in, object, "addListener", AddListener);
        Method(in, object, "removeListener", RemoveListener);
    }
}

std::vector<avm1::Object*> ListenersOf(avm1::Interp& in, avm1::Object* object) {
    std::vector<avm1::Object*> listeners;
    if (avm1::ArrayObject* list = ListenerArray(in, object))
        for (std::uint32_t i = 0; i < list->Count() && i < kMaxListeners; ++i) {
            const avm1::Value v = list->Get(in, i);
            if (v.IsObject()) listeners.push_back(v.o);
        }
    return listeners;
}

}  // namespace swfplayer::script
