// The start and end of a clip's life as scripts see them: the class Object.registerClass
// gave its symbol, the members of an init object, and the events a clip gets as it comes
// (initialize, construct, load) and goes (unload).
#include "platform/swfplayer/avm1/globals/RegisteredClasses.h"
#include "platform/swfplayer/script/host/ScriptHost.h"

namespace swfplayer {

namespace {

// Clip event bits of PlaceObject2/3 (version 6 and later layout).
constexpr std::uint32_t kLoad = 0x01, kUnload = 0x04, kInitialize = 0x200, kConstruct = 0x40000;

// The class registered for the clip's symbol: the name it was attached by, else any name
// its character is exported under.
avm1::Object* ClassOf(avm1::Interp& in, const Clip& clip, avm1::String* symbol) {
    if (symbol) return avm1::RegisteredClass(in, symbol);
    if (!clip.character) return nullptr;
    const Movie& movie = clip.runtime.GetMovie();
    const auto* lent = movie.LenderExports(clip.character->id);
    for (const auto& [name, id] : lent ? *lent : movie.exports)
        if (id == clip.character->id)
            if (avm1::Object* c = avm1::RegisteredClass(in, in.Str().MakeUtf8(name))) return c;
    return nullptr;
}

}  // namespace

void ScriptHost::Born(Clip& clip, avm1::Object* init, avm1::String* symbol, bool made) {
    if (clip.runtime.GetMovie().actionScript3) return;
    const ObjectHandle handle = clip.runtime.HandleOf(clip);
    StartRun();
    avm1::NativeScope hold(*interp_);
    avm1::Object* object = ObjectOf(clip);
    avm1::Object* cls = ClassOf(*interp_, clip, symbol);
    if (cls) {
        avm1::Value proto;
        try {
            proto = interp_->GetMember(avm1::Value(cls), interp_->N().prototype);
        } catch (const avm1::ScriptAbort&) {
        } catch (const avm1::ScriptThrow&) {
        }
        if (proto.IsObject()) object->SetProto(proto.o);
    }
    if (init) {
        try {
            for (avm1::String* name : interp_->EnumerableNames(init))
                interp_->SetMember(avm1::Value(object), name, interp_->GetMember(avm1::Value(init), name));
        } catch (const avm1::ScriptAbort& a) {
            interp_->Log(a.why + "; the script was stopped");
        } catch (const avm1::ScriptThrow&) {
        }
    }
    // A copy's initialize event runs after the script that made it; construct at once.
    if (made)
        clip.runtime.QueueFirst(clip, kInitialize);
    else
        ClipEvent(clip, kInitialize);
    if (!*handle) return;
    ClipEvent(clip, kConstruct);
    if (!*handle) return;
    if (cls) {
        const avm1::Value self[] = {avm1::Value(object)};
        interp_->CallFromHost(cls, interp_->Intern("call"), self);
        if (!*handle) return;
    }
    // The load event waits for the script running now, before the clip's first frame.
    clip.runtime.QueueLoad(clip);
}

void ScriptHost::QueuedEvent(Clip& clip, std::uint32_t event) {
    if (clip.runtime.GetMovie().actionScript3) return;
    const ObjectHandle handle = clip.runtime.HandleOf(clip);
    ClipEvent(clip, event);
    if (*handle && (event == kLoad || event == kUnload))
        CallEventMethod(clip, event == kLoad ? "onLoad" : "onUnload");
}

bool ScriptHost::HasUnload(Clip& clip) {
    for (const ClipAction& a : clip.clipActions)
        if (a.events & kUnload) return true;
    // Along the prototypes without calling getters: the runtime asks in the middle of its
    // own changes, where no script may run.
    if (!HasEventMethods(clip)) return false;
    avm1::String* name = interp_->Intern("onUnload");
    int links = 0;
    for (avm1::Object* o = ObjectOf(clip); o && links < 64; o = o->Proto(), ++links)
        if (const avm1::Property* p = interp_->FindOwn(o, name))
            return p->Get().IsObject() && p->Get().o->Is(avm1::ObjectKind::Function);
    return false;
}

}  // namespace swfplayer
