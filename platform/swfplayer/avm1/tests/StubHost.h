#pragma once
// A DisplayHost without a movie, for running scripts in tests: one root timeline
// ("_level0"), numbered properties kept as set, timeline actions and requests written to
// a list of calls, trace lines and log lines kept.

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/swfplayer/avm1/DisplayHost.h"

namespace swfplayer::avm1 {

class Interp;

class StubHost final : public DisplayHost {
  public:
    StubHost();
    // Makes the root timeline on the interpreter's heap (once, right after it is made).
    void Attach(Interp& in);
    Object* RootClip() const { return root_; }

    std::vector<std::string> traces;
    std::vector<std::string> logs;
    // Timeline actions and requests in order ("gotoFrame 2 play", "getURL a b", ...).
    std::vector<std::string> calls;
    // The scripts of the root's frames for the Call action, by label or number ("2").
    std::map<std::string, std::vector<std::uint8_t>> frameScripts;
    int frameScriptsVersion = 8;

    Object* Child(Object* parent, String* name) override;
    Object* Root(Object* timeline) override;
    Object* Parent(Object* timeline) override;
    Object* Level(int n) override;
    String* TargetPath(Object* clip) override;
    Value GetProperty(Object* clip, int index) override;
    void SetProperty(Object* clip, int index, const Value& value) override;
    void GotoFrame(Object* clip, int frame, bool play) override;
    bool GotoLabel(Object* clip, String* label, bool play) override;
    void Play(Object* clip) override;
    void Stop(Object* clip) override;
    void NextFrame(Object* clip) override;
    void PrevFrame(Object* clip) override;
    int CurrentFrame(Object* clip) override;
    bool FrameLoaded(Object* clip, int frame) override;
    FrameScripts ScriptsOf(Object* clip, const Value& frame) override;
    void CloneSprite(Object* source, String* name, int depth) override;
    void RemoveSprite(Object* clip) override;
    void StartDrag(Object* clip, bool lockCenter, const double* rect) override;
    void EndDrag() override;
    void GetUrl(const UrlRequest& request) override;
    void FsCommand(const std::string& command, const std::string& args) override;
    void Trace(const std::string& line) override { traces.push_back(line); }
    void Log(const std::string& line) override { logs.push_back(line); }
    double Timer() override;
    double Random() override;
    void ToggleQuality() override { calls.push_back("toggleQuality"); }
    void StopSounds() override { calls.push_back("stopSounds"); }

  private:
    Interp* in_ = nullptr;
    Object* root_ = nullptr;
    std::map<int, Value> properties_;  // the root's, as set
    std::chrono::steady_clock::time_point start_;
    std::uint64_t seed_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace swfplayer::avm1
