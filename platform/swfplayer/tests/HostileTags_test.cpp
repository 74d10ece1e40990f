// Hostile movies whose tags make much more than their bytes: a small compressed file of
// shapes, morph shapes, glyphs, text records or frame commands that would expand to
// gigabytes. What the tag reader makes is charged to the movie's memory budget as it is
// read: such a movie is refused at its load with the budget's message, and one loaded into a
// level or a clip stops the movie that asked for it. The reader looks between tags (and runs
// of a shape's records), and the inflating of a compressed body between its blocks, whether
// it is to end. A morph shape drawn at many ratios keeps the shapes made of it within the
// budget.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/movie/Bitmap.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/movie/Movie.h"
#include "platform/swfplayer/tests/HostileMovie.h"
#include "platform/swfplayer/tests/TagWriter.h"
#include "platform/swfplayer/tests/TestMovies.h"

namespace {

using hostile::kMargin;
using hostile::kMB;
using hostile::kSeconds;
using hostile::Row;
using hostile::ScriptMovie;

constexpr const char* kTooMuch = "the movie holds too much memory";

using tagwriter::Bits;
using tagwriter::Tags;

// Shape records of one fill (style 1 on the right): a move to the origin, then edges straight
// edges zigzagging to the right, then the end.
void Outline(Bits& b, int edges) {
    b.Align();
    b.Put(1, 4);         // fill bits
    b.Put(0, 4);         // line bits
    b.Put(0b000101, 6);  // a style change: fill 1, move
    b.Put(1, 5);
    b.Put(0, 1);
    b.Put(0, 1);
    b.Put(1, 1);
    for (int i = 0; i < edges; ++i) {
        b.Put(0b11, 2);  // a straight edge
        b.Put(4, 4);     // of 6-bit deltas
        b.Put(1, 1);     // both of them
        b.Put(20, 6);
        b.Put(i % 2 ? 20 : -20, 6);
    }
    b.Put(0, 6);  // the end
    b.Align();
}

std::vector<std::uint8_t> DefineShape(int id, int edges) {
    Bits b;
    b.U16(id);
    b.Rect(2000);
    b.U8(1);  // one solid fill
    b.U8(0);
    for (int c : {255, 0, 0}) b.U8(c);
    b.U8(0);  // no lines
    Outline(b, edges);
    return std::move(b.bytes);
}

// shapes DefineShape tags of edges edges each, none placed.
std::vector<std::uint8_t> ShapesMovie(int shapes, int edges) {
    Tags tags;
    std::vector<std::uint8_t> shape = DefineShape(0, edges);
    for (int id = 1; id <= shapes; ++id) {
        shape[0] = static_cast<std::uint8_t>(id);
        shape[1] = static_cast<std::uint8_t>(id >> 8);
        tags.Add(2, shape);
    }
    return tags.Compressed();
}

// A DefineMorphShape tag's body: one fill between outlines of edges edges.
std::vector<std::uint8_t> MorphBody(int id, int edges) {
    Bits outline;
    Outline(outline, edges);
    Bits b;
    b.U16(id);
    b.Rect(2000);
    b.Rect(2000);
    // The offset of the end edges: past the styles and the start edges.
    b.U32(static_cast<std::uint32_t>(1 + 9 + 1 + outline.bytes.size()));
    b.U8(1);  // one solid fill, red to blue
    b.U8(0);
    for (int c : {255, 0, 0, 255, 0, 0, 255, 255}) b.U8(c);
    b.U8(0);  // no lines
    for (int twice = 0; twice < 2; ++twice)
        b.bytes.insert(b.bytes.end(), outline.bytes.begin(), outline.bytes.end());
    return std::move(b.bytes);
}

// morphs DefineMorphShape tags of one fill between outlines of edges edges.
std::vector<std::uint8_t> MorphsMovie(int morphs, int edges) {
    Tags tags;
    const std::vector<std::uint8_t> body = MorphBody(0, edges);
    for (int id = 1; id <= morphs; ++id) {
        std::vector<std::uint8_t> morph = body;
        morph[0] = static_cast<std::uint8_t>(id);
        morph[1] = static_cast<std::uint8_t>(id >> 8);
        tags.Add(46, morph);
    }
    return tags.Compressed();
}

// fonts DefineFont2 tags of glyphs glyphs of edges edges each.
std::vector<std::uint8_t> FontsMovie(int fonts, int glyphs, int edges) {
    Bits glyph;
    Outline(glyph, edges);
    Tags tags;
    for (int id = 1; id <= fonts; ++id) {
        Bits b;
        b.U16(id);
        b.U8(0x08);  // wide offsets
        b.U8(0);
        b.U8(1);
        b.U8('f');
        b.U16(glyphs);
        const std::size_t table = 4 * (std::size_t(glyphs) + 1);
        for (int g = 0; g <= glyphs; ++g)
            b.U32(static_cast<std::uint32_t>(table + std::size_t(g) * glyph.bytes.size()));
        for (int g = 0; g < glyphs; ++g)
            b.bytes.insert(b.bytes.end(), glyph.bytes.begin(), glyph.bytes.end());
        for (int g = 0; g < glyphs; ++g) b.U8(g % 256);  // codes
        tags.Add(48, b.bytes);
    }
    return tags.Compressed();
}

// texts DefineText tags of records records of 255 glyphs each (one bit a glyph index and an
// advance).
std::vector<std::uint8_t> TextsMovie(int texts, int records) {
    Tags tags;
    for (int id = 1; id <= texts; ++id) {
        Bits b;
        b.U16(id);
        b.Rect(2000);
        b.U8(0);  // the identity matrix
        b.U8(1);
        b.U8(1);
        for (int r = 0; r < records; ++r) {
            b.U8(0x80);  // a record of glyphs only
            b.U8(255);
            for (int g = 0; g < 255; ++g) b.Put(0b10, 2);
            b.Align();
        }
        b.U8(0);
        tags.Add(11, b.bytes);
    }
    return tags.Compressed();
}

// sprites DefineSprite tags, each of one frame of commands RemoveObject2 tags (and as many
// on the root's frame when sprites is 0).
std::vector<std::uint8_t> CommandsMovie(int sprites, int commands) {
    const std::vector<std::uint8_t> remove = {0x02, 0x07, 1, 0};  // RemoveObject2 of depth 1
    std::vector<std::uint8_t> frame;
    for (int c = 0; c < commands; ++c) frame.insert(frame.end(), remove.begin(), remove.end());
    Tags tags;
    if (sprites == 0) {
        for (int c = 0; c < commands; ++c) tags.Add(28, {1, 0});
        return tags.Compressed();
    }
    for (int id = 1; id <= sprites; ++id) {
        std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                          1, 0};
        body.insert(body.end(), frame.begin(), frame.end());
        for (int b : {0x40, 0x00, 0x00, 0x00})
            body.push_back(static_cast<std::uint8_t>(b));  // ShowFrame, End
        tags.Add(39, body);
    }
    return tags.Compressed();
}

