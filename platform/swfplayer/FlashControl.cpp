#include "platform/swfplayer/FlashControl.h"

#include "platform/swfplayer/movie/Error.h"

namespace swfplayer {

unsigned GetFlashPlayerVersion() {
    return kPlayerVersion;
}

void FlashControl::SetMovie(const std::string& path) {
    player_.Load(path);
}

void FlashControl::SetLoop(bool loop) {
    player_.SetLoop(loop);
}

long FlashControl::GetFrameNum() const {
    return player_.FrameNumber();
}

void FlashControl::Play() {
    player_.Play();
}

void FlashControl::Stop() {
    player_.Stop();
}

void FlashControl::Back() {
    if (player_.FrameNumber() > 0) player_.GotoFrame(player_.FrameNumber() - 1, false);
    player_.Stop();
}

void FlashControl::Forward() {
    if (!player_.Loaded()) return;
    const int last = player_.FrameCount() - 1;
    if (player_.FrameNumber() >= last) {
        player_.Stop();
        return;
    }
    const bool playing = player_.Playing();
    player_.Play();
    player_.Step();
    if (!playing) player_.Stop();
}

Clip& FlashControl::TargetClip(const std::string& target, const char* where) {
    Runtime* runtime = player_.GetRuntime();
    if (!runtime) SWFPLAYER_THROW(where, "no movie is loaded");
    Clip* clip = player_.Scripts() ? player_.Scripts()->ResolveTarget(target) : nullptr;
    if (!clip && (target.empty() || target == "/")) clip = &runtime->Root();
    if (!clip) SWFPLAYER_THROW(where, "no movie clip " + target);
    return *clip;
}

void FlashControl::TGotoFrame(const std::string& target, long frame) {
    Clip& clip = TargetClip(target, "swfplayer::FlashControl::TGotoFrame");
    if (frame < 0 || frame >= clip.FrameCount())
        SWFPLAYER_THROW("swfplayer::FlashControl::TGotoFrame",
                        "no frame " + std::to_string(frame) + " in " + target);
    player_.GotoClipFrame(clip, static_cast<int>(frame), false);
}

void FlashControl::TGotoLabel(const std::string& target, const std::string& label) {
    Clip& clip = TargetClip(target, "swfplayer::FlashControl::TGotoLabel");
    const int frame = clip.timeline->FindLabel(label, player_.GetMovie()->version < 7);
    if (frame < 0)
        SWFPLAYER_THROW("swfplayer::FlashControl::TGotoLabel", "no frame label " + label + " in " + target);
    player_.GotoClipFrame(clip, frame, false);
}

std::string FlashControl::GetVariable(const std::string& name) {
    ScriptHost* scripts = player_.Scripts();
    if (!scripts) SWFPLAYER_THROW("swfplayer::FlashControl::GetVariable", "no movie is loaded");
    if (!scripts->HasVariable(name))
        SWFPLAYER_THROW("swfplayer::FlashControl::GetVariable", "no variable " + name);
    std::string why;
    if (auto text = scripts->VariableText(name, &why)) return *text;
    SWFPLAYER_THROW("swfplayer::FlashControl::GetVariable", name + ": " + why);
}

}  // namespace swfplayer
