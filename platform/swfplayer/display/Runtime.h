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
#include <unordered_map>
#include <unordered_set>

#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/VideoStreams.h"
#include "platform/swfplayer/movie/MemoryBudget.h"
#include "platform/swfplayer/movie/Movie.h"

namespace swfplayer {

// A handle that outlives the object it names: null once the object is gone.
using ObjectHandle = std::shared_ptr<DisplayObject*>;

// Depths as scripts see them lie 16384 below the depths tags write: the timeline's depth 1
// is -16383 and script depth 0 is the first above every timeline depth.
constexpr int kDepthOffset = 16384;
// The script depths swapDepths moves clips between; removing takes clips from 0 up to below
// the highest (below 0 stand the timeline's objects, which a script may not remove).
constexpr int kLowestDepth = -16384;
constexpr int kHighestDepth = 2130690044;
constexpr int kRemovableBelow = 2130690032;
inline int ScriptDepth(const DisplayObject& d) {
    return d.depth - kDepthOffset;
}

class Runtime {
  public:
    // budget: what the movie makes counts there (its levels' and loaded movies' with it);
    // null: a budget of its own with the default limit.
    explicit Runtime(std::shared_ptr<const Movie> movie, std::shared_ptr<MemoryBudget> budget = nullptr);
    ~Runtime();

    const Movie& GetMovie() const { return *movie_; }
    MemoryBudget& Budget() const { return *shared_->budget; }
    const std::shared_ptr<MemoryBudget>& SharedBudget() const { return shared_->budget; }
    Clip& Root() { return *root_; }
    const Clip& Root() const { return *root_; }
    // Where the movie came from, as _url gives it ("file:///..."); empty for bytes.
    std::string url;

    // Whether the root timeline starts again after its last frame (sprites always loop).
    bool loop = true;

    // One tick: every playing timeline moves one frame (each clip's children in depth order
    // before the clip itself); then the queued frame actions run.
    void Tick();
    // A tick dropped (the work before it owes its budget): the movie's clock moves on,
    // nothing else does.
    void Drop() { ++ticks_; }
    // Moves a clip to a frame (0-based, clamped to its frames) and sets it playing or
    // stopped. The frame's actions are queued, not run; past the last frame there are none.
    void Goto(Clip& clip, int frame, bool play);
    // Shows a button in a state (ButtonObject::State) with that state's records.
    void SetButtonState(ButtonObject& button, int state);

    // Frame actions and sounds waiting to run, in the order their frames were entered.
    struct Pending {
        ObjectHandle clip;
        const FrameCommand* command;
        std::uint32_t event = 0;  // a clip event in place of a command
        bool stays = false;       // an unload event of a clip that stays (its content went)
    };
    std::deque<Pending> pending;
    // Init actions run before the frame actions waiting (each sprite's once, by the host).
    std::deque<Pending> pendingInit;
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
    // Removes the object at depth (nothing when none). A clip with unload handlers
    // (hasUnload) stays listed at a depth below every other (kLeavingDepth less its own),
    // stopped, not drawn, reachable by name until the next tick starts; its unload event
    // runs from the queue meanwhile. Any other object is gone at once. Their memory goes at
    // the end of RunPending, when no script runs.
    void Remove(Clip& clip, int depth);
    // Puts an object a script made at depth in clip, in place of the one there; counted
    // among the objects alive from then on. Null (the object dropped, with a note) past the
    // cap on objects alive.
    DisplayObject* Insert(Clip& clip, int depth, std::unique_ptr<DisplayObject> object);

