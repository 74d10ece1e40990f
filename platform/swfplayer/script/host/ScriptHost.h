#pragma once
// Scripts and input on a runtime: frame actions and clip events through the interpreter,
// buttons driven by the mouse (hit tests through their hit-test state) and keys, and the
// rules for addresses scripts open: web and mail addresses (http, https, mailto) go to the
// host's handler, a movie into level 0 replaces the running one and a movie into a higher
// level plays over it when the loading rules let it load (load/LocalRules.h); other schemes
// ("javascript:", "file:", "ftp:" ...) and local paths outside the folder are refused.

#include <QPointF>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer {

class ScriptHost {
  public:
    // folder: the movie's folder (empty for a movie from bytes: local movies are refused).
    // A movie in a level above 0 shares level 0's interpreter (shared): one set of globals,
    // listeners and objects for all levels, as scripts that reach across levels expect.
    // limits: the bounds of the interpreter a level 0 movie makes (the levels share it).
    ScriptHost(Runtime& runtime, std::filesystem::path folder, ScriptHost* shared = nullptr, int level = 0,
               const avm1::Limits& limits = {});
    ~ScriptHost();

    avm1::Interp& Engine() { return *interp_; }
    // The file the movie was read from: where its shared objects are kept (level 0 only).
    void SetMoviePath(const std::filesystem::path& path);
    script::RuntimeHost& Host() { return *host_; }

    // Runs an action block on a clip of this movie, as its frame scripts run.
    void Run(Clip& clip, Bytes actions);
    // Calls a clip's method by name (as the host's events do); nothing when it has none.
    void CallMember(DisplayObject& object, const std::string& name);
    // The clip a target path names from the root ("/a/b", "a.b", "_level1"); null when none.
    Clip* ResolveTarget(const std::string& path);
    // A variable by path from the root ("/a:b", "a.b.c", "c") and its text; nothing
    // when there is no such variable or its value fails to become text.
    bool HasVariable(const std::string& path);
    std::optional<std::string> VariableText(const std::string& path, std::string* why = nullptr);
    // The bytes the scripts hold after a collection.
    std::size_t HeldBytes();
    // The movie is stopped for good: when this goes, no script of it runs (its shared
    // objects are not written).
    void Abandon() { abandoned_ = true; }

    // Host handlers. openUrl gets web and mail addresses with their window name;
    // replaceMovie a checked path of a movie for level 0 (the player loads it after the
    // current tick).
    std::function<void(const std::string& url, const std::string& window)> openUrl;
    std::function<void(const std::filesystem::path& movie)> replaceMovie;
    // A checked movie for a level above 0 (an empty path unloads the level).
    // url: the movie's address as its _url shows it; asker: the level whose movie asked (-1
    // when no script did).
    std::function<void(int level, const std::filesystem::path& movie, const std::string& url, int asker)>
        loadLevel;
    std::function<void(bool visible)> showCursor;
    // Each line a script traces, as it runs; without a handler the line goes to the log.
    std::function<void(const std::string& line)> trace;
    // fscommand(command, args): the address "FSCommand:command" with args as its window.
    std::function<void(const std::string& command, const std::string& args)> fsCommand;
    std::function<void(int volume)> setVolume;
    std::function<void()> stopSounds;
    // The root of the movie in a level above 0, null when the level is empty.
    std::function<Clip*(int level)> levelRoot;
    // A button's sound for a state change (0 over to up, 1 up to over, 2 press, 3 release).
    std::function<void(const ButtonCharacter& button, int sound)> buttonSound;

    // Before each tick (on level 0's host): starts the tick's budget. False when the work
    // of the ticks before still owes all of it: the tick is dropped, as a slow Flash Player
    // drops frames (noted once).
    bool StartTick();
    // After each tick: clip enterFrame events and onEnterFrame handlers, then the timers.
    // Past the tick's budget the handlers left are not called.
    void AfterTick();
    // Loads waiting for a later tick (level 0's host): the player's loads into levels wait
    // under the same cap.
    std::size_t WaitingLoads();
    // A level's movie goes (replaced or unloaded, level 0's host): the loads it asked for go
    // with it.
    void LevelGoing(int level);
    // The interval timers due by the movie's clock (level 0 runs every level's), each at
    // most once; also between ticks. True when one ran.
    bool RunTimers();
    // Text fields bound to variables show their current values.
    void RefreshFields();
    // Input in stage twips; keys by their Windows virtual-key code and character.
    void MouseMove(QPointF stage);
    void MouseDown();
    void MouseUp();
    void KeyDown(int code, int ascii);
    void KeyUp(int code);
    // The wheel turned by delta lines (positive away from the user): Mouse listeners' onMouseWheel.
    void MouseWheel(int delta);
    // Whether the mouse is over a button or a clip acting as one.
    bool OverButton() const { return hover_ != nullptr && *hover_ != nullptr; }
    // Whether the cursor over it is the hand (a clip's useHandCursor may turn it off).
    bool HandCursor();
    // The object with the keyboard focus (null when none), and whether the yellow focus
    // rectangle shows around it (the keyboard moved the focus there and _focusrect is on).
    DisplayObject* FocusedObject();
    bool ShowFocusRect();

