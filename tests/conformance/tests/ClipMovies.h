#pragma once
// Movies of several frames for script tables: sprites with frame scripts, exported names
// and init actions, placements with clip events, written by our SWF writer. A row built
// with ClipRow plays its root frames and then one more that stops and traces the table's
// end line, in our player (up to kTicks ticks) and in Ruffle.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/conformance/tests/ScriptTable.h"

namespace clipmovies {

// A placement on a frame: the character (a sprite's id), its depth on the timeline (1 and
// up, as tags write them), a name (none when empty) and clip events (flag, script). With
// move, it changes what the depth holds: a move, with an id one that names a character too.
struct Place {
    std::uint16_t id = 0;
    int depth = 1;
    std::string name = {};
    std::vector<std::pair<std::uint32_t, std::string>> events = {};
    bool move = false;
};

// A frame: what it places and removes (by depth), its script (none when empty), its label.
struct Frame {
    std::vector<Place> places = {};
    std::vector<int> removes = {};
    std::string script = {};
    std::string label = {};
};

// Clip event flags as the writer takes them (the first flag byte in the top bits).
enum Event : std::uint32_t {
    kLoad = 0x01000000,
    kEnterFrame = 0x02000000,
    kUnload = 0x04000000,
    kData = 0x00010000,
    kInitialize = 0x00020000,
    kConstruct = 0x00000400,
};

class Builder {
  public:
    explicit Builder(int version);
    ~Builder();
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // A sprite of these frames; exported under exportName when given, with init actions
    // when init is not empty (written right after the sprite, as authoring tools do).
    std::uint16_t Sprite(const std::vector<Frame>& frames, const std::string& exportName = {},
                         const std::string& init = {});
    // A shape: a 20 x 20 pixel square.
    std::uint16_t Shape();
    // Static text of these lines (see testmovies::StaticText).
    std::uint16_t StaticText(const std::vector<std::wstring>& lines);
    // A button showing a shape (or the character show) in every state, with actions on
    // conditions (FButtonCondAction's event, key code, script).
    struct Condition {
        int event = 0;
        int key = 0;
        std::string script;
    };
    std::uint16_t Button(const std::vector<Condition>& conditions = {}, std::uint16_t show = 0);
    // A root frame.
    void Root(const Frame& frame);
    // The movie: the root frames, then the end frame.
    std::vector<std::uint8_t> Bytes();

  private:
    struct Impl;
    Impl* impl_;
};

using Build = std::function<void(Builder&)>;
// A table row whose movie the build function makes.
scripttable::Row ClipRow(std::string name, int version, Build build, std::vector<std::string> expected,
                         std::string note = {});
// A row of one frame that loads files (movies, pictures) and ends itself: its script calls
// done() once what it waits for has come, which takes Ruffle a varying number of frames.
scripttable::Row LoadRow(std::string name, int version, std::string source, std::vector<std::string> expected,
                         std::vector<scripttable::File> files, std::string note = {});
// A movie of one frame holding source, to be loaded by a row.
std::vector<std::uint8_t> ChildMovie(const std::string& source, int version = 8);
// Our player over more ticks than a one-frame row needs.
scripttable::OurRun RunLonger(const std::vector<std::uint8_t>& movie, const std::filesystem::path& file = {});
constexpr int kTicks = 60;

}  // namespace clipmovies
