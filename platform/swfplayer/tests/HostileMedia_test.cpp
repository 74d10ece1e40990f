// Hostile movies against the tick's work in the player's native media work: a field of a
// million characters in 65,536 runs of two formats whose formats and text are set, read and
// replaced in a loop; the device fonts listed and a long static text searched in a loop; a
// clip of 200,000 edges drawn into a bitmap in a loop; progressive JPEGs of 499 scans loaded
// into four clips; exported sounds of forty minutes attached and started in one tick, and a
// stream's block of as many. Each loop spends the scripts' budget (narrowed) at its own pace;
// charged below its cost, a tick would run on to the budget's processor time and past the
// plain loop's beside it.

#include <gtest/gtest.h>

#include <cmath>

#include "audio/Mp3.h"
#include "platform/swfplayer/tests/HostileMovie.h"
#include "platform/swfplayer/tests/MediaMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Movie.h"
#include "tools/asc/Compiler.h"

// Named: a unity build puts the other tables' helpers beside these.
namespace hostile_media {

using hostile::kMargin;
using hostile::kMB;
using hostile::kSeconds;
using hostile::Row;
using hostile::ScriptMovie;

constexpr const char* kTooLong = "the script ran too long";

// Scripts' actions narrowed to a fiftieth, as the other work rows narrow them; the ticks
// before measuredFrom make what the row works on.
hostile::Setup NarrowWork(int ticks, int measuredFrom, std::uint64_t actions = 2'000'000) {
    hostile::Setup setup;
    setup.ticks = ticks;
    setup.measuredFrom = measuredFrom;
    setup.limits.scripts.actions = actions;
    return setup;
}

// A row bounded by the longest of its measured ticks against the plain loop's.
Row WorkRow(const std::string& name, std::function<std::vector<std::uint8_t>()> movie,
            const std::string& line, std::function<hostile::Setup()> setup,
            std::function<void(const hostile::Run&)> check = {}) {
    Row row{name, std::move(movie), line, false, kMargin, kSeconds, std::move(setup), std::move(check)};
    row.tickRatio = 2.5;
    row.boundLongestTick = true;
    return row;
}

// A field t of 1,015,808 characters in 65,536 runs, red and black by turns (h, its HTML; g,
// its HTML with one character more; w, its text); f sets a character member, a a
// paragraph's; n is the field's length. Each tick after the first runs loop until the budget
// (four times the other rows', which reading the HTML takes) stops it.
Row FieldRow(const std::string& name, const std::string& loop, std::size_t memory = 64 * kMB) {
    return WorkRow(
        name,
        [loop] {
            return ScriptMovie(
                "var h = '<font color=\"#ff0000\">xxxxxxxxxxxxxxx</font>xxxxxxxxxxxxxxxx';\n"
                "for (var i = 0; i < 15; ++i) h += h;\n"
                "this.createTextField('t', 1, 0, 0, 200, 200); t.html = true; t.htmlText = h;\n"
                "var n = t.length; trace(n); var g = h + 'x'; var w = t.text; var k = 0;\n"
                "var f = new TextFormat(); f.underline = true; var a = new TextFormat(); a.align = "
                "'center';\n"
                "this.onEnterFrame = function () { for (;;) { " +
                loop + " } };");
        },
        kTooLong,
        [memory] {
            hostile::Setup setup = NarrowWork(6, 1, 8'000'000);
            setup.limits.memory = memory;
            setup.render = false;  // a drawn field's layout is work of its own, charged as drawn
            return setup;
        },
        [](const hostile::Run& run) {
            // The field held what it was given.
            EXPECT_EQ(run.traced, std::vector<std::string>{"0: 1015808"});
        });
}

// A clip of 200,000 edges made 20,000 a tick (after begin), off the stage, then drawn into a
// 100 x 100 bitmap in a loop.
Row DrawnEdgesRow(const std::string& name, const std::string& begin) {
    return WorkRow(
        name,
        [begin] {
            return ScriptMovie(
                "import flash.display.BitmapData;\n"
                "var c = this.createEmptyMovieClip('c', 1); c._x = 5000; " +
                begin +
                "\nvar b = new BitmapData(100, 100, true, 0); var n = 0;\n"
                "this.onEnterFrame = function () {\n"
                "  if (n < 200000) {\n"
                "    for (var i = 0; i < 20000; ++i, ++n) c.lineTo((n * 37) % 100, (n * 91) % 100);\n"
                "    return; }\n"
                "  for (;;) b.draw(c); };");
        },
        kTooLong, [] { return NarrowWork(16, 11); });
}

// An MP3 of seconds of a 440 Hz tone, 11,025 Hz mono at 8 kbps: a second's frames encoded
// once and repeated (they hold no reservoir across the seam), some 1 KB a second.
std::vector<std::uint8_t> LongMp3(int seconds) {
    MP3Encoder lame;
    lame.SetInSampleRate(11025);
    lame.SetNumChannels(1);
    lame.SetOutSampleRate(11025);
    lame.SetMode(3);
    lame.SetBitRate(8);
    lame.SetQuality(9);
    lame.SetWriteVbrTag(false);
    lame.InitParams();
    std::vector<std::int16_t> second(11025);
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * double(i) / 11025));
    std::vector<std::uint8_t> once(64 * 1024);
    int n = lame.Encode(second.data(), second.data(), int(second.size()), once.data(), int(once.size()));
    n += lame.Flush(once.data() + n, int(once.size()) - n);
    once.resize(std::size_t(std::max(n, 0)));
    std::vector<std::uint8_t> mp3;
    mp3.reserve(once.size() * std::size_t(seconds));
    for (int s = 0; s < seconds; ++s) mp3.insert(mp3.end(), once.begin(), once.end());
    return mp3;
}