    // Clips made by scripts, at a tag depth (replacing what stands there): an instance of a
    // sprite character, or an empty clip of one frame (character null). It has entered its
    // first frame (its actions queued) and moves from the next tick. Null, with a note,
    // past the caps on clips alive and on nesting.
    Clip* MakeClip(Clip& parent, const SpriteCharacter* sprite, const std::string& name, int depth);
    // A copy of a clip (its character, placement, events) at a tag depth of its parent.
    Clip* Duplicate(Clip& source, const std::string& name, int depth);
    // Moves an object to a tag depth of its parent, swapping with what stands there.
    void MoveToDepth(DisplayObject& object, int depth);
    // Clip events queued with the frame actions (load, unload) go to eventHandler.
    std::function<void(Clip&, std::uint32_t event)> eventHandler;
    std::function<bool(Clip&)> hasUnload;
    // A script removes an object (removeMovieClip, removeTextField): called before it goes,
    // so that the keyboard focus leaves it and its children as scripts see.
    std::function<void(DisplayObject&)> leaveHandler;
    // An object is gone (removed, or its button state or content replaced), just before its
    // handle goes null: the script host keeps its object for one placed at its path.
    std::function<void(DisplayObject&)> goneHandler;
    // The tick's work, in the scripts' action units (objects made and gone, timelines moved,
    // text laid out): counted against the tick's budget (the script host's), never stopping
    // what does it.
    std::function<void(std::uint64_t units)> workHandler;
    static constexpr std::uint32_t kLoadEvent = 0x01, kUnloadEvent = 0x04;
    // A leaving clip's script depth is this less the one it had.
    static constexpr int kLeavingDepth = -32769;
    // Queues a clip's load event before the actions of its first frame (the clip just
    // placed or made).
    void QueueLoad(Clip& clip);
    // Queues a clip event to run before everything waiting (after the script running).
    void QueueFirst(Clip& clip, std::uint32_t event);
    // Caps on what scripts and timelines may build.
    static constexpr int kMaxObjects = 100000;  // display objects alive in one runtime
    static constexpr int kMaxNesting = 64;      // clips inside clips
    // What a display object holds of its own (its fields, handle, list and name entries),
    // charged to the budget for each one alive; drawing, text and pictures count apart.
    static constexpr std::size_t kObjectBytes = 1024;
    int ObjectsAlive() const { return shared_->alive; }

    // Movies loaded into clips (loadMovie, MovieClipLoader). Each plays in a runtime of its
    // own, whose root clip takes the target's place in the target's parent: it keeps the
    // target's name, depth, placement and clip events; its timeline and characters are the
    // loaded movie's. It enters its first frame with the next tick (Advance of the parent),
    // and its frame actions run when its host's do. The target goes as a removed clip goes.
    // Null, with a note, past the caps (movies loaded one inside another, loaded movies alive,
    // objects alive).
    Clip* LoadMovieInto(Clip& target, std::shared_ptr<const Movie> movie, std::string movieUrl);
    // A picture loaded into target from pictureUrl: an empty clip in its place holding the
    // picture at its origin.
    Clip* LoadPictureInto(Clip& target, std::shared_ptr<BitmapData> picture, std::string pictureUrl);
    // Where the movie or picture an object belongs to came from, as _url gives it.
    static const std::string& UrlOf(const DisplayObject& object);
    // unloadMovie on a clip: its children go at once (its unload event follows with the
    // frame's actions); the clip stays with its placement, drawing and script properties,
    // an empty timeline of one frame.
    void UnloadContent(Clip& clip);
    // A level going (unloaded or replaced): the unload events of its root, then of the clips
    // in it (in the order a removal runs them), run now, while the level can be reached.
    void UnloadLevel();
    static constexpr int kMaxLoadedNesting = 8;  // loaded movies inside loaded movies
    static constexpr int kMaxLoadedMovies = 64;  // loaded movies alive under one level
    // The runtime a loaded movie plays inside; null for a level's.
    Runtime* Host() const { return host_; }

    // The pictures of fields' img tags: a field whose pictures changed waits in a list the
    // level and its loaded movies share, until the script host makes their clips (display
    // alone draws only the shapes and bitmaps they name).
    void QueuePictures(EditTextObject& field);
    // The fields waiting, each once; the list is emptied.
    std::vector<ObjectHandle> TakePicturesDue();
    // The clip that holds the field's picture clips, made on first use (counted among the
    // objects alive; it goes with the field).
    Clip& PictureHolder(EditTextObject& field);
    // Gives an object that has no name the next "instanceN", as the timeline names them.
    void NameInstance(DisplayObject& object);

    // A line for the log (a loaded movie's go to the level's).
    void Note(const std::string& line) {
        if (host_)
            host_->Note(line);
        else
            const_cast<Movie&>(*movie_).Note(line);
    }
    // The decoders of the video objects on the stage.
    VideoStreams& Videos() { return videos_; }
    std::uint64_t TickCount() const { return ticks_; }
    // Whether the root has entered its last frame, by playing or by a goto. A looping movie
    // may leave it within the same tick (its own jump back, or starting again).
    bool RootReachedLastFrame() const { return rootReachedLastFrame_; }
    // How many of the root's frames have played at least once: the names a frame exports
    // are known from then on.
    int RootFramesReached() const { return rootFramesReached_; }

