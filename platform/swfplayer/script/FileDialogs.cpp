// flash.net.FileReference and FileReferenceList: files the user picks in the player's file
// dialog, to upload or download. This player shows no such dialog, so browse and download
// answer false, as Flash does when it cannot show one; with no file picked there is nothing
// to upload, and the file's properties and fileList stay undefined. Listeners are kept as
// AsBroadcaster keeps them.
#include "platform/swfplayer/script/Classes.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value Construct(Interp& in, Value self, Args) {
    if (!self.IsObject()) return {};
    const Value target[] = {self};
    in.CallMethod(in.GetMember(Value(in.Global()), in.Intern("AsBroadcaster")), in.Intern("initialize"),
                  target);
    return {};
}

}  // namespace

void InstallFileReference(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "net"), "FileReference", Construct);
    Method(in, proto, "browse", AnswersFalse);
    Method(in, proto, "download", AnswersFalse);
    Method(in, proto, "upload", AnswersFalse);
    Method(in, proto, "cancel", DoesNothing);
}

void InstallFileReferenceList(Interp& in) {
    avm1::Object* proto = PackageClass(in, Package(in, "net"), "FileReferenceList", Construct);
    Method(in, proto, "browse", AnswersFalse);
}

}  // namespace swfplayer::script