// A morph shape of edges edges shown at a new ratio in each of frames frames.
std::vector<std::uint8_t> MorphRatiosMovie(int edges, int frames) {
    Tags tags;
    for (int frame = 0; frame < frames; ++frame) {
        // PlaceObject2: the morph placed (then moved) at depth 1, at the frame's ratio.
        const int ratio = frame * 65535 / std::max(frames - 1, 1);
        std::vector<std::uint8_t> place = {std::uint8_t(frame == 0 ? 0x12 : 0x11), 1, 0};
        if (frame == 0) place.insert(place.end(), {1, 0});
        place.insert(place.end(), {std::uint8_t(ratio), std::uint8_t(ratio >> 8)});
        if (frame == 0) tags.Add(46, MorphBody(1, edges));
        tags.Add(26, place);
        if (frame + 1 < frames) tags.Add(1, {});
    }
    return tags.Compressed();
}

// 6,500 shapes of 4,000 straight edges each: some 60 MB uncompressed, in a small file.
std::vector<std::uint8_t> ManyEdges() {
    return ShapesMovie(6500, 4000);
}
// 65,000 small shapes of four edges each.
std::vector<std::uint8_t> SmallShapes() {
    return ShapesMovie(65000, 4);
}

struct Expanding {
    const char* name;
    std::vector<std::uint8_t> (*movie)();
    std::size_t memory = kMargin;
};
// Each makes far more than the narrowed budget from a few MB uncompressed, well under the
// player's cap on a movie's length; the first, of some 60 MB, is inflated beside its file as
// any compressed movie is.
const Expanding kExpanding[] = {
    {"shapes_of_many_edges", ManyEdges, kMargin + 64 * kMB},
    {"morph_shapes", [] { return MorphsMovie(400, 10000); }},
    {"font_glyphs", [] { return FontsMovie(20, 5000, 60); }},
    {"text_records", [] { return TextsMovie(200, 1000); }},
    {"frame_commands", [] { return CommandsMovie(0, 2'000'000); }},
    {"sprite_timelines", [] { return CommandsMovie(200, 10000); }},
};

