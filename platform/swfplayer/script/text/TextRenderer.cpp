// flash.text.TextRenderer: the tuning of Flash's advanced anti-aliasing. This player draws
// every field with its own anti-aliasing, so the tables a movie gives change nothing and
// maxLevel only holds the level the movie sets (4 at first, as in Flash).
#include "platform/swfplayer/script/host/Classes.h"

namespace swfplayer::script {

using avm1::Interp;
using avm1::Value;

void InstallTextRenderer(Interp& in) {
    avm1::Object* package = Package(in, "text");
    PackageClass(in, package, "TextRenderer", DoesNothing);
    const Value renderer = in.GetMember(Value(package), in.Intern("TextRenderer"));
    Constant(in, renderer.o, "maxLevel", 4);
    Method(in, renderer.o, "setAdvancedAntialiasingTable", DoesNothing);
}

}  // namespace swfplayer::script
