// Hostile movies of text whose few bytes place far more than they hold. A static text of
// thousands of records of 255 glyphs, each a font's largest outline, is drawn glyph by glyph
// from the font's outlines where they stand, never copied into one path: past what the player
// draws it is left out with a line in the log, and hit tests on it are paid from the tick's
// budget. A field of a hundred thousand characters of such a glyph is laid out within the
// memory the process may hold past the movie's start (Player::MemoryBackstop): past it the
// movie is stopped with the budget's message. None ends by a signal, even where the process
// may map little more than the budgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/swfplayer/tests/HostileMovie.h"
#include "platform/swfplayer/tests/TagWriter.h"
#include "tools/asc/Compiler.h"

namespace {

using hostile::kMargin;
using hostile::kMB;
using hostile::kSeconds;
using hostile::Row;
using tagwriter::Bits;
using tagwriter::Tags;

// A glyph of edges straight edges zigzagging across the em square (DefineFont3's 20,480
// units), rise units up and down: every edge crosses the rows it spans.
void Zigzag(Bits& b, int edges, int rise) {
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
        b.Put(13, 4);    // of 15-bit deltas
        b.Put(1, 1);     // both of them
        b.Put(100, 15);
        b.Put(i % 2 ? rise : -rise, 15);
    }
    b.Put(0, 6);  // the end
    b.Align();
}

// DefineFont3 id of glyphs zigzags of edges edges (codes from 'A'), with a layout table whose
// advances are all 0 when layout is set (each line's glyphs then stand on one another).
std::vector<std::uint8_t> Font3(int id, int glyphs, int edges, bool layout) {
    Bits glyph;
    Zigzag(glyph, edges, 10000);
    Bits b;
    b.U16(id);
    b.U8(0x0C | (layout ? 0x80 : 0));  // wide offsets and codes
    b.U8(0);
    b.U8(1);
    b.U8('f');
    b.U16(glyphs);
    const std::size_t table = 4 * (std::size_t(glyphs) + 1);
    for (int g = 0; g <= glyphs; ++g)
        b.U32(static_cast<std::uint32_t>(table + std::size_t(g) * glyph.bytes.size()));
    for (int g = 0; g < glyphs; ++g) b.bytes.insert(b.bytes.end(), glyph.bytes.begin(), glyph.bytes.end());
    for (int g = 0; g < glyphs; ++g) b.U16('A' + g);
    if (layout) {
        b.U16(16384);  // ascent
        b.U16(4096);   // descent
        b.U16(0);      // leading
        for (int g = 0; g < glyphs; ++g) b.U16(0);
        for (int g = 0; g < glyphs; ++g) b.Rect(0);
        b.U16(0);  // no kerning
    }
    return std::move(b.bytes);
}

// DefineText2 id of records records of 255 glyphs of font (its glyph indices cycling through
// glyphs), height twips high, 10 twips apart.
std::vector<std::uint8_t> Text2(int id, int font, int glyphs, int records, int height) {
    Bits b;
    b.U16(id);
    b.Rect(2000);
    b.U8(0);  // the identity matrix
    b.U8(8);  // glyph bits
    b.U8(8);  // advance bits
    for (int r = 0; r < records; ++r) {
        if (r == 0) {
            b.U8(0x8F);  // font, colour, x and y
            b.U16(font);
            for (int c : {0, 0, 0, 255}) b.U8(c);
            b.U16(0);
            b.U16(height);
            b.U16(height);
        } else {
            b.U8(0x80);  // glyphs only
        }
        b.U8(255);
        for (int g = 0; g < 255; ++g) {
            b.Put(g % glyphs, 8);
            b.Put(10, 8);
        }
        b.Align();
    }
    b.U8(0);
    return std::move(b.bytes);
}

