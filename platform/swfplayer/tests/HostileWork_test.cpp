// Hostile movies against the tick's work and the player's waits: pixel methods of BitmapData
// called in loops (and one call of a million octaves), text fields filled and measured line
// by line, walks over lengths and lists a script makes long, names among many children, a
// mask hard to unite, scenes placed and clips copied by the thousand each tick, buttons, long
// strings read as numbers, files that are FIFOs. Each row's ticks end at the scripts' budget
// (narrowed, so that a row takes seconds) or finish early, or the ticks after are dropped
// while the work past it is made up (the run counts them); a method charged less than it
// costs would make the ticks run past the row's bound, a FIFO waited on would hold the run
// until the test gives it a writer.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/HostileMovie.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Button.h"
#include "swf/DisplayList.h"
#include "swf/Placement.h"
#include "swf/TagCodes.h"
#include "tools/asc/Compiler.h"

namespace {

using hostile::kMargin;
using hostile::kMB;
using hostile::kSeconds;
using hostile::Row;
using hostile::ScriptMovie;

// Scripts' actions narrowed to a fiftieth: a tick that spends them all takes a tenth of a
// second or so, however its work is made.
hostile::Setup NarrowWork(int ticks = 60) {
    hostile::Setup setup;
    setup.ticks = ticks;
    setup.limits.scripts.actions = 2'000'000;
    return setup;
}

constexpr const char* kTooLong = "the script ran too long";

// A movie whose every tick calls a BitmapData method (on a and b, side x side pixels, with r
// the whole of them and p the origin; c a blurred clip, d one off the stage holding a clip
// under a pile of filters) until the budget stops it.
std::vector<std::uint8_t> PixelLoop(const std::string& call, int side = 1000) {
    const std::string n = std::to_string(side);
    return ScriptMovie(
        "import flash.display.BitmapData; import flash.geom.Rectangle; import flash.geom.Point;\n"
        "import flash.geom.ColorTransform; import flash.filters.BlurFilter;\n"
        "var a = new BitmapData(" +
        n + ", " + n + ", true, 0x80ff0000); var b = new BitmapData(" + n + ", " + n +
        ", true, 0x4000ff00);\n"
        "var r = new Rectangle(0, 0, " +
        n + ", " + n +
        "); var p = new Point(0, 0);\n"
        "var m = []; for (var i = 0; i < 256; ++i) m.push(i * 65793);\n"
        "var c = this.createEmptyMovieClip('c', 1); c.beginFill(0xff0000); c.lineTo(900, 0); c.lineTo(0, "
        "900);\n"
        "c.endFill(); c.filters = [new BlurFilter(16, 16, 3)];\n"
        "var d = this.createEmptyMovieClip('d', 2); d._x = 5000; var e = d.createEmptyMovieClip('e', 1);\n"
        "e.beginFill(0xff); e.lineTo(300, 0); e.lineTo(0, 300); e.endFill();\n"
        "var F = flash.filters;\n"
        "e.filters = [new F.BlurFilter(8, 8, 3), new F.GlowFilter(0xff0000, 1, 8, 8, 2, 3),\n"
        "  new F.DropShadowFilter(4, 45, 0, 1, 8, 8, 1, 3),\n"
        "  new F.BevelFilter(4, 45, 0xffffff, 1, 0, 1, 8, 8, 1, 3)];\n"
        "this.onEnterFrame = function () { for (;;) " +
        call + "; };");
}

Row PixelRow(const std::string& name, const std::string& call) {
    return {name,     [call] { return PixelLoop(call); }, kTooLong, false, kMargin,
            kSeconds, [] { return NarrowWork(); }};
}

// A style sheet s of 20000 styles, a style b of 20000 members and a field t showing HTML
// with the sheet; each tick calls one of the sheet's walks over them until the budget stops it.
Row StyleSheetRow(const std::string& name, const std::string& call) {
    return {name,
            [call] {
                return ScriptMovie(
                    "var s = new TextField.StyleSheet(); var b = {};\n"
                    "for (var i = 0; i < 20000; ++i) {\n"
                    "  b['m' + i] = i; s.setStyle('s' + i, {color: '#ff0000'}); }\n"
                    "this.createTextField('t', 1, 0, 0, 100, 100); t.html = true; t.styleSheet = s;\n"
                    "this.onEnterFrame = function () { for (;;) " +
                    call + "; };");
            },
            kTooLong,
            false,
            kMargin,
            kSeconds,
            [] { return NarrowWork(2); }};
}

// The player's own limits, for the script's tick and one more.
hostile::Setup PlayersBudget() {
    hostile::Setup setup;
    setup.ticks = 2;
    setup.limits = swfplayer::Player::Limits();
    return setup;
}

// Calls of a method on the largest bitmaps (2,880 x 2,880) under the player's own budget, as
// a tester's movies made them: each call took seconds, some filters minutes, and a tick went
// on for tens of seconds or for good. Each is paid before it runs, so a tick stops at its
// budget (a call it cannot pay is never begun): the two ticks take a few seconds of
// processor time (the wall clock of a loaded machine says little).
constexpr double kLargestProcessorSeconds = 12;
// The movie's own two bitmaps (33 MB each) besides the usual margin.
constexpr std::size_t kLargestMemory = kMargin + 72 * kMB;

void WithinTheLargestBound(const hostile::Run& run) {
    EXPECT_LE(run.processorSeconds, kLargestProcessorSeconds);
}

Row LargestRow(const std::string& name, const std::string& call, std::string line = kTooLong) {
    return {name,           [call] { return PixelLoop(call, 2880); },
            line,           false,
            kLargestMemory, kSeconds,
            PlayersBudget,  WithinTheLargestBound};
}

// A movie drawing 20,000 more pairs of edges each tick in the clip c after begin, from
// (-1e7, ya) to (1e7, yb) and back (n counts the pairs), drawn on a 1280 x 720 picture.
Row CrossingRow(const std::string& name, const std::string& begin, const std::string& ya,
                const std::string& yb) {
    return {
        name,
        [=] {
            return ScriptMovie("var c = this.createEmptyMovieClip('c', 1); " + begin +
                               " var n = 0;\n"
                               "this.onEnterFrame = function () { for (var i = 0; i < 20000; ++i, ++n) {\n"
                               "  c.lineTo(-1e7, " +
                               ya + "); c.lineTo(1e7, " + yb + "); } };");
        },
        "pixels of edges",
        false,
        kMargin,
        kSeconds,
        [] {
            hostile::Setup setup = NarrowWork(10);
            setup.picture = QSize(1280, 720);
            return setup;
        }};
}

swf::FActionList Compiled(const std::string& source, int version = 8) {
    asc::Options options;
    options.version = version;
    swf::FActionList list;
    asc::Compile(source, options, list);
    return list;
}

// A 10 x 10 pixel square.
std::uint16_t Square(swf::FMovie& m, swf::FColor color) {
    return testmovies::Rect(m, 200, 200, color)->id;
}

// A scene of count objects (squares, or clips of a square) spread over the stage, placed in
// one frame and taken away in the next, again and again; with masks, every masks-th object
// of the scene is a mask of all those above it.
std::vector<std::uint8_t> DenseScene(int count, bool clips, int masks = 0) {
    swf::FMovie m(8);
    auto* square = testmovies::Rect(m, 200, 200, swf::FColor(255, 0, 0, 128));
    std::uint16_t id = square->id;
    if (clips) {
        auto clip = std::make_unique<swf::FSprite>();
        clip->PlaceObject(id, 1);
        clip->ShowFrame();
        id = m.AddDefTag(std::move(clip))->id;
    }
    for (int i = 1; i <= count; ++i) {
        const auto depth = static_cast<std::uint16_t>(i);
        if (masks && i % masks == 1)
            m.PlaceClipObject(*square, depth, static_cast<std::uint16_t>(count + 1));
        else
            m.PlaceObject(id, depth, (i * 37) % 3800, (i * 91) % 3800);
    }
    m.ShowFrame();
    for (int i = 1; i <= count; ++i) m.RemoveObject(static_cast<std::uint16_t>(i));
    m.ShowFrame();
    return testmovies::Bytes(m, 200, 200);
}

// A clip of a square placed as "c", with an enterFrame clip event (copies of it have it too),
// and a script in the root's frame.
std::vector<std::uint8_t> ClipWithEvent(const std::string& onEnterFrame, const std::string& root) {
    swf::FMovie m(8);
    auto clip = std::make_unique<swf::FSprite>();
    clip->PlaceObject(Square(m, swf::FColor(0, 0, 255)), 1);
    clip->ShowFrame();
    const std::uint16_t id = m.AddDefTag(std::move(clip))->id;
    constexpr std::uint32_t kEnterFrame = 0x02000000;
    m.PlaceObject(id, 1, 0, 0, "c")->AddClipAction(kEnterFrame, Compiled(onEnterFrame));
    m.DoAction(Compiled(root));
    m.ShowFrame();
    return testmovies::Bytes(m, 200, 200);
}

// A button test (a button, clips holding buttons attached by its frame's script) whose frame
// comes twice: the root plays the two frames over and over, and the script attaches perTick
// more clips above the others each tick.
std::vector<std::uint8_t> ButtonTestShownTwice(int perTick) {
    swf::FMovie m(7);
    auto button = swf::FTagDefineButton2::Create(false);
    button->AddRecordAt(0x07, Square(m, swf::FColor(255, 0, 0)), 1, 0, 0, swf::FAlphaTransform());
    button->AddRecordAt(0x08, Square(m, swf::FColor(0, 0, 255)), 1, 0, 0, swf::FAlphaTransform());
    button->AddCondAction(Compiled("_root.pressed++;", 7), 4, 0);
    const std::uint16_t btn = m.AddButton(std::move(button))->id;
    auto item = std::make_unique<swf::FSprite>();
    item->PlaceObject(btn, 1, "b");
    item->ShowFrame();
    const std::uint16_t itemId = m.AddDefTag(std::move(item))->id;
    m.Add(std::make_unique<testmovies::RawTag>(
        swf::kTagExportAssets,
        std::vector<std::uint8_t>{1, 0, static_cast<std::uint8_t>(itemId),
                                  static_cast<std::uint8_t>(itemId >> 8), 'i', 't', 'e', 'm', 0}));
    for (int shown = 0; shown < 2; ++shown) {
        m.PlaceObject(btn, 1, 1000, 1000, "btn");
        m.DoAction(
            Compiled("var d = this.getNextHighestDepth();\n"
                     "for (var i = 0; i < " +
                         std::to_string(perTick) +
                         "; ++i) {\n"
                         "  var c = this.attachMovie('item', 'i' + (d + i), d + i);\n"
                         "  c._x = (d + i) % 200; c._y = (d * 7 + i) % 200;\n"
                         "  c.b.onRollOver = function () { _root.over++; }; }",
                     7));
        m.ShowFrame();
    }
    return testmovies::Bytes(m, 200, 200);
}

// Two buttons, each showing the other in its states.
std::vector<std::uint8_t> ButtonsHoldingEachOther() {
    swf::FMovie m(8);
    const std::uint16_t square = Square(m, swf::FColor(255, 0, 0));
    const auto first = static_cast<std::uint16_t>(square + 1);  // the ids the buttons get
    auto a = swf::FTagDefineButton2::Create(false);
    a->AddRecordAt(0x0F, square, 1, 0, 0, swf::FAlphaTransform());
    a->AddRecordAt(0x0F, static_cast<std::uint16_t>(first + 1), 2, 0, 0, swf::FAlphaTransform());
    m.AddButton(std::move(a));
    auto b = swf::FTagDefineButton2::Create(false);
    b->AddRecordAt(0x0F, first, 1, 0, 0, swf::FAlphaTransform());
    m.AddButton(std::move(b));
    m.PlaceObject(first, 1, 0, 0);
    m.ShowFrame();
    return testmovies::Bytes(m, 200, 200);
}

// Narrowed work, the mouse moving across the stage before each tick.
hostile::Setup NarrowWorkWithTheMouse() {
    hostile::Setup setup = NarrowWork();
    setup.input = [](swfplayer::Player& player, int tick) {
        player.MouseMove(QPointF(tick * 37 % 200, tick * 13 % 200));
    };
    return setup;
}

// A string of 2^20 units, read as a number (the truth of a string before version 7) in a loop.
Row ReadAsNumberRow(const std::string& name, const std::string& unit) {
    return {name,
            [unit] {
                return ScriptMovie("var s = '" + unit +
                                       "'; for (var i = 0; i < 20; ++i) s += s; var n = 0;\n"
                                       "this.onEnterFrame = function () { for (;;) if (s) ++n; };",
                                   6);
            },
            kTooLong,
            false,
            kMargin,
            kSeconds,
            [] { return NarrowWork(); }};
}

// A movie whose every tick runs loop over and over with s, a string of four million
// characters, and n, until the scripts' budget (narrowed) stops it.
Row LongStringLoop(const std::string& name, const std::string& before, const std::string& loop) {
    return {name,
            [=] {
                return ScriptMovie("var s = 'x'; for (var d = 0; d < 22; ++d) s += s; var n = 0;\n" + before +
                                   "\nthis.onEnterFrame = function () { for (;;) { " + loop + " } };");
            },
            kTooLong,
            false,
            kMargin,
            kSeconds,
            [] { return NarrowWork(10); }};
}

// A movie whose every tick runs loop over and over after before, each tick under the narrowed
// budget: its ticks may cost at most twice a plain loop's that spends the same budget.
Row ChargedRow(const std::string& name, const std::string& before, const std::string& loop,
               std::size_t memory = kMargin + 64 * kMB) {
    Row row{
        name,
        [=] {
            return ScriptMovie(before + "\nthis.onEnterFrame = function () { for (;;) { " + loop + " } };");
        },
        kTooLong,
        false,
        memory,
        kSeconds,
        [] {
            hostile::Setup setup = NarrowWork(10);
            setup.limits.scripts.memory = 96 * kMB;  // room for the large trees
            setup.measuredFrom = 1;                  // the first makes them
            return setup;
        }};
    row.tickRatio = 2;
    return row;
}

// XML nodes read from text: r of 65,536 children; top, the first of a line of 65,536 nodes
// one inside the other, and n, the last.
constexpr const char* kManyChildren =
    "var s = '<a/>'; for (var i = 0; i < 16; ++i) s += s; var d = new XML('<r>' + s + '</r>');\n"
    "var r = d.firstChild; s = null;";
constexpr const char* kDeepLine =
    "var o = '<n>'; var e = '</n>'; for (var i = 0; i < 16; ++i) { o += o; e += e; }\n"
    "var d = new XML(o + e); var top = d.firstChild; var n = top; while (n.firstChild) n = n.firstChild;\n"
    "o = e = null;";

// A run of 1,000 GetVariable of a name computed once (p) in a loop of hand-assembled actions.
Row GetVariableRow(const std::string& name, const std::string& computed) {
    Row row = ChargedRow(name, "", "");
    row.movie = [computed] {
        testmovies::Asm body;
        body.Label("top").Get("p");
        for (int i = 0; i < 1000; ++i) body.Op(0x4C).Op(0x1C).Op(0x17);  // duplicate, get, pop
        body.Op(0x17).Jump("top");
        testmovies::Asm frame;
        frame.Str("onEnterFrame").Function("", {}, body).Store();
        asc::Options options;
        return asc::OneFrameMovie({asc::CompileActions(computed, options), frame.Bytes()}, 8);
    };
    return row;
}

// Two 2,880 x 2,880 bitmaps, a of half-transparent red, b of quarter-transparent green, p
// the origin.
constexpr const char* kLargestPair =
    "import flash.display.BitmapData; import flash.geom.Point; import flash.geom.Rectangle;\n"
    "var a = new BitmapData(2880, 2880, true, 0x80ff0000); var b = new BitmapData(2880, 2880, true, "
    "0x4000ff00);\n"
    "var p = new Point(0, 0); var c = 0;\n";

const Row kChargedRows[] = {
    // The yardstick against itself.
    ChargedRow("calibration_loop", "var n = 0;", "++n;"),
    // Children walked by the node methods, and ancestors walked on the way to refusing a move.
    ChargedRow("xml_first_of_many_children_removed_in_a_loop", kManyChildren,
               "r.appendChild(d.createElement('a')); r.firstChild.removeNode();"),
    ChargedRow("xml_inserted_before_the_first_of_many_in_a_loop", kManyChildren,
               "r.insertBefore(d.createElement('a'), r.firstChild); r.lastChild.removeNode();"),
    ChargedRow("xml_ancestor_appended_into_its_descendant_in_a_loop", kDeepLine, "n.appendChild(top);"),
    ChargedRow("xml_siblings_of_many_read_in_a_loop", kManyChildren,
               "var a = r.lastChild.previousSibling; a = r.firstChild.nextSibling;"),
    // Accessors and watchers calling each other.
    ChargedRow("setter_setting_itself_under_a_watch_setting_it",
               "var o = {}; o.addProperty('x', function () { return 1; }, function (v) { this.x = v; });\n"
               "o.watch('x', function (n, a, b) { this.x = b; return b; });",
               "o.x = 1;"),
    ChargedRow("getters_adding_themselves_again_read_in_a_loop",
               "var o = {}; var s = 0;\n"
               "function g() { this.addProperty('x', g, null); ASSetPropFlags(this, 'x', 1, 0); return 1; }\n"
               "o.addProperty('x', g, null);",
               "s += o.x;"),
    // Names of many parts, and a long one, looked up by GetVariable.
    GetVariableRow("get_variable_of_a_path_of_many_names_in_a_loop",
                   "var o = {}; o.o = o; o.v = 1; var p = 'o'; for (var i = 0; i < 200; ++i) p += '.o';\n"
                   "p += '.v';"),
    GetVariableRow("get_variable_of_a_slash_path_of_many_names_in_a_loop",
                   "var o = {}; o.o = o; o.v = 1; var p = '/o'; for (var i = 0; i < 200; ++i) p += '/o';\n"
                   "p += ':v';"),
    GetVariableRow("get_variable_of_a_long_name_in_a_loop",
                   "var p = 'v'; for (var i = 0; i < 12; ++i) p += p; set(p, 1);"),
    // Hit tests, colour bounds and scrolls of the largest bitmaps, each over every pixel.
    ChargedRow(
        "charged_hit_tests_bounds_and_scrolls", kLargestPair,
        "a.hitTest(p, 255, b, p, 255); a.getColorBoundsRect(0xffffffff, 0x12345678, true); a.scroll(1, "
        "1);",
        kLargestMemory),
    // A maze of one-pixel columns joined at alternate ends, filled whole at each call: every
    // run of the fill is one pixel.
    ChargedRow("charged_flood_fill_of_a_maze",
               std::string(kLargestPair) +
                   "for (var x = 1; x < 2880; x += 2) a.fillRect(new Rectangle(x, (x & 2) ? 0 : 1, 1, 2879), "
                   "0xff000000);\n",
               "a.floodFill(0, 0, (c++ & 1) ? 0xffff0000 : 0xff00ff00);", kLargestMemory),
    // Local times read and set: the zone is not looked up again at each.
    ChargedRow("charged_local_dates", "var d = new Date(); var m = 0;",
               "d.setHours(m % 24); m += d.getHours(); d.setMinutes(m % 60);"),
    // Text measured at a large size in characters it has not shown before.
    ChargedRow(
        "charged_text_extents_of_new_characters",
        "var f = new TextFormat(); f.size = 127; f.font = 'Arial'; var k = 0;",
        "f.getTextExtent(String.fromCharCode(0x4e00 + k++ % 20000) + String.fromCharCode(33 + k % 90));"),
    // A few characters measured at a large size, all of them made before: each measure's own
    // work (a field and its faces made, laid out and let go) is charged.
    ChargedRow("charged_text_extents_of_changing_characters",
               "var f = new TextFormat(); f.size = 127; f.font = 'Arial'; var k = 0;",
               "f.getTextExtent(String.fromCharCode(0x4e00 + k++ % 20) + String.fromCharCode(33 + k % 90));"),
    // An address of 4,096 characters opened into a level, refused for its scheme: converted
    // and read whole at each call, and charged for its length (the log fills with refusals).
    [] {
        Row row = ChargedRow("charged_long_refused_address_opened",
                             "var s = 'x:'; for (var i = 0; i < 11; ++i) s += s;", "getURL(s, '_level7');");
        row.line = "address refused";
        return row;
    }(),
    // The root, and a variable of the timeline, read by GetVariable: found without a path made
    // and looked up again.
    GetVariableRow("get_variable_of_the_root_in_a_loop", "var p = '_root';"),
    GetVariableRow("get_variable_of_a_name_in_a_loop", "var a = 1; var p = 'a';"),
    // A field showing such characters, measured after each: their outlines are made too.
    ChargedRow("charged_fields_of_new_characters",
               "var f = new TextFormat(); f.size = 127; f.font = 'Arial'; var k = 0; var h = 0;\n"
               "this.createTextField('t', 1, 0, 0, 200, 200); t.setNewTextFormat(f);",
               "t.text = String.fromCharCode(0x4e00 + k++ % 20000, 33 + k % 90); h += t.textWidth;"),
};

const Row kWorkRows[] = {
    // Noise by pixel, octave and channel: a loop of calls, and one call that could take a
    // minute, stopped part way through.
    PixelRow("perlin_noise_each_tick", "a.perlinNoise(64, 64, 10, 1, false, true, 15, false)"),
    {"perlin_noise_of_a_million_octaves",
     [] {
         return ScriptMovie(
             "var a = new flash.display.BitmapData(2000, 2000);\n"
             "this.onEnterFrame = function () { a.perlinNoise(100, 100, 1000000, 1, true, true, 15, false); "
             "};");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(); }},
    PixelRow("fill_rect_each_tick", "a.fillRect(r, 0xff00ff00)"),
    PixelRow("copy_pixels_each_tick", "a.copyPixels(b, r, p, b, p, true)"),
    PixelRow("copy_channel_each_tick", "a.copyChannel(b, r, p, 1, 8)"),
    PixelRow("threshold_each_tick", "a.threshold(b, r, p, '>', 0x20000000, 0xff0000ff, 0xff000000, true)"),
    PixelRow("flood_fill_each_tick", "a.floodFill(500, 500, 0xff000000 + (i++ & 1))"),
    PixelRow("color_transform_each_tick",
             "a.colorTransform(r, new ColorTransform(1, 0.5, 1, 1, 1, 2, 3, 0))"),
    PixelRow("palette_map_each_tick", "a.paletteMap(b, r, p, m, m, m, m)"),
    PixelRow("pixel_dissolve_each_tick", "a.pixelDissolve(b, r, p, i++, 1000000)"),
    PixelRow("noise_each_tick", "a.noise(i++, 0, 255, 15, false)"),
    PixelRow("merge_each_tick", "a.merge(b, r, p, 128, 128, 128, 128)"),
    PixelRow("scroll_each_tick", "a.scroll(1, 1)"),
    PixelRow("hit_test_each_tick", "a.hitTest(p, 255, b, p, 255)"),
    PixelRow("color_bounds_each_tick", "a.getColorBoundsRect(0xffffffff, 0x12345678, true)"),
    PixelRow("compare_each_tick", "a.compare(b)"),
    PixelRow("apply_filter_each_tick", "a.applyFilter(b, r, p, new BlurFilter(32, 32, 15))"),
    PixelRow("draw_each_tick", "a.draw(c)"),
    PixelRow("draw_bitmap_each_tick", "a.draw(b)"),
    PixelRow("draw_of_a_heavily_filtered_clip_each_tick", "a.draw(d)"),
    // The largest bitmaps: filters whose every call took seconds (a glow and a blur of the
    // widest reach and most passes, never begun now), and the methods over a source.
    LargestRow("largest_glow_of_the_widest_reach",
               "a.applyFilter(b, r, p, new F.GlowFilter(0xff0000, 1, 255, 255, 2, 15))"),
    LargestRow("largest_blur_of_the_widest_reach", "a.applyFilter(b, r, p, new F.BlurFilter(255, 255, 15))"),
    LargestRow("largest_pixel_dissolve", "a.pixelDissolve(b, r, p, i++, 8294400)"),
    LargestRow("largest_threshold", "a.threshold(b, r, p, '>', 0x20000000, 0xff0000ff, 0xff000000, true)"),
    LargestRow("largest_merge", "a.merge(b, r, p, 128, 128, 128, 128)"),
    LargestRow("largest_copy_pixels", "a.copyPixels(b, r, p, b, p, true)"),
    LargestRow("largest_palette_map", "a.paletteMap(b, r, p, m, m, m, m)"),
    LargestRow("largest_noise", "a.noise(i++, 0, 255, 15, false)"),
    LargestRow("largest_color_transform",
               "a.colorTransform(r, new ColorTransform(1, 0.5, 1, 1, 1, 2, 3, 0))"),
    LargestRow("largest_compare", "a.compare(b)"),
    // Bitmaps made in a loop, each copy a bitmap's worth of work whenever it is made.
    LargestRow("largest_clones_written", "a.clone().setPixel(0, 0, i++)", ""),
    LargestRow("largest_new_bitmaps", "new BitmapData(2880, 2880, true, i++).dispose()", ""),
    // Twenty draws of the root a tick at fifty times its size into the largest bitmap, the
    // root holding five filtered clips of bitmaps whose noise is made anew each tick: what
    // the renderer paints is paid as it goes, the draw cut where the budget ends.
    {"root_drawn_scaled_over_noisy_filtered_bitmaps",
     [] {
         return ScriptMovie(
             "import flash.display.BitmapData; import flash.geom.Matrix; var F = flash.filters;\n"
             "var bits = [];\n"
             "for (var k = 0; k < 5; ++k) { var c = this.createEmptyMovieClip('c' + k, k + 1);\n"
             "  var bd = new BitmapData(400, 400, true, 0); c.attachBitmap(bd, 1); c._x = k * 30;\n"
             "  c.filters = [new F.BlurFilter(16, 16, 3), new F.GlowFilter(0xff0000, 1, 16, 16, 2, 3)];\n"
             "  bits.push(bd); }\n"
             "var target = new BitmapData(2880, 2880, true, 0); var big = new Matrix(); big.scale(50, 50);\n"
             "var t = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 5; ++k) bits[k].perlinNoise(64, 64, 4, t++, false, true, 15, false);\n"
             "  for (var j = 0; j < 20; ++j) target.draw(_root, big); };");
     },
     kTooLong, false, kMargin, kSeconds,
     [] {
         hostile::Setup setup = PlayersBudget();
         setup.ticks = 3;
         return setup;
     },
     WithinTheLargestBound},
    // One call of a filter that runs for seconds (a budget ten times the player's lets it),
    // the program told to end half a processor-second in: the filter looks between its rows
    // and the script ends at once, not when the filter is done.
    {"stopped_during_one_long_filter",
     [] {
         return ScriptMovie(
             "var a = new flash.display.BitmapData(2000, 2000, true, 0x80ff0000);\n"
             "var k = []; for (var i = 0; i < 225; ++i) k.push(1);\n"
             "a.applyFilter(a, a.rectangle, new flash.geom.Point(0, 0),\n"
             "  new flash.filters.ConvolutionFilter(15, 15, k, 225));\n"
             "trace('the filter ran to its end');");
     },
     swfplayer::avm1::Interp::kStopping, false, kMargin, kSeconds,
     [] {
         hostile::Setup setup = PlayersBudget();
         setup.limits.scripts.actions *= 10;
         setup.stopAfter = 0.5;
         return setup;
     },
     [](const hostile::Run& run) {
         // Next to nothing of the filter's seconds is spent once the flag is set.
         EXPECT_GE(run.processorSecondsStopping, 0);
         EXPECT_LT(run.processorSecondsStopping, 1);
     }},
    // 5,000 copies of a clip a tick, each kept, under the player's own budget, the program told
    // to end two processor-seconds in: the tick under way ends soon, and none is played or
    // drawn after. A fast machine reaches the most objects a movie may hold before then: their
    // memory is within the player's own budget, not the narrowed rows' margin.
    {"stopped_during_a_duplicate_storm",
     [] {
         return ScriptMovie(
             "var c = this.createEmptyMovieClip('c', 1); c.beginFill(0xff); c.lineTo(2, 0); c.lineTo(2, 2);\n"
             "c.endFill(); var n = 0; this.onEnterFrame = function () {\n"
             "  for (var i = 0; i < 5000; ++i, ++n) { var d = c.duplicateMovieClip('copy' + n, 10 + n);\n"
             "    d._x = n % 50; d._y = n % 47; } };");
     },
     "", false, kMargin + 256 * kMB, kSeconds,
     [] {
         hostile::Setup setup = PlayersBudget();
         setup.ticks = 60;
         setup.stopAfter = 2;
         return setup;
     },
     [](const hostile::Run& run) {
         EXPECT_GE(run.processorSecondsStopping, 0);
         EXPECT_LT(run.processorSecondsStopping, 1);
     }},
    // The clock behind the actions: actions that would last for days, and a tenth of a second
    // of processor time allowed each budget. Each tick of a plain loop ends at about its time
    // ("the script ran too long"), and the movie plays on.
    {"plain_loop_stopped_by_the_clock",
     [] { return ScriptMovie("var n = 0; this.onEnterFrame = function () { for (;;) ++n; };"); }, kTooLong,
     false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 10;
         setup.limits.scripts.actions = std::uint64_t(1) << 50;
         setup.limits.scripts.time = 100'000'000;
         return setup;
     },
     [](const hostile::Run& run) {
         EXPECT_GE(run.typicalTick, 0.1);
         EXPECT_LE(run.typicalTick, 0.2);
         EXPECT_EQ(run.droppedTicks, 0);
     }},
    // An ordinary draw of a clip holding a blurred square, under the player's own budget: drawn
    // whole, its blur reaching past the square's edge.
    {"ordinary_draw_with_a_filter",
     [] {
         return ScriptMovie(
             "var d = this.createEmptyMovieClip('d', 1); d._x = 5000;\n"
             "var e = d.createEmptyMovieClip('e', 1); e.beginFill(0x00ff00);\n"
             "e.moveTo(20, 20); e.lineTo(80, 20); e.lineTo(80, 80); e.lineTo(20, 80);\n"
             "e.endFill(); e.filters = [new flash.filters.BlurFilter(8, 8, 1)];\n"
             "var a = new flash.display.BitmapData(100, 100, false, 0xffffff); this.attachBitmap(a, 2);\n"
             "a.draw(d);\n");
     },
     "", false, kMargin, kSeconds, [] { return hostile::Setup(); },
     [](const hostile::Run& run) {
         for (const std::string& line : run.log) EXPECT_EQ(line.find(kTooLong), std::string::npos) << line;
         EXPECT_EQ(run.picture.pixel(50, 50), 0xff00ff00u);
         const QRgb edge = run.picture.pixel(18, 50);
         EXPECT_GT(qGreen(edge), 0xc0);
         EXPECT_LT(qRed(edge), 0xf0) << "the blur reaches past the square";
     }},