// A tag of code with body, its length in the four bytes after its code.
testmovies::TagBytes Tag(unsigned code, const std::vector<std::uint8_t>& body) {
    const unsigned head = code << 6 | 0x3F;
    testmovies::TagBytes t = {std::uint8_t(head), std::uint8_t(head >> 8)};
    for (int i = 0; i < 4; ++i) t.push_back(std::uint8_t(body.size() >> (8 * i)));
    t.insert(t.end(), body.begin(), body.end());
    return t;
}

constexpr std::uint8_t kMp3At11kHz = 2 << 4 | 1 << 2 | 1 << 1;  // MP3, 11 kHz, 16-bit, mono

// DefineSound of MP3 data at 11 kHz mono, its sample count as long as it says.
testmovies::TagBytes Mp3Sound(std::uint16_t id, const std::vector<std::uint8_t>& mp3, std::uint32_t samples) {
    std::vector<std::uint8_t> body = {std::uint8_t(id), std::uint8_t(id >> 8), kMp3At11kHz};
    for (int i = 0; i < 4; ++i) body.push_back(std::uint8_t(samples >> (8 * i)));
    body.insert(body.end(), {0, 0});  // no seek
    body.insert(body.end(), mp3.begin(), mp3.end());
    return Tag(14, body);
}

// A movie of two frames playing in a loop whose first frame holds a block of its sound
// stream of forty minutes of MP3 (11 kHz mono): a stream's blocks hold a frame's share.
std::vector<std::uint8_t> LongStreamBlock() {
    const std::vector<std::uint8_t> head = {0, kMp3At11kHz, 0x3F, 0x03, 0, 0};  // 831 samples a frame
    std::vector<std::uint8_t> block = {0x3F, 0x03, 0, 0};                       // 831 samples, no seek
    const std::vector<std::uint8_t> mp3 = LongMp3(40 * 60);
    block.insert(block.end(), mp3.begin(), mp3.end());
    return testmovies::ScriptedMovie(8, {Tag(45, head), Tag(19, block)}, {"", "gotoAndPlay(1);"});
}