// PlaceObject2 of character id at depth 1.
std::vector<std::uint8_t> Place(int id) {
    return {0x02, 1, 0, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
}

std::vector<std::uint8_t> Actions(const std::string& source) {
    asc::Options options;
    options.version = 8;
    return asc::CompileActions(source, options);
}

// A DefineFont3 of 200 glyphs of edges edges and a DefineText2 of records records of them,
// placed; the frame's script, when given, runs each tick.
std::vector<std::uint8_t> StaticTextMovie(int records, int edges, int height,
                                          const std::string& eachTick = "") {
    Tags tags;
    tags.Add(75, Font3(1, 200, edges, false));
    tags.Add(33, Text2(2, 1, 200, records, height));
    tags.Add(26, Place(2));
    if (!eachTick.empty()) tags.Add(12, Actions("this.onEnterFrame = function () { " + eachTick + " };"));
    return tags.Compressed();
}

// A field of characters characters in a DefineFont3 glyph of edges edges, all of whose glyphs
// stand at its left edge.
std::vector<std::uint8_t> FieldMovie(int characters, int edges) {
    Tags tags;
    tags.Add(75, Font3(1, 1, edges, true));
    Bits b;
    b.U16(2);
    b.Rect(2000);
    b.U8(0x80 | 0x08 | 0x01);  // text, read-only, font
    b.U8(0x01);                // its outlines
    b.U16(1);
    b.U16(400);
    b.U8(0);  // no variable
    b.bytes.insert(b.bytes.end(), std::size_t(characters), 'A');
    b.U8(0);
    tags.Add(37, b.bytes);
    tags.Add(26, Place(2));
    return tags.Compressed();
}

// Four ticks under the narrowed limits, the process's mapping capped bytes past where it stands.
hostile::Setup FewTicksCapped(std::size_t bytes) {
    hostile::Setup setup;
    setup.ticks = 4;
    setup.addressSpace = bytes;
    return setup;
}

// What the process may grow by while a movie plays under the narrowed limits
// (Player::MemoryBackstop), with what the harness holds beside it.
std::size_t Backstop() {
    swfplayer::Player player;
    player.SetLimits(hostile::NarrowLimits());
    return player.MemoryBackstop() + 32 * kMB;
}

constexpr const char* kNotDrawn = "a static text of";

std::vector<Row> TextRows() {
    std::vector<Row> rows;
    // 2,000 and 300 records of the largest glyphs (some 10^8 and 1.5 x 10^7 path elements):
    // not drawn, said once, the process mapping 256 MB more at most.
    for (const int records : {2000, 300})
        rows.push_back({"static_text_of_" + std::to_string(records) + "_records_of_large_glyphs",
                        [records] { return StaticTextMovie(records, 200, 400); }, kNotDrawn, false, kMargin,
                        kSeconds, [] { return FewTicksCapped(256 * kMB); },
                        [](const hostile::Run& run) {
                            EXPECT_EQ(std::count_if(run.log.begin(), run.log.end(),
                                                    [](const std::string& line) {
                                                        return line.find(kNotDrawn) != std::string::npos;
                                                    }),
                                      1);
                        }});
    // Hit tests on a text of half a million glyphs of one edge, within what the player draws: each
    // glyph looked at is paid for, so a loop of them costs what a plain loop spending the
    // tick's budget does (narrowed to a fiftieth, as the work rows narrow it).
    Row hits{"static_text_of_half_a_million_glyphs_hit_tested",
             [] { return StaticTextMovie(2000, 1, 400, "for (;;) _root.hitTest(50, 50, true);"); },
             "the script ran too long",
             false,
             kMargin,
             kSeconds,
             [] {
                 hostile::Setup setup;
                 setup.ticks = 10;
                 setup.limits.scripts.actions = 2'000'000;
                 setup.measuredFrom = 1;  // the first lays the glyphs' outlines out
                 return setup;
             }};
    hits.tickRatio = 2.5;
    rows.push_back(hits);
    // A field of 100,000 characters of a glyph of 10,000 edges (10^9 path elements) laid out
    // when drawn: its layout is charged once made, and before that the process's memory stops
    // it. No signal where the process may map 384 MB more.
    rows.push_back({"field_of_100000_glyphs_of_10000_edges", [] { return FieldMovie(100000, 10000); },
                    "the movie holds too much memory; the movie was stopped", true, Backstop(), kSeconds,
                    [] { return FewTicksCapped(384 * kMB); }});
    return rows;
}

}  // namespace

class HostileText : public HostileMovies {};

TEST_P(HostileText, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Text, HostileText, ::testing::ValuesIn(TextRows()), hostile::RowName);