    // An ordinary movie's pixel work, under the player's own budget: each tick a stage-sized
    // bitmap noised, then glowed, blurred, coloured, copied and thresholded ten times, the
    // marker shown turned green only when all of it is done.
    {"ordinary_pixel_work_each_tick",
     [] {
         return ScriptMovie(
             "import flash.display.BitmapData; import flash.geom.Point; import flash.geom.ColorTransform;\n"
             "var F = flash.filters; var s = new BitmapData(550, 400, true, 0); var r = s.rectangle;\n"
             "var p = new Point(0, 0); var m = new BitmapData(20, 20, false, 0xff0000); this.attachBitmap(m, "
             "1);\n"
             "var t = 0;\n"
             "this.onEnterFrame = function () { m.fillRect(m.rectangle, 0xff0000);\n"
             "  s.perlinNoise(100, 100, 3, t++, false, true, 7, false);\n"
             "  for (var i = 0; i < 10; ++i) {\n"
             "    s.applyFilter(s, r, p, new F.GlowFilter(0xff, 1, 16, 16, 2, 3));\n"
             "    s.applyFilter(s, r, p, new F.BlurFilter(8, 8, 2));\n"
             "    s.colorTransform(r, new ColorTransform(1, 0.9, 1, 1, 0, 0, 0, 0));\n"
             "    s.copyPixels(s, r, new Point(1, 1), s, p, true);\n"
             "    s.threshold(s, r, p, '>', 0x80000000, 0xff00ff00, 0xff000000, true); }\n"
             "  m.fillRect(m.rectangle, 0xff00ff00); };\n");
     },
     "", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 5;
         return setup;
     },
     [](const hostile::Run& run) {
         for (const std::string& line : run.log) EXPECT_EQ(line.find(kTooLong), std::string::npos) << line;
         EXPECT_EQ(run.picture.pixel(10, 10), 0xff00ff00u);
     }},

    // A field filled line by line is laid out once, when drawn; measured after each line it
    // is laid out each time, and that work is the script's.
    {"text_filled_line_by_line",
     [] {
         return ScriptMovie(
             "this.createTextField('t', 1, 0, 0, 190, 190); t.multiline = true;\n"
             "for (var i = 0; i < 3000; ++i) t.text += 'line ' + i + ' of the text that fills the "
             "field\\n';\n"
             "trace(t.length);");
     },
     "", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 1;  // the script's tick and its one drawing
         return setup;
     }},
    {"text_measured_after_each_line",
     [] {
         return ScriptMovie(
             "this.createTextField('t', 1, 0, 0, 190, 190); t.multiline = true;\n"
             "var h = 0;\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 3000; ++i) {\n"
             "  t.text += 'line ' + i + ' of the text that fills the field\\n'; h += t.maxscroll; } };");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(); }},
    {"autosized_text_filled_line_by_line",
     [] {
         return ScriptMovie(
             "this.createTextField('t', 1, 0, 0, 190, 190); t.multiline = true; t.autoSize = 'left';\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 3000; ++i)\n"
             "  t.text += 'line ' + i + ' of the text that fills the field\\n'; };");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(); }},

    // A field sized to its text of 16,384 lines (laid out at a cost that ends the first
    // frame's script): its place and scroll values read in a loop, each read charged for any
    // walk over its lines.
    {"autosized_field_of_many_lines_read_in_a_loop",
     [] {
         return ScriptMovie(
             "var x = 0; this.onEnterFrame = function () {\n"
             "  for (;;) x += t._x + t._alpha + t.maxscroll + t.bottomScroll; };\n"
             "this.createTextField('t', 1, 0, 0, 100, 20); t.autoSize = 'left';\n"
             "var s = 'a\\r'; for (var i = 0; i < 14; ++i) s += s; t.text = s;");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(10); }},
    // Flash's quicksort takes n²/2 comparisons of a sorted array of objects (no faster sort
    // gives its order): the comparisons are work, and each tick's sort stops at the budget.
    {"sorted_objects_sorted_each_tick",
     [] {
         return ScriptMovie(
             "var a = []; for (var i = 0; i < 20000; ++i) a.push({v: i});\n"
             "this.onEnterFrame = function () { a.sortOn('v', Array.NUMERIC); };");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(); }},

    // A node whose childNodes a script has read sets the whole array again at each change
    // of its children: each change is work, and the loop stops at the budget.
    {"children_appended_under_a_read_child_list",
     [] {
         return ScriptMovie(
             "var d = new XML(); var r = d.createElement('r'); var c = r.childNodes;\n"
             "for (var i = 0; i < 20000; ++i) r.appendChild(d.createElement('a'));\n"
             "trace(c.length);");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(2); }},
    // A style sheet's walks over its styles, and over a style's members, are work by their count.
    StyleSheetRow("style_of_many_members_copied_in_a_loop", "s.setStyle('x', b)"),
    StyleSheetRow("sheet_of_many_styles_named_in_a_loop", "s.getStyleNames()"),
    StyleSheetRow("sheet_of_many_styles_applied_in_a_loop", "t.htmlText = 'x'"),
    // Escaping is work by the text's length.
    {"long_text_escaped_in_a_loop",
     [] {
         return ScriptMovie(
             "var s = 'a<&'; while (s.length < 1000000) s += s; var e = ASnative(100, 5);\n"
             "this.onEnterFrame = function () { for (;;) e(s); };");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(2); }},

    // Setting a property of a field walks its listeners (for an onScroller): each set is
    // charged for them.
    {"field_of_many_listeners_set_in_a_loop",
     [] {
         return ScriptMovie(
             "this.createTextField('t', 1, 0, 0, 100, 100);\n"
             "var l = []; for (var i = 0; i < 10000; ++i) l.push({}); t._listeners = l;\n"
             "this.onEnterFrame = function () { for (var k = 0;; ++k) t.border = (k & 1) == 0; };");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(); }},
    // ExternalInterface's helpers walk the length a script gives, however large: each tick one
    // of them, stopped by the tick's budget (not by the garbage it makes).
    {"external_interface_helpers_over_huge_lengths",
     [] {
         return ScriptMovie(
             "var EI = flash.external.ExternalInterface; var long = {length: 1e15};\n"
             "var nodes = {childNodes: long};\n"
             "var calls = [function () { EI._arrayToXML(long); }, function () { EI._argumentsToXML(long, 0); "
             "},\n"
             "  function () { EI._arrayToJS(long); }, function () { EI._objectToAS(nodes); },\n"
             "  function () { EI._arrayToAS(nodes); }, function () { EI._argumentsToAS(nodes); }];\n"
             "var n = 0; this.onEnterFrame = function () { calls[n++ % calls.length](); };");
     },
     kTooLong, false, kMargin, kSeconds, [] { return NarrowWork(12); }},
    // Names among many children: found through an index kept as fields are made, and made
    // again (at a cost to the script) when a rename spoils it.
    {"many_named_fields_made_in_one_tick",
     [] {
         return ScriptMovie(
             "for (var i = 0; i < 20000; ++i) this.createTextField('t' + i, i, 0, 0, 10, 10);\n"
             "trace(t19999._name);");
     },
     "", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 1;
         setup.limits = swfplayer::Player::Limits();
         setup.render = false;
         return setup;
     }},
    {"clip_renamed_among_many_and_looked_up",
     [] {
         return ScriptMovie(
             "for (var i = 0; i < 20000; ++i) this.createEmptyMovieClip('c' + i, i);\n"
             "var c = c0; var n = 0;\n"
             "this.onEnterFrame = function () { for (;;) { c._name = 'r' + (n++); if (this.c1 == undefined) "
             "break; } };");
     },
     kTooLong, false, kMargin, kSeconds,
     [] {
         hostile::Setup setup = NarrowWork(30);
         setup.render = false;  // the ticks' work is the row's, not the drawing of the clips
         return setup;
     }},
    // Names and labels of megabytes: each rename, each label and each name looked up on a clip
    // (a child's, a property's, the path of a clip gone) is charged for its length (it is
    // copied and compared), not as one action.
    LongStringLoop("clip_renamed_to_long_names_in_a_loop", "var c = this.createEmptyMovieClip('c', 1);",
                   "c._name = s + (n++ & 1);"),
    LongStringLoop("long_labels_looked_up_in_a_loop", "", "gotoAndStop(s); this.gotoAndPlay(s);"),
    // A field bound to a variable under a clip of a long name, shown again when next read.
    LongStringLoop("field_bound_through_a_long_name_read_in_a_loop",
                   "var m = this.createEmptyMovieClip(s, 1); this.createTextField('t', 2, 0, 0, 10, 10);\n"
                   "t.variable = s + '.v';",
                   "m.v = n++; var q = t.text + t.variable;"),
    LongStringLoop("long_names_looked_up_on_clips_in_a_loop",
                   "var u = '_' + s; var c = this.createEmptyMovieClip('c', 1);\n"
                   "var g = this.createEmptyMovieClip(s, 2); g.removeMovieClip();",
                   "var v = c[s]; v = c[u]; v = g._x;"),
    // A sound's target path is walked at each call, and charged for it.
    LongStringLoop("sound_of_a_long_target_path_in_a_loop", "var o = new Sound(s);",
                   "o.setVolume(5); o.setPan(o.getVolume()); o.start();"),

    // A mask of two fills whose outlines cross each other everywhere: put together rather
    // than united, whose work grows far faster than the crossings.
    {"mask_of_parts_crossing_everywhere",
     [] {
         return ScriptMovie(
             "var m = this.createEmptyMovieClip('m', 2); m.beginFill(0xff0000); m.moveTo(0, 0);\n"
             "for (var i = 0; i < 500; ++i) m.lineTo(i / 5, (i & 1) ? 100 : 0);\n"
             "m.endFill(); m.beginFill(0x00ff00); m.moveTo(0, 0);\n"
             "for (var i = 0; i < 500; ++i) m.lineTo((i & 1) ? 100 : 0, i / 5);\n"
             "m.endFill(); var c = this.createEmptyMovieClip('c', 1); c.beginFill(0x0000ff);\n"
             "c.lineTo(100, 0); c.lineTo(100, 100); c.lineTo(0, 100); c.endFill(); c.setMask(m);");
     },
     "", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 2;
         return setup;
     }},

    // Script drawing reaching millions of pixels past the stage, curves and lines crossing it,
    // a few hundred more each tick: drawn each frame in time, only what shows being drawn.
    {"drawing_far_past_the_view",
     [] {
         return ScriptMovie(
             "var c = this.createEmptyMovieClip('c', 1); c.lineStyle(3, 0xff0000); var n = 0;\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 200; ++i, ++n) {\n"
             "  c.beginFill(0x0000ff, 50); c.moveTo(-3e6, n % 97); c.curveTo(5e6, 3e6 + n, 50, 50);\n"
             "  c.lineTo(4e6, -2e6 - n); c.endFill(); } };");
     },
     "", false, kMargin, kSeconds, [] { return NarrowWork(10); },
     [](const hostile::Run& run) {
         EXPECT_NE(run.picture.pixel(50, 50), 0xffffffffu) << "the drawing shows";
     }},
    // Each tick 20,000 more pairs of edges from far left to far right of the view and back,
    // under a half-transparent fill left open: on a 1280 x 720 picture, edges crossing its
    // rows (a fill's work grows with the square of its crossings), then edges all between
    // two points (joined into contours without a walk along those from one point), then
    // a wide line of such edges (stroked into one outline and filled).
    CrossingRow("fill_of_edges_crossing_the_rows", "c.lineStyle(0, 0xff0000); c.beginFill(0x0000ff, 50);",
                "n % 1000 - 1e7", "1e7 + n % 777"),
    CrossingRow("fill_of_edges_between_two_points", "c.lineStyle(0, 0xff0000); c.beginFill(0x0000ff, 50);",
                "-1e7", "1e7"),
    CrossingRow("wide_line_of_edges_crossing_the_rows", "c.lineStyle(4, 0xff0000);", "n % 1000 - 1e7",
                "1e7 + n % 777"),
    // A tick's work beside its scripts. A scene placed and taken away each tick: thousands of
    // shapes taken off the stage without walking the others each time, every tick played.
    {"shapes_placed_and_taken_away_each_tick", [] { return DenseScene(30000, false); }, "", false, kMargin,
     kSeconds, [] { return hostile::Setup(); },
     [](const hostile::Run& run) {
         EXPECT_EQ(run.droppedTicks, 0);
         EXPECT_EQ(run.framesEntered, 60);
     }},
    // Clips placed past the tick's budget: the ticks after are dropped while the work is
    // made up, and the movie plays on.
    {"clips_placed_and_taken_away_each_tick", [] { return DenseScene(12000, true); }, "ticks are dropped",
     false, kMargin, kSeconds, [] { return NarrowWork(); },
     [](const hostile::Run& run) {
         EXPECT_GE(run.droppedTicks, 30) << "each scene takes the budgets of several ticks";
         EXPECT_EQ(run.framesEntered + run.droppedTicks, 60);
         EXPECT_GE(run.framesEntered, 4) << "the movie plays on";
     }},
    // Thousands of masks over a scene: the objects under the same masks are drawn within one
    // clip, and a frame draws what its allowance takes.
    {"scene_under_a_thousand_masks", [] { return DenseScene(20000, false, 20); }, "", false, kMargin,
     kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 10;
         setup.picture = QSize(1280, 720);
         return setup;
     }},
    // 5,000 copies a tick of one clip, each copy making a copy of itself, all of one name:
    // a copy made or gone finds no other of its name on the way.
    {"duplicates_of_duplicates_each_tick",
     [] {
         return ClipWithEvent("if (this != _root.c) this.duplicateMovieClip('copy', this.getDepth() + 5000);",
                              "this.onEnterFrame = function () {\n"
                              "  for (var i = 0; i < 5000; ++i) c.duplicateMovieClip('copy', i); };");
     },
     "", false, kMargin, kSeconds, [] { return NarrowWork(); }},
    // A button test whose frame comes twice: its script attaches clips of buttons above the
    // others every tick, and with the mouse over them the work of each tick grows with them
    // until it passes the tick's budget (a quarter of the narrowed one): the script is
    // stopped, the events left are not sent, and the movie plays on.
    {"button_test_shown_twice", [] { return ButtonTestShownTwice(300); }, kTooLong, false, kMargin, kSeconds,
     [] {
         hostile::Setup setup = NarrowWorkWithTheMouse();
         setup.limits.scripts.actions /= 4;
         return setup;
     },
     [](const hostile::Run& run) { EXPECT_EQ(run.framesEntered + run.droppedTicks, 60); }},
    // Buttons that show each other: made no deeper than clips nest.
    {"buttons_holding_each_other", [] { return ButtonsHoldingEachOther(); }, "nested deeper than", false,
     kMargin, kSeconds, [] { return NarrowWorkWithTheMouse(); }},
    // A long string read as a number: a string that cannot be one is left at its first
    // character, a long number's digits are the script's work.
    ReadAsNumberRow("long_text_read_as_a_number_each_tick", "x"),
    ReadAsNumberRow("long_number_read_each_tick", "1"),

    // Every way a movie opens a file, given FIFOs: each refused at once, none waited on.
    {"files_that_are_fifos",
     [] {
         return ScriptMovie(
             "var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc); "
             "ns.play('pipe.flv');\n"
             "var s = new Sound(); s.loadSound('pipe.mp3', false); var t = new Sound(); "
             "t.loadSound('pipe.mp3', "
             "true);\n"
             "var x = new XML(); x.load('pipe.xml'); var v = new LoadVars(); v.load('pipe.txt');\n"
             "loadVariables('pipe.txt', this); this.createEmptyMovieClip('m', 1); m.loadMovie('pipe.swf');\n"
             "var l = new MovieClipLoader(); this.createEmptyMovieClip('n', 2); l.loadClip('pipe.jpg', n);\n"
             "this.createEmptyMovieClip('o', 3); o.loadMovie('pipe.jpg');\n");
     },
     "Not a regular file", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.fifos = {"pipe.flv", "pipe.mp3", "pipe.xml", "pipe.txt", "pipe.swf", "pipe.jpg"};
         return setup;
     }},
    // A FIFO named as a picture for a level, by loadMovieNum and by MovieClipLoader, and for a
    // clip: each refused at once, the loader told, and the movie plays on (it fills the stage
    // at its thirtieth tick once both loads have failed).
    {"level_pictures_that_are_fifos",
     [] {
         return ScriptMovie(
             "loadMovieNum('pipe.jpg', 1);\n"
             "var failed = 0; var l = new MovieClipLoader(); l.onLoadError = function () { ++failed; };\n"
             "l.loadClip('pipe.jpg', 2); this.createEmptyMovieClip('n', 1); l.loadClip('pipe.jpg', n);\n"
             "var ticks = 0; this.onEnterFrame = function () { if (++ticks == 30 && failed == 2) {\n"
             "  beginFill(0x00ff00); moveTo(0, 0); lineTo(2000, 0); lineTo(2000, 2000); lineTo(0, 2000);\n"
             "  endFill(); } };\n");
     },
     "Not a regular file", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.fifos = {"pipe.jpg"};
         return setup;
     },
     [](const hostile::Run& run) { EXPECT_EQ(run.picture.pixel(50, 50), 0xff00ff00u); }},
};

class HostileWork : public HostileMovies {};

TEST_P(HostileWork, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Work, HostileWork, ::testing::ValuesIn(kWorkRows), hostile::RowName);
INSTANTIATE_TEST_SUITE_P(Charged, HostileWork, ::testing::ValuesIn(kChargedRows), hostile::RowName);

}  // namespace
