// Hostile movies that load themselves into levels: each copy asks again for every level it
// names, so that the loads asked for grow fourfold a tick while the levels stay four. A level
// asked for twice before it loads is loaded once, from the last request, and what a replaced
// movie asked for goes with it: each level is loaded, traced and replaced once a tick, as
// Flash Player does, in bounded memory and time.

#include <gtest/gtest.h>

#include "platform/swfplayer/tests/HostileMovie.h"
#include "platform/swfplayer/tests/TagWriter.h"

namespace {

using hostile::kMargin;
using hostile::kMB;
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

// Scripts' actions narrowed to a fiftieth, as the work rows narrow them.
hostile::Setup StormBudget() {
    hostile::Setup setup;
    setup.ticks = kTicks;
    setup.limits.scripts.actions = 2'000'000;
    return setup;
}

// A copy of some 4 MB that asks for itself in levels 5 to 8: its script's movie with a tag no
// player knows, of 4 MB, before its end.
std::vector<std::uint8_t> HeavyStorm() {
    std::vector<std::uint8_t> movie =
        ScriptMovie("trace(this); for (var i = 5; i < 9; ++i) loadMovieNum('storm.swf', i);");
    EXPECT_EQ(movie[0], 'F') << "an uncompressed movie";
    const std::uint32_t length = 4u << 20;
    std::vector<std::uint8_t> tag = {0x7F, 0xC2};  // code 777, the long form
    for (int shift = 0; shift < 32; shift += 8) tag.push_back(static_cast<std::uint8_t>(length >> shift));
    tag.resize(tag.size() + length, 0x55);
    movie.insert(movie.end() - 2, tag.begin(), tag.end());  // before the end tag
    const auto size = static_cast<std::uint32_t>(movie.size());
    for (int i = 0; i < 4; ++i) movie[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return movie;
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
    // Heavy copies (some 4 MB each) under a narrowed budget: a tick loads what it pays for, the
    // rest wait (those a replaced copy asked for go with it). The run's time is bounded as the
    // other rows' are: a ratio to a plain loop's processor time says nothing here, as copying a
    // load's bytes slows several times over on a busy machine where the loop does not.
    rows.push_back({"heavy_copies_into_4_levels_paid_from_the_budget", HeavyStorm, "", false, kMargin,
                    kSeconds,
                    [] {
                        hostile::Setup setup = StormBudget();
                        setup.files = {{"storm.swf", HeavyStorm()}};
                        return setup;
                    },
                    [](const hostile::Run& run) {
                        // Fewer copies run than asked for (a copy whose load spent the tick's budget
                        // runs no script), yet they go on.
                        EXPECT_LT(run.traced.size(), EachLevelOnceATick(4).size());
                        EXPECT_GE(run.traced.size(), std::size_t(kTicks / 2));
                    }});
    return rows;
}

// Movies whose few compressed bytes make much: 2,000,000 frames (the player keeps the first
// 16,000), one frame of 2,000,000 commands, a body of one tag no player knows.
std::vector<std::uint8_t> FramesMovie() {
    tagwriter::Tags tags;
    for (int f = 1; f < 2'000'000; ++f) tags.Add(1, {});
    return tags.Compressed();
}
std::vector<std::uint8_t> CommandsMovie() {
    tagwriter::Tags tags;
    for (int c = 0; c < 2'000'000; ++c) tags.Add(28, {1, 0});  // RemoveObject2 of depth 1
    return tags.Compressed();
}
std::vector<std::uint8_t> BodyMovie(std::size_t bytes) {
    tagwriter::Tags tags;
    tags.Add(777, std::vector<std::uint8_t>(bytes, 0));
    return tags.Compressed();
}

// Large loads asked for at once on the first tick, into count levels from 1 or count clips: a
// tick completes the loads its budget pays for (each charged by its length and what it made),
// the rest wait for the ticks after; a compressed body is charged at its declared length before
// it is inflated, into that room alone, so one that does not fit is refused unread; and once
// the movie's memory is spent nothing more loads. The scripts' budget is the player's own: a
// load is one piece of work no tick splits, and where fresh memory is dear (a virtual machine's
// page faults) inflating 250 MB takes longer than a tick of a fifth of the budget.
struct Large {
    const char* name;
    std::vector<std::uint8_t> (*movie)();
    int count;
    bool clips;
    std::size_t memory;  // the movie's budget
    const char* line;    // and whether it is stopped by it
    bool halted;
};
const Large kLarge[] = {
    {"frames_2000000_into_16_levels", FramesMovie, 16, false, 128 * kMB, "", false},
    {"frame_commands_2000000_into_16_levels", CommandsMovie, 16, false, 128 * kMB,
     "the movie holds too much memory", true},
    {"body_of_60_MB_into_16_clips", [] { return BodyMovie(60 * kMB); }, 16, true, 256 * kMB,
     "movies and pictures loaded into clips hold too much", false},
    {"body_of_250_MB_into_levels_1_to_8", [] { return BodyMovie(250 * kMB); }, 8, false, 300 * kMB,
     "the movie holds too much memory", true},
};

std::vector<Row> LargeRows() {
    std::vector<Row> rows;
    for (const Large& large : kLarge) {
        const std::string load = large.clips ? "this.createEmptyMovieClip('c' + i, i).loadMovie('large.swf');"
                                             : "loadMovieNum('large.swf', i);";
        const std::vector<std::uint8_t> asking =
            ScriptMovie("var t = 0; this.onEnterFrame = function () { if (t++ == 0) for (var i = 1; i <= " +
                        std::to_string(large.count) + "; ++i) " + load + " };");
        auto make = large.movie;
        const std::size_t memory = large.memory;
        Row row{large.name,
                [asking] { return asking; },
                large.line,
                large.halted,
                memory + kMargin,
                kSeconds,
                [make, memory] {
                    hostile::Setup setup;
                    setup.ticks = 6;
                    setup.limits.memory = memory;
                    setup.files = {{"large.swf", make()}};
                    return setup;
                }};
        row.tickRatio = 2.5;
        row.boundLongestTick = true;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

class HostileLoads : public HostileMovies {};

TEST_P(HostileLoads, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, HostileLoads, ::testing::ValuesIn(StormRows()), hostile::RowName);

INSTANTIATE_TEST_SUITE_P(Large, HostileLoads, ::testing::ValuesIn(LargeRows()), hostile::RowName);