  private:
    // What a level shares with the movies loaded into it: the caps count them all.
    struct Shared {
        explicit Shared(std::shared_ptr<MemoryBudget> b) : budget(std::move(b)), objects(budget) {}
        std::shared_ptr<MemoryBudget> budget;
        BudgetShare objects;  // kObjectBytes for each alive, as Room last saw them
        int alive = 0;
        int loadedMovies = 0;
        std::vector<ObjectHandle> picturesDue;
    };
    Runtime(std::shared_ptr<const Movie> movie, Runtime& host);
    // A clip in target's place that keeps its placement; the target goes.
    Clip* Replace(Clip& target, std::unique_ptr<Clip> clip);
    // The tick of a loaded movie, from its host's Advance.
    void AdvanceLoaded();
    // Runs the loaded movies' queued actions (after this runtime's own).
    bool RunLoadedPending();
    void Advance(Clip& clip);
    void AdvanceChildren(DisplayList& list);
    // Clears the wait of clips a frame just placed (and of their own new children).
    void Settle(DisplayList& list);
    void EnterFrame(Clip& clip, int frame);
    void RunDisplay(Clip& clip, int frame, bool queue);
    void RunInitActions(Clip& clip, int frame);
    void Place(Clip& clip, const swfplayer::Place& place, int frame);
    // Rebuilds the display list for a frame reached backwards and queues the frame's
    // actions; the load events of clips placed again come after them.
    void Rebuild(Clip& clip, int frame);
    void Queue(Clip& clip, int frame);
    void QueueCommand(Clip& clip, const FrameCommand& command);
    // Takes an object off its parent's list; a clip with unload handlers stays listed at its
    // leaving depth when it may (stays), else waits for them off the list.
    void Unlist(DisplayList& list, DisplayList::iterator it, bool stays = true);
    // Takes the clips that stayed listed for their unload handlers off their lists.
    void Purge();
    // Adds the clip and the clips inside it that have unload handlers to out, in the order
    // they run; true when any has, or a clip inside is leaving already.
    bool Unloads(Clip& clip, std::vector<Clip*>& out, int nesting);
    // Lets go of what inside a clip leaving does not lead to a clip of unloads; true when
    // the clip is one or leads to one.
    bool KeepWaiting(Clip& clip, const std::unordered_set<const Clip*>& unloads, int nesting);
    void Retire(std::unique_ptr<DisplayObject> object);
    // Whether another object may be made inside parent (nests: a clip or button); notes
    // why not.
    bool Room(const Clip* parent, bool nests);
    // Counts the tick's work on the display list (workHandler).
    void Spend(std::uint64_t units) {
        if (workHandler) workHandler(units);
    }

    std::shared_ptr<const Movie> movie_;
    VideoStreams videos_;              // outlives the objects, which let go of their decoders
    std::unique_ptr<Clip> ownedRoot_;  // a loaded movie's root is owned by its parent's list
    Clip* root_ = nullptr;
    Runtime* host_ = nullptr;
    std::shared_ptr<Shared> shared_;
    std::vector<ObjectHandle> loaded_;  // the roots of movies loaded into this one's clips
    std::uint64_t ticks_ = 0;
    std::uint64_t serial_ = 0;
    int instances_ = 0;  // unnamed instances named so far
    bool rootReachedLastFrame_ = false;
    int rootFramesReached_ = 0;
    std::unordered_map<const DisplayObject*, ObjectHandle> handles_;
    std::vector<std::unique_ptr<DisplayObject>> removed_;  // let go at the end of RunPending
    std::vector<ObjectHandle> leaving_;                    // removed, still listed (Unlist)
    std::size_t firstFrameAt_ = 0;  // where the clip placed last queued its first frame
    int running_ = 0;
    int buttonNesting_ = 0;  // buttons whose state is being made, one inside another
    bool notedObjects_ = false, notedNesting_ = false;
};

}  // namespace swfplayer
