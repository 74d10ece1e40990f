#pragma once
// What the loading classes of one interpreter share: the loader of the movie's folder, the
// loads waiting with the objects that wait for them, the shared objects to write when the
// movie goes. One hidden object on the globals, so the collector keeps what it holds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/load/Loader.h"

namespace swfplayer::script {

class LoadState final : public avm1::Object {
  public:
    LoadState() : Object(nullptr, avm1::ObjectKind::Host) {}
    static LoadState& Of(avm1::Interp& in);

    // Text for onData (LoadVars, XML), url-encoded variables for a clip or level, a movie
    // or picture into a clip, CSS for a style sheet, a clip's content taken away (loadMovie
    // with no address).
    enum class Kind { Data, Variables, Movie, StyleSheet, Unload };
    struct Waiting {
        std::uint64_t id;
        Kind kind;
        avm1::Object* target;
        avm1::Object* loader = nullptr;  // the MovieClipLoader told of a movie's load
        std::string url = {};            // a movie's, for the log
        // Variables for a path that named no clip when asked (target null): the clip it
        // names when they come, seen from `from`.
        std::string path = {};
        avm1::Object* from = nullptr;
        int asker = -1;  // the level whose movie asked (AskingLevel)
    };

    // A load come in, with what waited for it; units: the work of decoding it when it is a
    // picture for a clip (0 until measured).
    struct Completion {
        Waiting waiting;
        load::Loader::Result result;
        std::uint64_t units = 0;
    };

    // Queues a load of url for target; false (a line in the log) when too many wait.
    bool Queue(avm1::Interp& in, std::string_view url, Kind kind, avm1::Object* target);
    // Drops the loads waiting for target (a clip unloaded, a new load over an old one); with
    // before, only those asked before the load of that id (an unload keeps the loads after it).
    void CancelFor(avm1::Object* target, std::uint64_t before = UINT64_MAX);
    // A level's movie goes (replaced or unloaded): the loads it asked for go with it.
    void CancelAskedBy(int level);

    std::unique_ptr<load::Loader> loader;
    std::filesystem::path moviePath;  // empty for a movie from memory
    std::vector<Waiting> waiting;
    // A picture come in that waits for a tick whose budget can pay for its decoding (see
    // PictureWaits); until it completes, no other load comes in. At most one.
    std::vector<Completion> unpaid;
    avm1::Object* xmlNodeProto = nullptr;
    avm1::Object* xmlNodeClass = nullptr;  // the constructor the nodes XML makes name
    avm1::Object* clipLoaderProto = nullptr;
    // MovieClipLoader's loads into levels, waiting for the level's new movie.
    struct ClipLoad {
        avm1::Object* loader;
        int level;
        const Runtime* before;  // the level's movie when asked (compared, never used)
        std::uint64_t beforeTicks;
        int waited;
        bool failed;
        int asker;  // the level whose movie asked
    };
    std::vector<ClipLoad> clipLoads;
    // MovieClipLoader's loads into clips, waiting for the first frame's actions (onLoadInit).
    struct ClipInit {
        avm1::Object* loader;
        ObjectHandle clip;
        int waited;
    };
    std::vector<ClipInit> clipInits;
    // What movies and pictures loaded into clips hold, bounded together.
    std::vector<std::weak_ptr<const void>> loadedContent;
    std::vector<std::size_t> loadedContentBytes;
    // SharedObjects handed out, written when the movie goes.
    std::vector<avm1::Object*> sharedObjects;

    void Trace(avm1::Tracer& tracer) const override;
    std::size_t Bytes() const override;
};

// Set by the script host when level 0's movie starts: where its files lie.
void StartLoading(avm1::Interp& in, const std::filesystem::path& folder,
                  const std::filesystem::path& moviePath);
// The level whose movie runs the script now (a movie loaded into a clip counts as its
// level's); -1 outside any script.
int AskingLevel(avm1::Interp& in);
// Once a tick after the frame's scripts: the loads due complete and their handlers run.
void RunLoads(avm1::Interp& in);
// MovieClipLoader's events for the level loads that arrived or failed (MovieClipLoader.cpp).
void RunClipLoads(avm1::Interp& in);
// A movie or an unload was asked for a level (as the request is queued): a MovieClipLoader's
// load into it that has not come is replaced (the last request wins) and told nothing more.
void LevelAskedFor(avm1::Interp& in, int level);
// Movies and pictures into clips (MovieClipLoading.cpp): queued for a later tick (an
// earlier load into the same clip dropped); loader, when given, hears the events.
bool LoadIntoClip(avm1::Interp& in, avm1::Object* clip, std::string_view url, avm1::Object* loader);
// The clip's content goes: an empty clip with its placement stays (unloadMovie).
// forget: what scripts set on the clip goes too (a load of nothing, which waits for the tick's
// scripts); unloadMovie and unloadClip keep it. The loads waiting for the clip are dropped, of
// a waiting unload only those asked before it (its id, before).
void UnloadClip(avm1::Interp& in, Clip& clip, bool forget = false, std::uint64_t before = UINT64_MAX);
void CompleteClipLoad(avm1::Interp& in, const LoadState::Waiting& w, const load::Loader::Result& r);
// A picture for a clip is paid from the tick's budget before it is decoded, by its pixels and
// every block its scans go over (PictureWork): true when what the budget has left cannot pay
// it but a tick's whole budget can, so that it waits for a tick that can (c.units measured
// once). One past a tick's whole budget is refused as it completes.
bool PictureWaits(avm1::Interp& in, LoadState::Completion& c);
// onLoadInit for the loads whose first frame has run.
void RunClipInits(avm1::Interp& in);
// Tells a MovieClipLoader's listeners of an event.
void TellLoader(avm1::Interp& in, avm1::Object* loader, const char* event, std::span<const avm1::Value> args);
// A style sheet's load completed: its text (undefined when it failed) parsed, then onLoad
// (StyleSheet.cpp).
void CompleteStyleSheet(avm1::Interp& in, avm1::Object* sheet, const avm1::Value& text);
// When the movie goes: its shared objects are written.
void FinishLoading(avm1::Interp& in);

// Loaded bytes as script text: UTF-8 (a byte-order mark dropped; a byte that starts no
// sequence read in the code page), UTF-16 with its mark, or the code page for movies before
// version 6 and when the movie asked for it (System.useCodepage).
avm1::String* LoadedText(avm1::Interp& in, const std::vector<std::uint8_t>& bytes);

// Url-encoded variables ("a=1&b=two+words") set on an object, as LoadVars.decode and
// loadVariables set them.
void DecodeVariables(avm1::Interp& in, avm1::Object* target, avm1::String* text);

// onData's default for LoadVars and XML: the text taken in by reader (their "decode" or
// "parseXML"), `loaded` set and onLoad(true); no text: onLoad(false).
avm1::Value TakeLoadedData(avm1::Interp& in, avm1::Value self, const avm1::Value& text, const char* reader);

// addRequestHeader of LoadVars and XML (LoadVars.cpp).
avm1::Value AddRequestHeader(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);

}  // namespace swfplayer::script
