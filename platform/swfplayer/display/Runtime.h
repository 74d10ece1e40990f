#pragma once
// The moving part of the player: the root clip of a loaded movie, its timelines advanced
// one tick at a time, gotos forward (running the skipped frames' display commands) and
// backward (the display list rebuilt as playing forward builds it), and the queue of frame
// actions and sounds that scripts and sound take from it. Nothing here runs on a clock.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/VideoStreams.h"
#include "platform/swfplayer/movie/Movie.h"

namespace swfplayer {

// A handle that outlives the object it names: null once the object is gone.
using ObjectHandle = std::shared_ptr<DisplayObject*>;

class Runtime {
  public:
    explicit Runtime(std::shared_ptr<const Movie> movie);
    ~Runtime();

    const Movie& GetMovie() const { return *movie_; }
    Clip& Root() { return *root_; }
    const Clip& Root() const { return *root_; }

    // Whether the root timeline starts again after its last frame (sprites always loop).
    bool loop = true;

    // One tick: every playing timeline moves one frame (each clip's children in depth order
    // before the clip itself); then the queued frame actions run.
    void Tick();
    // Moves a clip to a frame (0-based, clamped to its frames) and sets it playing or
    // stopped. The frame's actions are queued, not run; past the last frame there are none.
    void Goto(Clip& clip, int frame, bool play);
    // Shows a button in a state (ButtonObject::State) with that state's records.
    void SetButtonState(ButtonObject& button, int state);

    // Frame actions and sounds waiting to run, in the order their frames were entered.
    struct Pending {
        ObjectHandle clip;
        const FrameCommand* command;
    };
    std::deque<Pending> pending;
    // Runs the queue through the handler (set by the script engine); without one the
    // queue is dropped. Sounds go to the sound handler as their frames are entered.
    std::function<void(Clip&, const FrameCommand&)> actionHandler;
    std::function<void(Clip&, const FrameCommand&)> soundHandler;
    std::function<void(Clip&)> clipEventHandler;  // a clip was placed (its load event)
    void RunPending();

    ObjectHandle HandleOf(DisplayObject& object);
    void Forget(DisplayObject& object);

    // Creates an instance of the character for parent at depth; null for characters that
    // cannot be placed (fonts, sounds, bitmaps) or unknown ids.
    std::unique_ptr<DisplayObject> Create(std::uint16_t id, Clip* parent, int depth);
    // The serial for an object a script makes (Create gives the others theirs).
    std::uint64_t NewSerial() { return ++serial_; }
    // Removes the object at depth (nothing when none).
    void Remove(Clip& clip, int depth);

    void Note(const std::string& line) { const_cast<Movie&>(*movie_).Note(line); }
    // The decoders of the video objects on the stage.
    VideoStreams& Videos() { return videos_; }
    std::uint64_t TickCount() const { return ticks_; }
    // Whether the root has entered its last frame, by playing or by a goto. A looping movie
    // may leave it within the same tick (its own jump back, or starting again).
    bool RootReachedLastFrame() const { return rootReachedLastFrame_; }

  private:
    void Advance(Clip& clip);
    void AdvanceChildren(DisplayList& list);
    // Clears the wait of clips a frame just placed (and of their own new children).
    void Settle(DisplayList& list);
    void EnterFrame(Clip& clip, int frame);
    void RunDisplay(Clip& clip, int frame, bool queue);
    void Place(Clip& clip, const swfplayer::Place& place, int frame);
    void Rebuild(Clip& clip, int frame);
    void Queue(Clip& clip, int frame);
    // Gives a timeline-placed object that has no name the next "instanceN".
    void NameInstance(DisplayObject& object);
    void QueueCommand(Clip& clip, const FrameCommand& command);

    std::shared_ptr<const Movie> movie_;
    VideoStreams videos_;  // outlives the objects, which let go of their decoders
    std::unique_ptr<Clip> root_;
    std::uint64_t ticks_ = 0;
    std::uint64_t serial_ = 0;
    int instances_ = 0;  // unnamed instances named so far
    bool rootReachedLastFrame_ = false;
    std::map<const DisplayObject*, ObjectHandle> handles_;
};

}  // namespace swfplayer
