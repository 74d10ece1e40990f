#pragma once
// What the engine asks of the display list, answered over the runtimes of level 0 and the
// levels above it (one interpreter and one host serve them all): target paths, the
// numbered properties, gotos, the clip objects, and what scripts ask of the world (addresses,
// trace lines, the clock, sounds), which goes to the handlers the script host sets.

#include <QPointF>
#include <QSize>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/swfplayer/avm1/DisplayHost.h"
#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/script/clips/ClipObject.h"
#include "platform/swfplayer/sound/Sound.h"
#include "platform/swfplayer/script/input/Dragging.h"

namespace swfplayer::avm1 {
class Interp;
}

namespace swfplayer::script {

class RuntimeHost final : public avm1::DisplayHost {
  public:
    RuntimeHost();
    ~RuntimeHost() override;

    // Set once the interpreter over this host is made.
    void Attach(avm1::Interp& in);
    avm1::Interp& In() { return *in_; }

    // The runtimes of the levels (level 0 first; a level's runtime goes when it unloads).
    void SetLevel(int level, Runtime* runtime);
    Runtime* LevelRuntime(int level) const;
    int LevelOf(const Runtime& runtime) const;
    // The movie's memory budget (level 0's, shared by the levels); null without level 0.
    std::shared_ptr<MemoryBudget> Budget() const;
    // "_levelN" (case by the version) as a level number, -1 for other names.
    static int LevelName(std::string_view name, bool ignoreCase);

    // The object of a display object (made on first use): the object of one gone from its
    // path when there is one.
    ClipObject* ObjectOf(DisplayObject& object);
    // What a script reaches by the name of parent's child: the child, or what stands for it
    // in the running script's version.
    DisplayObject& NamedObject(avm1::Interp& in, DisplayObject& parent, DisplayObject& child);
    // A display object is gone: its object may be taken by the next one at its path.
    void Gone(DisplayObject& object);
    // The display object a timeline or clip value names now; null when none.
    DisplayObject* DisplayOf(avm1::Object* object);
    Clip* ClipOf(avm1::Object* object);
    void DuplicateField(EditTextObject& source, const std::string& name, int depth);
    // The display object at an absolute target path ("_level0.a.b"); null when none.
    DisplayObject* FindPath(const std::string& path);
    // The slash form of a display object's path ("/a/b", "/" for a root).
    static std::string SlashPath(const DisplayObject& object);
    std::string DotPath(const DisplayObject& object) const;
    // The version of the movie a display object belongs to.
    static int VersionOf(const DisplayObject& object) { return object.runtime.GetMovie().version; }

    // The prototypes the host's objects are made with (set by the classes).
    avm1::Object* clipProto = nullptr;
    avm1::Object* buttonProto = nullptr;
    avm1::Object* textFieldProto = nullptr;
    avm1::Object* videoProto = nullptr;
    // TextFormat's prototype until the first TextFormat is made, which gives it its members.
    avm1::Object* textFormatProtoToFill = nullptr;
    // Objects the host reaches besides the display list (Key, Mouse, Stage): kept alive.
    std::vector<avm1::Object*> kept;
    // Constructors of the package classes by name (flash.geom's...), for natives that make
    // their objects; kept alive with the host.
    std::map<std::string, avm1::Object*, std::less<>> classes;

    // Input state the Key and Mouse classes and the mouse properties read.
    QPointF mouse;  // stage twips
    std::vector<bool> keysDown = std::vector<bool>(256, false);
    std::vector<bool> keysToggled = std::vector<bool>(256, false);  // each press turns it
    int lastKey = 0, lastAscii = 0;
    bool cursorHidden = false;  // by Mouse.hide
    ObjectHandle focus;         // the object with the keyboard focus (Selection)
    bool focusByKey = false;    // Tab or a script moved it there (the focus rectangle shows)
    int killingFocus = 0;       // onKillFocus events under way (TextInput.cpp)
    bool focusRect = true;      // _focusrect: the focus rectangle around buttons and clips
    // The field the mouse selects in while its button is down, and the last press on a
    // field (a second one soon after at the same place selects a word).
    ObjectHandle selecting;
    double lastFieldPress = -1e9;  // Timer()
    QPointF lastFieldPressAt;
    int volume = 100;
    DragState drag;  // the clip the pointer drags

    // Handlers (set by the script host).
    std::function<void(const std::string& url, const std::string& window)> getUrl;
    std::function<void(const std::string& command, const std::string& args)> fscommand;
    std::function<void(const std::string& line)> trace;
    std::function<void(const std::string& line)> log;
    std::function<void()> stopSounds;
    std::function<void(int volume)> setVolume;
    std::function<void(bool visible)> showCursor;
    // Loads of GetURL2 that the loading classes take (variables into a clip or level);
    // false leaves the request to getUrl.
    std::function<bool(const avm1::UrlRequest& request)> load;
    // The root of a level above 0 that has no runtime registered here; null when empty.
    std::function<Clip*(int level)> levelRoot;
    // A clip a script made has come (attached, duplicated, empty): its class, the init
    // object's members and its first events, as for a clip its timeline places.
    std::function<void(Clip& clip, avm1::Object* init, avm1::String* symbol)> clipMade;

