// Geometry as scripts see it in our player and in Ruffle: properties held as Flash holds
// them, bounds, coordinate conversion, hit tests through masks and strokes, scroll
// rectangles, dragging and the drawing API, on the clips of the geometry stage
// (GeometryStage.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/swfplayer/Player.h"
#include "tests/conformance/tests/GeometryStage.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// Traces a bounds object as "xMin xMax yMin yMax".
const char* const kShow =
    "function show(r) { trace(r.xMin + ' ' + r.xMax + ' ' + r.yMin + ' ' + r.yMax); }\n";

// Expected values follow from where the clips stand. Clip a is at 20, 30 with its width doubled,
// so its own x range 10 to 50 becomes 40 to 120 on the root. Clip b has its origin at 100, 100 and
// is turned a quarter, so a root point x, y is y - 100, 100 - x in b: the point 90, 100 becomes 0,
// 10, and a's root box becomes -65 to -45 by -20 to 60.
TEST(PlayerGeometryRows, Geometry) {
    // A std::string so that the rows can join it to a literal with +, which two character pointers
    // do not allow.
    const std::string show = kShow;
    // Positions are cut to whole twips: 10.33 is 206.6 twips, held as 206, or 10.3, and -4.56
    // becomes -4.55. An infinite _y gives the lowest 32-bit twip count, -2147483648 / 20 =
    // -107374182.4. Setting a width works on the clip's own scale, not on its box: b is turned a
    // quarter, so asking for a width of 40 doubles _xscale, which stretches the height from 40 to
    // 80 and leaves the width at 20. A scroll rectangle changes neither _width nor the bounds.
    const std::vector<Row> rows = {
        {"bounds in the clip's own space and in another's",
         6,
         show + "show(a.getBounds()); show(a.getBounds(_root)); show(a.inner.getBounds(_root)); "
                "show(b.getBounds(_root)); show(a.getBounds(b));",
         {"10 50 5 25", "40 120 35 55", "40 120 35 55", "80 100 100 140", "-65 -45 -20 60"}},
        {"an empty clip's bounds",
         6,
         show + "show(e.getBounds()); show(e.getBounds(_root)); trace(e._width); trace(e.hitTest(50, 50)); "
                "e.lineStyle(2); e.moveTo(10, 10); e.lineTo(20, 10); show(e.getBounds(_root));",
         {"6710886.4 6710886.4 6710886.4 6710886.4", "6710886.4 6710886.4 6710886.4 6710886.4", "0", "false",
          "58 72 58 62"},
         "Ruffle differs: an empty clip's sides are 2^27 - 1 twips (6710886.35), Flash's 2^27; a drawn "
         "line counts with half its width before SWF 8 too"},
        {"bounds in a space named by a path",
         6,
         show + "show(a.getBounds('_root')); trace(typeof a.getBounds(3)); trace(typeof a.getBounds(null));",
         {"40 120 35 55", "undefined", "undefined"}},
        {"width and height from the bounds; setting them scales",
         6,
         "trace(a._width); trace(a._height); trace(b._width); trace(b._height); a._width = 40; "
         "trace(a._xscale); trace(a._width);",
         {"80", "20", "20", "40", "100", "40"}},
        {"strokes count in getBounds, not in getRect",
         8,
         show + "show(s.getBounds()); show(s.getRect()); show(s.getRect(_root));",
         {"-5 45 -5 25", "0 40 0 20", "0 40 150 170"},
         "Ruffle differs: getRect counts strokes as getBounds does"},
        {"getRect is a version 8 method",
         7,
         "trace(typeof s.getRect); trace(typeof s.getBounds);",
         {"undefined", "function"}},
        {"local and global points",
         6,
         "var p = {x: 1, y: 1}; a.inner.localToGlobal(p); trace(p.x + ' ' + p.y);\n"
         "a.inner.globalToLocal(p); trace(p.x + ' ' + p.y); var q = {x: 90, y: 100}; b.globalToLocal(q); "
         "trace(q.x + ' ' + q.y);",
         {"42 36", "1 1", "0 10"}},
        {"hit tests against the box and the shape",
         6,
         "trace(a.hitTest(41, 36)); trace(a.hitTest(39, 36)); trace(a.hitTest(41, 36, true)); "
         "trace(b.hitTest(85, 139, true)); trace(b.hitTest(101, 120, true)); trace(_root.hitTest(41, 36, "
         "true));",
         {"true", "false", "true", "true", "false", "true"}},
        {"hit tests of two clips' boxes",
         6,
         "trace(a.hitTest(b)); trace(a.hitTest(a.inner)); trace(c.hitTest(m)); trace(a.hitTest(c));",
         {"false", "true", "true", "false"}},
        {"strokes count in shape hit tests",
         6,
         "trace(s.hitTest(-3, 150, true)); trace(s.hitTest(-7, 150, true)); trace(s.hitTest(20, 160, true));",
         {"true", "false", "true"}},
        {"what a mask layer hides still hits",
         6,
         "trace(_root.hitTest(5, 5, true)); trace(_root.hitTest(20, 5, true)); trace(k.hitTest(20, 5));",
         {"true", "true", "true"}},
        {"setMask cuts shape hit tests and the mask no longer hits",
         6,
         "trace(c.hitTest(105, 15, true)); var r = c.setMask(m); trace(r); trace(c.hitTest(105, 15, true)); "
         "trace(c.hitTest(125, 25, true)); trace(c.hitTest(105, 15));\n"
         "c.setMask(null); trace(c.hitTest(105, 15, true));",
         {"true", "true", "false", "true", "true", "true"}},
        {"hidden clips in hit tests",
         6,
         "a._visible = false; trace(a.hitTest(41, 36, true)); trace(_root.hitTest(41, 36, true)); "
         "trace(a.hitTest(41, 36));",
         {"true", "true", "true"}},
        {"positions in twips",
         6,
         "a._x = 10.33; trace(a._x); a._y = -4.56; trace(a._y); a._x = 'x'; trace(a._x); a._x = undefined; "
         "trace(a._x);",
         {"10.3", "-4.55", "10.3", "10.3"}},
        {"scales and rotation",
         6,
         "trace(b._rotation); trace(b._xscale); b._rotation = 450; trace(b._rotation); b._rotation = -270; "
         "trace(b._rotation);\n"
         "a._xscale = -50; trace(a._xscale); trace(a._width); trace(a.getBounds(_root).xMin);",
         {"90", "100", "90", "90", "-50", "20", "-5"}},
        {"values that are not numbers in SWF 5",
         5,
         "a._x = 'abc'; trace(a._x); a._xscale = undefined; trace(a._xscale); a._rotation = 'q'; "
         "trace(a._rotation); a._y = Infinity; trace(a._y);",
         {"20", "200", "0", "-107374182.4"}},
        {"values that are not numbers in SWF 7",
         7,
         "a._x = 'abc'; trace(a._x); a._xscale = undefined; trace(a._xscale); a._rotation = 'q'; "
         "trace(a._rotation); a._y = Infinity; trace(a._y);",
         {"20", "200", "0", "-107374182.4"}},
        {"rotation within a half turn, scales after turning",
         6,
         "a._rotation = 190; trace(a._rotation); a._rotation = -190; trace(a._rotation); a._rotation = 720; "
         "trace(a._rotation);\n"
         "a._rotation = 30; trace(a._xscale + ' ' + a._yscale); b._width = 40; trace(b._width + ' ' + "
         "b._height + ' ' + b._xscale + ' ' + b._yscale);",
         {"-170", "170", "0", "200 100", "20 80 200 100"}},
        {"a drag waits for the pointer to move",
         6,
         "a.startDrag(true, 50, 60, 70, 80); trace(a._x + ' ' + a._y); a.stopDrag(); trace(a._droptarget == "
         "'');",
         {"20 30", "true"}},
        {"a scroll rectangle shows part of the clip",
         8,
         show + "a.scrollRect = {x: 5, y: 0, width: 20, height: 10}; trace(a.scrollRect.x + ' ' + "
                "a.scrollRect.width); trace(a._width);\n"
                "show(a.getBounds()); trace(a.hitTest(41, 36, true)); a.scrollRect = undefined; "
                "trace(a.scrollRect);",
         {"5 20", "80", "10 50 5 25", "true", "undefined"}},
    };
    // The movie builder is handed over as a function and makes its movie from a row, so changes to
    // a, b or c do not carry over: several rows rescale or move a, and others still find it at 20,
    // 30 with an _xscale of 200.
    scripttable::RunTable(rows, scripttable::RunInPlayer, geometrystage::Movie);
}