// Eight exported sounds of minutes each, attached and started by the first frame, each
// sound's duration traced once it is attached.
std::vector<std::uint8_t> LongSounds(int minutes) {
    const int seconds = minutes * 60;
    const std::vector<std::uint8_t> mp3 = LongMp3(seconds);
    std::vector<testmovies::TagBytes> tags;
    for (std::uint16_t id = 1; id <= 8; ++id) {
        tags.push_back(Mp3Sound(id, mp3, 11025u * std::uint32_t(seconds)));
        tags.push_back(testmovies::Export(id, "s" + std::to_string(id)));
    }
    return testmovies::ScriptedMovie(8, tags,
                                     {"var all = [];\n"
                                      "for (var i = 1; i <= 8; ++i) {\n"
                                      "  var s = new Sound(); s.attachSound('s' + i); if (s.duration) "
                                      "trace(s.duration); s.start(); all.push(s); }\n"
                                      "stop();"});
}

// The lines of the log that hold part.
int LinesWith(const hostile::Run& run, const std::string& part) {
    int n = 0;
    for (const std::string& line : run.log) n += line.find(part) != std::string::npos;
    return n;
}

// A clip of static text of 65,280 characters 'a' (256 lines) whose snapshot ts is searched
// in a loop for a needle of 4,096 'a' and a 'b', which a plain search compares almost whole at
// each place.
std::vector<std::uint8_t> SearchedSnapshot() {
    swf::FMovie m(8);
    const std::uint16_t text =
        testmovies::StaticText(m, std::vector<std::wstring>(256, std::wstring(255, L'a')));
    m.PlaceObject(text, 1);
    asc::Options options;
    options.version = 8;
    swf::FActionList script;
    asc::Compile(
        "var n = 'a'; for (var i = 0; i < 12; ++i) n += n; n += 'b'; var ts = this.getTextSnapshot();\n"
        "trace(ts.getCount());\n"
        "this.onEnterFrame = function () { for (;;) ts.findText(0, n, true); };",
        options, script);
    m.DoAction(script);
    m.ShowFrame();
    return testmovies::Bytes(m, 200, 200);
}

constexpr const char* kTooMuchWork = "the picture takes more work to decode than a tick may do";

// A movie loading a progressive JPEG of side x side pixels and 499 scans into four clips
// together, under a budget of actions a tick; the clips' widths traced on the seventh tick.
Row PictureRow(const std::string& name, int side, std::uint64_t actions,
               std::function<void(const hostile::Run&)> check) {
    Row row = WorkRow(
        name,
        [] {
            return ScriptMovie(
                "for (var i = 0; i < 4; ++i) this.createEmptyMovieClip('c' + i, i + "
                "1).loadMovie('many.jpg');\n"
                "var t = 0; this.onEnterFrame = function () {\n"
                "  if (++t == 7) for (var i = 0; i < 4; ++i) trace(this['c' + i]._width); };");
        },
        "",
        [side, actions] {
            hostile::Setup setup = NarrowWork(8, 0, actions);
            // Room for the pictures and a decoding's coefficients: a budget without would
            // refuse them first.
            setup.limits.memory = 256 * kMB;
            setup.files = {{"many.jpg", testmovies::ManyScanJpeg(side, 163)}};
            return setup;
        },
        std::move(check));
    row.memory = kMargin + 96 * kMB;  // four pictures of 2,048 x 2,048 pixels held
    return row;
}