// How a movie asks for another: into a level, into a clip.
struct Asking {
    const char* name;
    const char* load;
};
const Asking kAskings[] = {
    {"into_a_level", "loadMovieNum('tags.swf', 1);"},
    {"into_a_clip", "this.createEmptyMovieClip('c', 1).loadMovie('tags.swf');"},
};

std::vector<Row> ExpandingRows() {
    std::vector<Row> rows;
    for (const Expanding& kind : kExpanding)
        for (const Asking& way : kAskings) {
            const std::string source = way.load;
            auto make = kind.movie;
            rows.push_back({std::string(kind.name) + "_" + way.name, [source] { return ScriptMovie(source); },
                            kTooMuch, true, kind.memory, kSeconds,
                            [make] {
                                hostile::Setup setup;
                                setup.ticks = 4;
                                setup.files = {{"tags.swf", make()}};
                                return setup;
                            }});
        }
    return rows;
}

// The small shapes loaded into level 1 every tick, within a budget that holds them once: the
// level is replaced every tick the budget pays for, within the budget, and a tick costs no
// more than a plain loop that spends the budget.
std::vector<Row> EveryTickRows() {
    Row levels{"small_shapes_into_levels_1_to_16_every_tick",
               [] {
                   return ScriptMovie(
                       "this.onEnterFrame = function () { for (var i = 1; i <= 16; ++i) "
                       "loadMovieNum('tags.swf', i); };");
               },
               kTooMuch,
               true,
               kMargin,
               kSeconds,
               [] {
                   hostile::Setup setup;
                   setup.ticks = 8;
                   setup.files = {{"tags.swf", SmallShapes()}};
                   return setup;
               }};
    Row one{"small_shapes_into_level_1_every_tick",
            [] { return ScriptMovie("this.onEnterFrame = function () { loadMovieNum('tags.swf', 1); };"); },
            "",
            false,
            kMargin + 64 * kMB,
            kSeconds,
            [] {
                hostile::Setup setup;
                setup.ticks = 40;
                setup.limits.memory = 128 * kMB;
                setup.limits.scripts.actions = 1'000'000;
                setup.files = {{"tags.swf", SmallShapes()}};
                return setup;
            },
            [](const hostile::Run& run) { EXPECT_GT(run.budgetPeak, 64 * kMB) << "the level never loaded"; }};
    one.tickRatio = 2;
    return {levels, one};
}

// A morph shape of 30,000 edges shown at a new ratio every tick: the shapes drawn at its
// ratios are kept while the budget holds them (64 of them would pass it), those drawn longest
// ago giving way.
std::vector<Row> MorphRows() {
    return {{"morph_shape_drawn_at_64_ratios", [] { return MorphRatiosMovie(30000, 64); }, "", false, kMargin,
             kSeconds,
             [] {
                 hostile::Setup setup;
                 setup.ticks = 64;
                 return setup;
             },
             [](const hostile::Run& run) { EXPECT_EQ(run.framesEntered, 64); }}};
}

}  // namespace

class HostileTags : public HostileMovies {};

TEST_P(HostileTags, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Expanding, HostileTags, ::testing::ValuesIn(ExpandingRows()), hostile::RowName);
INSTANTIATE_TEST_SUITE_P(EveryTick, HostileTags, ::testing::ValuesIn(EveryTickRows()), hostile::RowName);
INSTANTIATE_TEST_SUITE_P(Morph, HostileTags, ::testing::ValuesIn(MorphRows()), hostile::RowName);