// The rows draw mostly on m, which stands at 120, 20 and already holds a shape of 10 by 10. That
// shape still counts after clear(), which removes what scripts drew: the bounds then read 0 10 0
// 10, not empty. Hit tests take root coordinates, so 145, 25 asks about 25, 5 in m.
TEST(PlayerGeometryRows, Drawing) {
    const std::string show = kShow;
    const std::vector<Row> rows = {
        {"the drawing API from version 6",
         5,
         "trace(typeof _root.lineTo); trace(typeof _root.getBounds);",
         {"undefined", "function"}},
        {"drawn lines count in the bounds with their whole width before SWF 8; getBounds' object has no "
         "class",
         6,
         show + "m.lineStyle(4); m.moveTo(0, 0); m.lineTo(100, 0); m.lineTo(100, 100); show(m.getBounds()); "
                "trace(m._width); trace(m.getBounds()); trace(m.getBounds().__proto__);",
         {"-4 104 -4 104", "108", "[type Object]", "undefined"},
         "Ruffle differs: half the width in every version, and getBounds' object is an Object"},
        {"a point on a fill's left or top edge misses it",
         6,
         "m.beginFill(0xff0000); m.moveTo(10, 10); m.lineTo(50, 10); m.lineTo(50, 50); m.lineTo(10, 50); "
         "m.lineTo(10, 10); m.endFill(); var p = {x: 10, y: 10}; m.localToGlobal(p);\n"
         "trace(m.hitTest(p.x, p.y, true)); trace(m.hitTest(p.x + 5, p.y + 5, true)); "
         "trace(m.hitTest(p.x, p.y, false));",
         {"false", "true", "true"}},
        {"rotations that are not finite, and past the 32-bit range",
         6,
         "var r = createEmptyMovieClip('r', 50); r._rotation = NaN; trace(r._rotation); r._rotation = "
         "Infinity; "
         "trace(r._rotation); r._rotation = 12345467890; trace(r._rotation); r._rotation = -180; "
         "trace(r._rotation); r._rotation = 181; trace(r._rotation); r._rotation = NaN; trace(r._rotation); "
         "trace(r._xscale);",
         {"0", "NaN", "127", "-180", "-179", "-179", "100"},
         "Ruffle differs: turns an angle past the 32-bit range by its own value (130)"},
        {"lines count in the bounds with half their width",
         8,
         show + "m.lineStyle(4, 0xff0000); m.moveTo(0, 0); m.lineTo(30, 0); show(m.getBounds()); "
                "trace(m._width);\n"
                "m.clear(); show(m.getBounds()); m.lineTo(50, 50); show(m.getBounds());",
         {"-2 32 -2 10", "34", "0 10 0 10", "0 50 0 50"}},
        {"fills, curves and getRect",
         8,
         show + "m.beginFill(0x00ff00, 50); m.moveTo(0, 0); m.curveTo(20, 40, 40, 0); m.endFill(); "
                "show(m.getRect());\n"
                "trace(m.hitTest(140, 35, true)); trace(m.hitTest(140, 45, true));",
         {"0 40 0 20", "true", "false"}},
        {"a drawn clip hit-tests its fill",
         6,
         "m.beginFill(0xff); m.moveTo(20, 0); m.lineTo(30, 0); m.lineTo(30, 10); m.lineTo(20, 10); "
         "m.endFill();\n"
         "trace(m.hitTest(145, 25, true)); trace(m.hitTest(135, 25, true)); m.clear(); "
         "trace(m.hitTest(145, 25, true));",
         {"true", "false", "false"}},
        {"gradient fills and SWF 8 line styles",
         8,
         show + "var mx = {matrixType: 'box', x: 0, y: 0, w: 40, h: 40, r: 0};\n"
                "m.lineStyle(10, 0, 100, true, 'none', 'square', 'miter', 3); m.lineGradientStyle('linear', "
                "[0, 0xff], [100, 100], [0, 255], mx);\n"
                "m.beginGradientFill('radial', [0xff0000, 0xff], [100, 50], [0, 255], mx, 'reflect', "
                "'linearRGB', "
                "0.5);\n"
                "m.moveTo(0, 0); m.lineTo(40, 0); m.lineTo(40, 40); m.endFill(); show(m.getBounds());",
         {"-5 45 -5 45"}},
    };
    // Uses the same runner and stage as the other table, so coordinates worked out for one hold
    // for the other.
    scripttable::RunTable(rows, scripttable::RunInPlayer, geometrystage::Movie);
}

