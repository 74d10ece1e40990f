// What a mask lets show: the union of its parts whichever way their outlines turn, a
// script's fills even-odd as drawn, and a child's own mask not counted as part of it.

#include <gtest/gtest.h>

#include <QImage>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "tools/asc/Compiler.h"

namespace {

// A red clip over the whole 100 x 100 stage, cut by the clip d that the case's script draws.
constexpr const char* kPrelude = R"(
function box(c, x0, y0, x1, y1) {
    c.beginFill(0); c.moveTo(x0, y0); c.lineTo(x1, y0); c.lineTo(x1, y1); c.lineTo(x0, y1); c.endFill();
}
function backwards(c, x0, y0, x1, y1) {
    c.beginFill(0); c.moveTo(x0, y0); c.lineTo(x0, y1); c.lineTo(x1, y1); c.lineTo(x1, y0); c.endFill();
}
var g = _root.createEmptyMovieClip('g', 1);
g.beginFill(0xff0000); g.moveTo(0, 0); g.lineTo(100, 0); g.lineTo(100, 100); g.lineTo(0, 100); g.endFill();
var d = _root.createEmptyMovieClip('d', 2);
g.setMask(d);
)";

// One mask to try. The script runs after kPrelude, so it can call box and backwards, draw into d
// or give g another mask.
struct Case {
    const char* name;
    const char* script;
    std::vector<QPoint> shown, hidden;
};

// In the first two cases (50, 50) lies in both the box from 10 to 60 and the backwards one from 40
// to 90. Their windings add up to 1 - 1 = 0 and they cover it twice, so either fill rule over both
// at once would hide it; a union shows it. The ring's two outlines turn the same way in one fill:
// its middle has winding 2, and stays hidden only by the even-odd rule.
TEST(Masks, PartsAreUnitedAsDrawn) {
    // With the child's own mask, (20, 30) is in p but outside q and still shows, while (50, 80) is
    // in q alone and stays hidden.
    const Case cases[] = {
        {"children turning opposite ways",
         "box(d.createEmptyMovieClip('p', 1), 10, 10, 60, 60); backwards(d.createEmptyMovieClip('q', 2), 40, "
         "40, "
         "90, 90);",
         {{50, 50}, {20, 20}, {80, 80}},
         {{5, 5}, {80, 20}}},
        {"two fills turning opposite ways",
         "box(d, 10, 10, 60, 60); backwards(d, 40, 40, 90, 90);",
         {{50, 50}, {20, 20}, {80, 80}},
         {{5, 5}, {20, 80}}},
        {"a ring in one fill",
         "d.beginFill(0); d.moveTo(10, 10); d.lineTo(90, 10); d.lineTo(90, 90); d.lineTo(10, 90); "
         "d.lineTo(10, 10); d.moveTo(30, 30); d.lineTo(70, 30); d.lineTo(70, 70); d.lineTo(30, 70); "
         "d.lineTo(30, 30); d.endFill();",
         {{20, 20}, {80, 50}},
         {{50, 50}, {5, 5}}},
        {"a child's own mask",
         "box(d.createEmptyMovieClip('p', 1), 10, 10, 90, 50); box(d.createEmptyMovieClip('q', 2), 40, 0, "
         "60, "
         "100); d.p.setMask(d.q);",
         {{20, 30}, {50, 30}},
         {{50, 80}, {5, 5}}},
        {"lines alone", "d.lineStyle(20, 0); d.moveTo(10, 50); d.lineTo(90, 50);", {}, {{50, 50}, {10, 50}}},
        {"a field in the system's fonts",
         "var t = _root.createTextField('t', 5, 0, 0, 100, 100); t.background = true; t.text = 'Hello'; "
         "g.setMask(t);",
         {},
         {{50, 50}, {5, 5}}},
    };
    // A new player for each case, so that no clip or mask is left from the one before.
    for (const Case& c : cases) {
        asc::Options options;
        options.version = 8;
        swfplayer::Player player;
        player.LoadBytes(asc::OneFrameMovie(
            {asc::CompileActions(std::string(kPrelude) + c.script + " stop();", options)}, 8));
        const QImage frame = testmovies::Frame(player, 1);
        for (const QPoint& at : c.shown)
            EXPECT_EQ(frame.pixel(at), qRgb(255, 0, 0)) << c.name << " " << at.x() << "," << at.y();
        // Any colour but pure red passes, since only g draws red.
        for (const QPoint& at : c.hidden)
            EXPECT_NE(frame.pixel(at), qRgb(255, 0, 0)) << c.name << " " << at.x() << "," << at.y();
    }
}

}  // namespace