// Level 0 itself: refused at its load with the budget's message, the player left empty.
TEST(HostileTagsAtLoad, AMoviePastItsBudgetIsRefused) {
    swfplayer::Player player;
    player.SetLimits(hostile::NarrowLimits());
    try {
        player.LoadBytes(ManyEdges());
        FAIL() << "loaded";
    } catch (const swfplayer::MovieError& e) {
        EXPECT_NE(std::string(e.what()).find(kTooMuch), std::string::npos) << e.what();
    }
    EXPECT_FALSE(player.Loaded());
}

namespace {

struct Ended {
    platform::WorkEnd why;
};
void EndReading(void*, platform::WorkEnd why) {
    throw Ended{why};
}

// Loads the movie under a scope of the test's own: how it ended (none: read whole), and
// the most the budget held meanwhile.
struct Reading {
    std::optional<platform::WorkEnd> ended;
    std::size_t peak = 0;
    std::size_t left = 0;  // what the budget still held after
};
Reading Read(const std::vector<std::uint8_t>& movie, const platform::WorkWatch& watch) {
    auto budget = std::make_shared<swfplayer::MemoryBudget>();
    Reading reading;
    {
        platform::CheckpointScope scope(watch, EndReading, nullptr);
        try {
            swfplayer::Movie::Load(movie, {}, budget);
        } catch (const Ended& e) {
            reading.ended = e.why;
        }
    }
    reading.peak = budget->Peak();
    reading.left = budget->Used();
    return reading;
}

}  // namespace

// With the program's stop flag set, the reader ends after the tag it reads, and what it made
// is let go.
TEST(TagReader, EndsBetweenTagsOnTheStopFlag) {
    const std::vector<std::uint8_t> movie = ShapesMovie(1000, 100);
    std::atomic<bool> stop{false};
    platform::WorkWatch watch;
    watch.SetStopFlag(&stop);
    const Reading whole = Read(movie, watch);
    EXPECT_FALSE(whole.ended);
    stop = true;
    const Reading stopped = Read(movie, watch);
    ASSERT_TRUE(stopped.ended);
    EXPECT_EQ(*stopped.ended, platform::WorkEnd::Stopping);
    const std::size_t bytes = whole.peak - swfplayer::Movie::Load(movie)->MadeBytes();
    EXPECT_LT(stopped.peak, bytes + 2 * (whole.peak - bytes) / 1000) << "more than a shape was read";
    EXPECT_EQ(stopped.left, 0u);
}

// Past the processor time it was allowed, the reader ends inside a long shape, between runs
// of its records.
TEST(TagReader, EndsInsideALongShapeOverTime) {
    const std::vector<std::uint8_t> movie = ShapesMovie(1, 500000);
    const Reading whole = Read(movie, platform::WorkWatch());
    EXPECT_FALSE(whole.ended);
    platform::WorkWatch watch;
    watch.Allow(1);
    const Reading late = Read(movie, watch);
    ASSERT_TRUE(late.ended);
    EXPECT_EQ(*late.ended, platform::WorkEnd::OverTime);
    EXPECT_LT(late.peak, whole.peak / 2);
    EXPECT_EQ(late.left, 0u);
}

// A compressed body is inflated in blocks, and between them the inflating looks whether it is
// to end: on the program's stop flag, and past the processor time it was allowed.
TEST(Inflate, EndsBetweenBlocks) {
    const std::vector<std::uint8_t> body(32u << 20, 0);
    uLongf size = compressBound(uLong(body.size()));
    std::vector<std::uint8_t> packed(size);
    ASSERT_EQ(compress(packed.data(), &size, body.data(), uLong(body.size())), Z_OK);
    packed.resize(size);
    std::atomic<bool> stop{true};
    platform::WorkWatch stopping, late;
    stopping.SetStopFlag(&stop);
    late.Allow(1);
    const struct {
        const platform::WorkWatch& watch;
        platform::WorkEnd why;
    } cases[] = {{stopping, platform::WorkEnd::Stopping}, {late, platform::WorkEnd::OverTime}};
    for (const auto& c : cases) {
        platform::CheckpointScope scope(c.watch, EndReading, nullptr);
        try {
            swfplayer::Inflate(packed, body.size());
            ADD_FAILURE() << "inflated whole";
        } catch (const Ended& e) {
            EXPECT_EQ(e.why, c.why);
        }
    }
    // Unwatched, the whole body comes out.
    EXPECT_EQ(swfplayer::Inflate(packed, body.size()), body);
}