// Dragging needs the pointer, which the table runner does not move: our player alone, driven
// as its hosts drive it. Each pointer move traces where the dragged clip went and what lies
// under the pointer.
TEST(PlayerDrag, ClipsFollowThePointer) {
    // The script stores the dragged clip's name in _root.dragged, so one move listener can report
    // on a first and on b after the press. The expected list is left empty because this row does
    // not go through the table runner; the checks below compare the traces.
    const Row row{
        "drag",
        6,
        "Mouse.addListener({onMouseMove: function() { var d = _root[_root.dragged]; trace(d._x + ' ' + "
        "d._y + ' ' + d._droptarget); },\n"
        "    onMouseDown: function() { _root.dragged = 'b'; startDrag(b, true); },\n"
        "    onMouseUp: function() { stopDrag(); }});\n"
        "_root.dragged = 'a'; a.startDrag(false, 0, 0, 150, 60);",
        {}};
    swfplayer::Player player;
    std::vector<std::string> lines;
    // Set before the movie loads, so that lines traced by its first frame are caught as well.
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    // With a view of 200 by 200 the pointer positions below match stage pixels one to one, as the
    // expected clip positions show.
    player.SetViewSize(QSize(200, 200));
    player.LoadBytes(geometrystage::Movie(row));
    // Runs the first frame, where the script adds its mouse listener and starts dragging a. A
    // pointer move sent before this would have no listener to trace it.
    player.Step();
    // Returns the newest n lines, so a check need not know how many were traced before.
    auto last = [&](std::size_t n) {
        // The min keeps the start inside the vector: with one line traced and two asked for, the
        // result has one line and the comparison fails plainly instead of reading before the
        // beginning.
        return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())),
                                        lines.end());
    };
    // Kept offset: the clip stood 20, 30 from the pointer at 0, 0; its origin stays within the
    // rectangle; b lies under the pointer at 90, 120.
    player.MouseMove(QPointF(50, 20));
    // The kept offset asks for 110, 150, and the rectangle's bottom limit holds y at 60. The drop
    // target follows the pointer and not the clip: b covers 80 to 100 by 100 to 140, so it is
    // named although a stays well above it.
    player.MouseMove(QPointF(90, 120));
    // The traced positions are those of the current move, so the drag has to be applied before the
    // script's listener runs. An empty target leaves the space at the end of the first line.
    EXPECT_EQ(last(2), (std::vector<std::string>{"70 50 ", "110 60 /b"}));
    // The StartDrag action with its origin on the pointer; it stays where it was dropped.
    player.MouseDown();
    // The press made the script drag b with its origin locked to the pointer, so b goes to 10, 10
    // whatever offset it had before.
    player.MouseMove(QPointF(10, 10));
    // The listener calls stopDrag here but leaves _root.dragged as b, so the next move still
    // reports on b.
    player.MouseUp();
    // A move after the drop: it adds a trace but must change neither b's position nor its last
    // drop target.
    player.MouseMove(QPointF(30, 30));
    // Two equal lines are the point of the check, one from the drag and one from after it. A drag
    // that went on would give 30 30 in the second.
    EXPECT_EQ(last(2), (std::vector<std::string>{"10 10 /k", "10 10 /k"}));
}

