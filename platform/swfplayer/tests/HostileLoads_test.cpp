// Hostile movies that load themselves into levels: each copy asks again for every level it
// names, so that the loads asked for grow fourfold a tick while the levels stay four. A level
// asked for twice before it loads is loaded once, from the last request, and what a replaced
// movie asked for goes with it: each level is loaded, traced and replaced once a tick, as
// Flash Player does, in bounded memory and time.

#include <gtest/gtest.h>

#include "platform/swfplayer/tests/HostileMovie.h"

namespace {

using hostile::kMargin;
using hostile::kSeconds;
using hostile::Row;
using hostile::ScriptMovie;

constexpr int kTicks = 12;
constexpr int kFirstLevel = 5;

// How a movie asks for a movie in level i: its version and the call.
struct Way {
    const char* name;
    int version;
    const char* before;  // once, before the loads
    const char* load;    // with i the level and "storm.swf" the movie
};
const Way kWays[] = {
    {"loadMovieNum", 5, "", "loadMovieNum('storm.swf', i);"},
    {"loadMovie", 5, "", "loadMovie('storm.swf', '_level' + i);"},
    {"MovieClipLoader", 8, "var l = new MovieClipLoader();", "l.loadClip('storm.swf', i);"},
};

// A movie that traces where it plays, then asks for itself in levels 5 to 5 + levels - 1.
std::vector<std::uint8_t> Storm(const Way& way, int levels) {
    return ScriptMovie(std::string(way.before) + "trace(this); for (var i = " + std::to_string(kFirstLevel) +
                           "; i < " + std::to_string(kFirstLevel + levels) + "; ++i) " + way.load,
                       way.version);
}

// Level 0 on the first tick, then each level once a tick.
std::vector<std::string> EachLevelOnceATick(int levels) {
    std::vector<std::string> lines = {"0: _level0"};
    for (int tick = 0; tick < kTicks; ++tick)
        for (int level = kFirstLevel; level < kFirstLevel + levels; ++level)
            lines.push_back(std::to_string(tick) + ": _level" + std::to_string(level));
    return lines;
}

std::vector<Row> StormRows() {
    std::vector<Row> rows;
    for (const Way& way : kWays)
        for (int levels : {1, 2, 4}) {
            const std::vector<std::uint8_t> movie = Storm(way, levels);
            rows.push_back(
                {std::string(way.name) + "_into_" + std::to_string(levels) + "_levels",
                 [movie] { return movie; }, "", false, kMargin, kSeconds,
                 [movie] {
                     hostile::Setup setup;
                     setup.ticks = kTicks;
                     setup.files = {{"storm.swf", movie}};
                     return setup;
                 },
                 [levels](const hostile::Run& run) { EXPECT_EQ(run.traced, EachLevelOnceATick(levels)); }});
        }
    // As an outside movie asked: each copy into a clip of its own for each level too (a copy in
    // a clip asks for the levels as its level's movie, and goes with it).
    const std::vector<std::uint8_t> clips = ScriptMovie(
        "trace(this); for (var i = 5; i < 9; ++i) {\n"
        "  loadMovie('storm.swf', '_level' + i); this.createEmptyMovieClip('c' + i, "
        "i).loadMovie('storm.swf'); }");
    rows.push_back({"loadMovie_into_4_levels_and_clips", [clips] { return clips; }, "", false, kMargin,
                    kSeconds,
                    [clips] {
                        hostile::Setup setup;
                        setup.ticks = kTicks;
                        setup.files = {{"storm.swf", clips}};
                        return setup;
                    },
                    [](const hostile::Run& run) {
                        std::vector<std::string> levels;
                        for (const std::string& line : run.traced)
                            if (line.find('.') == std::string::npos) levels.push_back(line);
                        EXPECT_EQ(levels, EachLevelOnceATick(4));
                        EXPECT_LE(run.traced.size(), 4u * 4 * kTicks);
                    }});
    return rows;
}

}  // namespace

class HostileLoads : public HostileMovies {};

TEST_P(HostileLoads, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, HostileLoads, ::testing::ValuesIn(StormRows()), hostile::RowName);
