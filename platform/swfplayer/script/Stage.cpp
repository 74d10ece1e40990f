// Stage: the movie's stage size in pixels.
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

void InstallStage(avm1::Interp& in) {
    avm1::Object* stage = Singleton(in, "Stage");
    Runtime* level0 = HostOf(in).LevelRuntime(0);
    if (!level0) return;
    const QRectF frame = level0->GetMovie().frameRect;
    Constant(in, stage, "width", frame.width() / 20);
    Constant(in, stage, "height", frame.height() / 20);
}

}  // namespace swfplayer::script