// A script drawing without end: the clip keeps a bounded number of edges, the log says so
// once, and the script goes on.
TEST(PlayerDrawing, EdgesStayBounded) {
    // Asks for 210000 lines, 10000 past the limit of 200000. The ends repeat within x 0 to 99 and
    // y 0 to 6, so the bounds reach their full size early and do not depend on the lines dropped
    // later. The final trace shows that the script ran on after the limit.
    const Row row{"edges",
                  6,
                  "m.lineStyle(1); for (var i = 0; i < 210000; i++) m.lineTo(i % 100, i % 7); "
                  "var r = m.getBounds(); trace(r.xMax + ' ' + r.yMax);",
                  {}};
    // Driven directly and not through the table, because the check needs the player's log as well
    // as the trace. No view size is set, as this script uses no pointer.
    swfplayer::Player player;
    std::vector<std::string> lines;
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    player.LoadBytes(geometrystage::Movie(row));
    // The whole loop runs within this one step, so both the trace and the log can be read once it
    // returns.
    player.Step();
    // An assertion that ends the test, since the next line reads lines[0], which does not exist if
    // the script stopped before its trace.
    ASSERT_FALSE(lines.empty());
    // The largest x is 99, and the line width of 1 brings it to 100. For y the lines reach 6 + 1 =
    // 7, less than the shape m already holds, so its 10 stands.
    EXPECT_EQ(lines[0], "100 10");  // a line's whole width before SWF 8
    const auto& log = player.Log();
    // Counts matching log lines instead of looking for one, so a message repeated for each of the
    // further edges would fail as surely as a missing one. The search text holds the limit itself,
    // so changing the limit means changing this and the loop count above.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("200000 edges") != std::string::npos; }),
              1);
}

}  // namespace