    // What a script asked to open, by the rules above; exposed for tests.
    enum class UrlAction { Open, ReplaceMovie, LoadLevel, UnloadLevel, Refused, Ignored };
    static constexpr int kMaxLevel = 1000;
    // The level a window names ("_levelN"; "_root" and no window are 0); -1 for others.
    static int LevelOf(const std::string& window);
    UrlAction Classify(const std::string& url, const std::string& window, std::filesystem::path& movie,
                       std::string* shownUrl = nullptr) const;
    // A file a script reads by address (a sound, a video): its path when it lies in the
    // movie's folder or below; nullopt, with a line in the log, for any other address.
    std::optional<std::filesystem::path> LocalFile(const std::string& url) const;

  private:
    void GetUrl(const std::string& url, const std::string& window);
    void RunCommand(Clip& clip, const FrameCommand& command);
    void ClipEvent(Clip& clip, std::uint32_t event, int key = 0);
    // A clip has come (placed by its timeline or made by a script): its registered class,
    // the init object's members, its first events (ClipLife.cpp).
    // made: a script made the clip (attached, duplicated): its initialize event waits for
    // the script running.
    void Born(Clip& clip, avm1::Object* init, avm1::String* symbol, bool made);
    // A clip event the runtime queued (load, unload) has come to run.
    void QueuedEvent(Clip& clip, std::uint32_t event);
    // Whether a removed clip has unload handlers to run (found without running scripts).
    bool HasUnload(Clip& clip);
    // An event's method of an object (onEnterFrame, onPress...): objects of movies before
    // SWF 6 know only clip events, and have none.
    static bool HasEventMethods(const DisplayObject& object);
    void CallEventMethod(DisplayObject& object, const char* name);
    void ClipEvents(DisplayList& list, std::uint32_t event, int key);
    // The clips of the pictures in the fields whose img tags changed (script/TextFields.h).
    void MakePictures(Runtime& runtime);
    DisplayObject* InteractiveAt(QPointF stage);
    bool ActsAsButton(Clip& clip);
    bool ClipHit(Clip& clip, const QTransform& world, QPointF stage);
    // A button's or button clip's handlers for a condition bit.
    void ButtonEvent(DisplayObject& object, int condition);
    // Shows a state (ButtonObject::State) and plays a button's sound for it (-1: none).
    void SetState(DisplayObject& object, int state, int sound);
    void MouseEvents(std::uint32_t event, const char* name);
    // Every clip of the display list, the root first, then level by level.
    std::vector<ObjectHandle> ClipsRootFirst();
    void KeyButtons(DisplayList& list, int keyCode);
    // The focused button or clip when it is this level's (SWF 6 on: the objects' own key
    // events came then); null otherwise.
    ObjectHandle FocusedHere();
    void RefreshFields(Clip& clip, int nesting);

    avm1::Object* ObjectOf(DisplayObject& object) { return host_->ObjectOf(object); }
    // Starts the tick's budget of actions (the clock of level 0).
    void StartRun();
    // Counts an event sent to a clip against the budget; false once the budget is spent
    // (the events left are not sent).
    bool Dispatch();
    // Tells the listeners of Key or Mouse an event.
    void Broadcast(const char* object, const char* event, std::span<const avm1::Value> args = {});

    Runtime& runtime_;
    std::filesystem::path folder_;
    ScriptHost* owner_;  // level 0's script host (this one for level 0)
    int level_;
    // The host goes after the interpreter whose heap holds its objects.
    std::unique_ptr<script::RuntimeHost> ownHost_;
    std::unique_ptr<avm1::Interp> ownInterp_;
    script::RuntimeHost* host_ = nullptr;
    avm1::Interp* interp_ = nullptr;
    ObjectHandle hover_, pressed_;
    Renderer hitRenderer_;  // for hit tests: keeps their text layouts between mouse moves
    QPointF mouse_;
    std::array<int, 256> keyAscii_{};  // the character each key typed when it went down
    std::vector<std::uint16_t> initDone_;
    bool abandoned_ = false;
    bool notedDropped_ = false;
};

}  // namespace swfplayer