    // The sprite a movie exports under a name (any letter case when none matches
    // exactly); null when none, or when the movie has played fewer than framesReached
    // root frames and the name comes with a later one.
    static const SpriteCharacter* Exported(const Movie& movie, const std::string& name,
                                           int framesReached = std::numeric_limits<int>::max());
    // The same from a lender's library (LenderExports), whose names are all known.
    static const SpriteCharacter* Exported(const Movie& movie,
                                           const std::unordered_map<std::string, std::uint16_t>& names,
                                           const std::string& name);
    void Made(Clip& clip, avm1::Object* init, avm1::String* symbol) {
        if (clipMade) clipMade(clip, init, symbol);
    }
    // removeMovieClip and RemoveSprite: a clip at a script depth from 0 goes; one the
    // timeline placed below 0 (and a root) stays.
    void RemoveClip(Clip& clip);

    // Where scripts' sounds play (level 0's mixer); null without one.
    Mixer* mixer = nullptr;
    // The file a script asks for by address (loadSound, NetStream.play) when the local
    // rules let the movie read it; nullopt (the reason in the log) when not.
    std::function<std::optional<std::filesystem::path>(const std::string& url)> localFile;
    // What the host classes do once after each tick (sounds that ended, loads, streams),
    // and the state they keep for it.
    std::vector<std::function<void()>> afterTick;
    std::shared_ptr<void> sounds, streams, sockets, connections;
    // The stage as scripts set it (the player draws by it) and the view it fills, in pixels.
    struct StageSettings {
        std::string scaleMode = "showAll";  // showAll, noBorder, exactFit or noScale
        std::string align;                  // any of T, B, L and R in that order; "" centres
        bool showMenu = true;
    };
    StageSettings stage;
    QSize viewSize;
    // The milliseconds since the movie started playing, by the clock the player's owner
    // gives (getTimer and the interval timers read it); without one, the frame clock.
    std::function<double()> clock;

    // --- avm1::DisplayHost ---
    bool ReadsAsClip(avm1::Object* object) override;
    avm1::Object* Child(avm1::Object* parent, avm1::String* name) override;
    avm1::Object* Root(avm1::Object* timeline) override;
    // What "_root" is for an object: its level's root, also inside a movie loaded into a clip,
    // unless that movie's root has _lockroot set (then that root).
    Clip& RootOf(DisplayObject& object);
    avm1::Object* Parent(avm1::Object* timeline) override;
    avm1::Object* Level(int n) override;
    avm1::String* TargetPath(avm1::Object* clip) override;
    avm1::Value GetProperty(avm1::Object* clip, int index) override;
    void SetProperty(avm1::Object* clip, int index, const avm1::Value& value) override;
    void GotoFrame(avm1::Object* clip, int frame, bool play) override;
    bool GotoLabel(avm1::Object* clip, avm1::String* label, bool play) override;
    void Play(avm1::Object* clip) override;
    void Stop(avm1::Object* clip) override;
    void NextFrame(avm1::Object* clip) override;
    void PrevFrame(avm1::Object* clip) override;
    int CurrentFrame(avm1::Object* clip) override;
    bool FrameLoaded(avm1::Object* clip, int frame) override;
    avm1::FrameScripts ScriptsOf(avm1::Object* clip, const avm1::Value& frame) override;
    void CloneSprite(avm1::Object* source, avm1::String* name, int depth) override;
    void RemoveSprite(avm1::Object* clip) override;
    void StartDrag(avm1::Object* clip, bool lockCenter, const double* rect) override;
    void EndDrag() override;
    void GetUrl(const avm1::UrlRequest& request) override;
    void FsCommand(const std::string& command, const std::string& args) override;
    void Trace(const std::string& line) override;
    void Log(const std::string& line) override;
    double Timer() override;
    double Random() override;
    void ToggleQuality() override {}
    void StopSounds() override;

    // Moves a clip to a frame (from 0), counted against the action budget.
    void Goto(Clip& clip, int frame, bool play);
    // The numbered properties on a display object (index 0 to 21; others are none).
    avm1::Value Property(DisplayObject& d, int index);
    void SetProperty(DisplayObject& d, int index, const avm1::Value& value);
    // The index of a property name ("_x" is 0), -1 for other names.
    int PropertyIndex(avm1::String* name);

    // A path from a display object ("a/b", "../c", "_root.a", "_level1", "this"); dots
    // separate names when the path has no slash.
    DisplayObject* ResolveFrom(DisplayObject* from, const std::string& path);

  private:
    void NameVersion(DisplayObject& d, ClipObject* o);
    void TraceRoots(avm1::Tracer& tracer);
    void SweepTable();
    Clip* LevelClip(int n);

    avm1::Interp* in_ = nullptr;
    int rootsId_ = 0;
    std::map<int, Runtime*> levels_;
    // Objects by runtime and serial; entries whose display object is gone stay while a
    // script holds their object.
    std::map<std::pair<const Runtime*, std::uint64_t>, ClipObject*> objects_;
    // The objects whose display objects are gone, by their paths (each the object's own,
    // which stays while it is listed here), for a display object placed where one was (live
    // objects are not in it: a thousand clips of one name cost nothing to look through).
    std::unordered_multimap<std::string_view, ClipObject*> vacant_;
    std::vector<avm1::String*> propertyNames_;
    avm1::String* lockRoot_ = nullptr;  // "_lockroot", as RootOf looks for it
    std::mt19937 random_{std::random_device{}()};
};

// The host of the interpreter running a native.
RuntimeHost& HostOf(avm1::Interp& in);

}  // namespace swfplayer::script
