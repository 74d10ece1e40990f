#pragma once
// What the engine asks of the display list and the world around it. Timelines are the clip
// objects the host makes (objects of kind Clip); every call names one. The host of the
// player (script/) implements it over its runtime; tests use a stub without a movie.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

class Object;
class String;

struct UrlRequest {
    std::string url, target;  // UTF-8
    int method = 0;           // 0 none, 1 GET, 2 POST (the variables of from)
    bool loadTarget = false;  // the target is a clip or level path, not a window
    bool loadVariables = false;
    Object* from = nullptr;  // the timeline asking
};

// The action blocks of a frame, for the Call action.
struct FrameScripts {
    std::vector<std::span<const std::uint8_t>> blocks;
    int version = 0;
};

class DisplayHost {
  public:
    virtual ~DisplayHost() = default;

    // The display object a clip holds under this instance name (a text field: the clip of
    // one of its pictures), by the case rules of the clip's movie; null when none.
    virtual Object* Child(Object* parent, String* name) = 0;
    // Whether an object of the display list that is no clip now reads as one to typeof: a
    // button's or field's object whose display object is gone, or that a clip took over.
    virtual bool ReadsAsClip(Object*) { return false; }
    virtual Object* Root(Object* timeline) = 0;
    virtual Object* Parent(Object* timeline) = 0;
    // The root of level n; null when the level is empty.
    virtual Object* Level(int n) = 0;
    // "_level0.a.b" for a clip; null when it is gone.
    virtual String* TargetPath(Object* clip) = 0;
    // The numbered properties of GetProperty and SetProperty (0 _x ... 21 _ymouse).
    virtual Value GetProperty(Object* clip, int index) = 0;
    virtual void SetProperty(Object* clip, int index, const Value& value) = 0;

    // Frames count from 0; gotos past the last frame are the host's to bound.
    virtual void GotoFrame(Object* clip, int frame, bool play) = 0;
    // False when the clip has no such label (nothing moves).
    virtual bool GotoLabel(Object* clip, String* label, bool play) = 0;
    virtual void Play(Object* clip) = 0;
    virtual void Stop(Object* clip) = 0;
    virtual void NextFrame(Object* clip) = 0;
    virtual void PrevFrame(Object* clip) = 0;
    virtual int CurrentFrame(Object* clip) = 0;  // from 0
    virtual bool FrameLoaded(Object* clip, int frame) = 0;
    // The scripts of a frame given by number (from 1) or label.
    virtual FrameScripts ScriptsOf(Object* clip, const Value& frame) = 0;
    virtual void CloneSprite(Object* source, String* name, int depth) = 0;
    virtual void RemoveSprite(Object* clip) = 0;
    // rect: left, top, right, bottom in the parent's pixels, or null.
    virtual void StartDrag(Object* clip, bool lockCenter, const double* rect) = 0;
    virtual void EndDrag() = 0;

    virtual void GetUrl(const UrlRequest& request) = 0;
    virtual void FsCommand(const std::string& command, const std::string& args) = 0;
    virtual void Trace(const std::string& line) = 0;
    // Where a stopped script or an uncaught exception is noted.
    virtual void Log(const std::string& line) = 0;
    virtual double Timer() = 0;   // milliseconds since the movie started
    virtual double Random() = 0;  // [0, 1)
    virtual void ToggleQuality() = 0;
    virtual void StopSounds() = 0;
};

}  // namespace swfplayer::avm1
