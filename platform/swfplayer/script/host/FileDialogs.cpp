// flash.net.FileReference and FileReferenceList: files the user picks in the player's file
// dialog, to upload or download. This player shows no such dialog, so browse and download
// answer false, as Flash does when it cannot show one; with no file picked there is nothing
// to upload, and the file's properties and fileList stay empty. The prototypes broadcast
// to listeners as AsBroadcaster's objects do; each object has a list of its own.
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// ASnative's category of FileReference, and the index of the native that gives an object
// a file's properties.
constexpr int kCategory = 2204;
constexpr int kFileProperties = 200;

// The methods are Flash Player's natives, seen by movies of version 8.
constexpr std::uint16_t kMethod =
    avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion8;

void OwnListeners(Interp& in, const Value& self) {
    in.SetMember(self, in.Intern("_listeners"), Value(static_cast<avm1::Object*>(avm1::NewNativeArray(in))));
}

// The file's properties on the object given (else on this): read-only, undefined until a
// file is picked; postData as text.
Value FileProperties(Interp& in, Value self, Args args) {
    const Value target = Arg(args, 0).IsObject() ? Arg(args, 0) : self;
    if (!target.IsObject()) return {};
    for (const char* name : {"creationDate", "creator", "modificationDate", "name", "size", "type"})
        NativeProperty(in, target.o, name, DoesNothing, nullptr);
    in.SetMember(target, in.Intern("postData"), Value(in.Intern("undefined")));
    return {};
}

Value ConstructFile(Interp& in, Value self, Args) {
    if (!self.IsObject()) return {};
    FileProperties(in, self, {});
    OwnListeners(in, self);
    return {};
}

Value ConstructList(Interp& in, Value self, Args) {
    if (!self.IsObject()) return {};
    OwnListeners(in, self);
    // Made as a script's `new Array` is.
    in.SetMember(self, in.Intern("fileList"),
                 in.Construct(in.GetMember(Value(in.Global()), in.Intern("Array")), {}));
    return {};
}

}  // namespace

void InstallFileReference(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "net"), "FileReference", ConstructFile);
    InstallListeners(in, proto);
    for (const char* name : {"browse", "download", "upload"})
        in.DefineOwn(proto, in.Intern(name), in.NewNative(AnswersFalse), kMethod);
    in.DefineOwn(proto, in.Intern("cancel"), in.NewNative(DoesNothing), kMethod);
    avm1::RegisterNative(in, kCategory, kFileProperties, FileProperties);
}

void InstallFileReferenceList(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "net"), "FileReferenceList", ConstructList);
    InstallListeners(in, proto);
    in.DefineOwn(proto, in.Intern("browse"), in.NewNative(AnswersFalse), kMethod);
}

}  // namespace swfplayer::script
