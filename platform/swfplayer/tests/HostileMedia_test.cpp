// Hostile movies against the tick's work in the player's native media work: a field of a
// million characters in 65,536 runs of two formats whose formats and text are set, read and
// replaced in a loop; a clip of 200,000 edges drawn into a bitmap in a loop. Each loop spends
// the scripts' budget (narrowed) at its own pace; charged below its cost, a tick would run on
// to the budget's processor time and past the plain loop's beside it.

#include <gtest/gtest.h>

#include "platform/swfplayer/tests/HostileMovie.h"
#include "platform/swfplayer/tests/TestMovies.h"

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
};

}  // namespace hostile_media

class HostileMedia : public HostileMovies {};

TEST_P(HostileMedia, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Media, HostileMedia, ::testing::ValuesIn(hostile_media::kRows), hostile::RowName);
