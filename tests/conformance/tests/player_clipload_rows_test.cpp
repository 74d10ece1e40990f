// Loading into clips as one frame shows it: unloadMovie on a clip (its children go at once,
// the clip stays with its placement, drawing and script properties), _lockroot's default,
// the bytes of a clip a script made, and ifFrameLoaded on a movie that is fully loaded.
#include <gtest/gtest.h>

#include "ClipMovies.h"
#include "ScriptTable.h"

namespace {

const std::string kClip =
    "var c = this.createEmptyMovieClip('c', 1); c.v = 1; c._x = 10; c.createEmptyMovieClip('k', 1);"
    "c.lineStyle(1); c.lineTo(50, 50);";

TEST(PlayerClipLoadRows, MatchFlash) {
    const std::vector<scripttable::Row> rows = {
        {"unloadMovie empties a clip at once and keeps it",
         8,
         kClip + "c.unloadMovie(); trace(c.v + ' ' + c.k + ' ' + c._x + ' ' + c._width + ' ' + c);",
         {"1 undefined 10 51 _level0.c"}},
        {"unloadMovie with a clip target",
         6,
         kClip + "unloadMovie(c); trace(c.v + ' ' + c.k + ' ' + c._x + ' ' + c.getBytesTotal());",
         {"1  10 0"}},
        {"unloadMovie with a path",
         7,
         kClip + "unloadMovie('_root.c'); trace(typeof c.k + ' ' + c.getDepth());",
         {"undefined 1"}},
        {"MovieClipLoader.unloadClip",
         8,
         kClip + "trace(new MovieClipLoader().unloadClip(c)); trace(c.k + ' ' + c.v);",
         {"true", "undefined 1"}},
        {"_lockroot reads false",
         8,
         "trace(_root._lockroot + ' ' + this.createEmptyMovieClip('c', 1)._lockroot); c._lockroot = true; "
         "trace(c._lockroot + ' ' + _root);",
         {"false false", "true _level0"}},
        {"_lockroot in SWF 6", 6, "trace(_root._lockroot);", {"false"}},
        {"ifFrameLoaded of a fully loaded movie",
         5,
         "ifFrameLoaded(1) { trace('1'); } ifFrameLoaded(2) { trace('2'); } ifFrameLoaded(100) { "
         "trace('100'); }",
         {"1", "2", "100"}},
        {"WaitForFrame2 takes any value",
         6,
         "var k = 0; ifFrameLoaded(k) { trace('0'); } k = -1; ifFrameLoaded(k) { trace('-1'); } k = 'x';"
         " ifFrameLoaded(k) { trace('x'); } trace(_framesloaded + ' ' + _totalframes);",
         {"0", "-1", "x", "1 1"}},
        {"WaitForFrame skips as many actions as it says",
         4,
         "asm { waitForFrame 5, 1; push \"skipped?\"; trace; push \"after\"; trace }",
         {"skipped?", "after"}},
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