const Row kRows[] = {
    // Formats and text over the whole field, or walking it whole.
    FieldRow("format_of_a_character_set_in_a_field_of_many_runs", "t.setTextFormat(0, 1, f);"),
    FieldRow("paragraph_format_of_the_last_character_set_in_a_long_field", "t.setTextFormat(n - 1, n, a);"),
    FieldRow("format_of_the_whole_field_read", "var g = t.getTextFormat(0, n);"),
    FieldRow("format_of_the_last_character_read", "var g = t.getTextFormat(n - 1);"),
    FieldRow("text_of_a_long_field_replaced_at_its_start", "t.replaceText(0, 1, 'y');"),
    FieldRow("selection_of_a_long_field_replaced", "t.replaceSel('y');"),
    FieldRow("html_of_a_long_field_read", "var s = t.htmlText;"),
    FieldRow("html_of_a_long_field_assigned", "t.htmlText = h;"),
    FieldRow("text_of_a_long_field_read", "var s = t.text;"),
    FieldRow("text_of_a_long_field_assigned", "t.text = w;"),
    FieldRow("colour_of_a_long_field_set", "t.textColor = k++ & 1;"),
    // The value shown kept beside the field: room for both.
    FieldRow("long_html_shown_in_a_field_bound_to_its_variable", "t.variable = 'v'; v = (k++ & 1) ? h : g;",
             128 * kMB),
    // The device fonts listed, a string each.
    WorkRow(
        "font_list_read_in_a_loop",
        [] {
            return ScriptMovie(
                "var n = 0; this.onEnterFrame = function () { for (;;) n += TextField.getFontList().length; "
                "};");
        },
        // The first tick asks the system for its fonts, once a process.
        kTooLong, [] { return NarrowWork(6, 1); }),
    // A static text's snapshot searched for a long needle.
    WorkRow(
        "snapshot_of_a_long_static_text_searched_for_a_long_needle", SearchedSnapshot, kTooLong,
        [] {
            hostile::Setup setup = NarrowWork(6, 1);
            setup.render = false;  // the text drawn is work of its own
            return setup;
        },
        [](const hostile::Run& run) { EXPECT_EQ(run.traced, std::vector<std::string>{"0: 65280"}); }),
    // Edges walked by the draw, besides the pixels they cover.
    DrawnEdgesRow("clip_of_many_line_edges_drawn_into_a_bitmap", "c.lineStyle(1, 0xff0000);"),
    DrawnEdgesRow("clip_of_many_filled_edges_drawn_into_a_bitmap", "c.beginFill(0xff0000);"),
    // A picture's pixels and every block its scans go over, paid before it is decoded: four
    // loads of 499 scans asked for together, one past a tick's whole budget (refused), one
    // within it (decoded one a tick, each waiting for a tick that can pay it).
    PictureRow("picture_of_many_scans_past_a_tick_into_4_clips", 4096, 2'000'000,
               [](const hostile::Run& run) {
                   int refused = 0;
                   for (const std::string& line : run.log)
                       refused += line.find("not loaded into _level0.c") != std::string::npos &&
                                  line.find(kTooMuchWork) != std::string::npos;
                   EXPECT_EQ(refused, 4);
               }),
    PictureRow(
        "picture_of_many_scans_within_a_tick_into_4_clips", 2048, 20'000'000,
        [](const hostile::Run& run) { EXPECT_EQ(run.traced, std::vector<std::string>(4, "6: 2048")); }),
    // Each paid before it is decoded, in blocks: forty minutes past a tick's whole budget
    // (refused, the script going on), ten within it (one decoded, the script stopped as the
    // next cannot be paid).
    WorkRow(
        "long_exported_sounds_attached_and_started_in_one_tick", [] { return LongSounds(40); },
        "is too long to decode in a tick", [] { return NarrowWork(6, 0); },
        [](const hostile::Run& run) {
            EXPECT_EQ(LinesWith(run, "is too long to decode in a tick; not attached"), 8);
            EXPECT_TRUE(run.traced.empty());
        }),
    // A stream's block of forty minutes, entered every other tick: decoded as far as the
    // stream keeps waiting, not whole.
    WorkRow("long_stream_block_entered_every_other_tick", LongStreamBlock, "",
            [] { return NarrowWork(8, 0); }),
    WorkRow(
        "long_exported_sounds_attached_within_a_tick", [] { return LongSounds(10); }, kTooLong,
        [] { return NarrowWork(6, 0, 20'000'000); },
        [](const hostile::Run& run) {
            // Ten minutes and what the decoder adds past them.
            ASSERT_EQ(run.traced.size(), 1u);
            EXPECT_NEAR(std::stod(run.traced[0].substr(3)), 600000, 500);
        }),
};

}  // namespace hostile_media

class HostileMedia : public HostileMovies {};

TEST_P(HostileMedia, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Media, HostileMedia, ::testing::ValuesIn(hostile_media::kRows), hostile::RowName);
