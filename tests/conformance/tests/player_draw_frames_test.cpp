// What a frame draws, kind by kind: masks of every kind of clip, scroll rectangles, text
// fields' backgrounds and borders, bitmap fills under skewed matrices, copied pixels at the
// edges, blend modes and opaque backgrounds, filters' edges, gradients and strokes, each set
// up by a script on the geometry tables' stage and drawn by our player and by Ruffle: the
// frames must agree as the rig's other pictures do.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <span>
#include <string>
#include <vector>

#include "tests/conformance/tests/StageFrames.h"

namespace {

// A clip g of stripes over the whole stage (depth 20), for masks to cut, and the drawing
// helpers the scenes share.
constexpr const char* kPrelude = R"(
function board() {
    var g = _root.createEmptyMovieClip('g', 20);
    for (var i = 0; i < 10; i++) {
        g.beginFill(i % 2 ? 0x3060c0 : 0xe0a020);
        g.moveTo(0, i * 20); g.lineTo(200, i * 20); g.lineTo(200, i * 20 + 20); g.lineTo(0, i * 20 + 20);
        g.endFill();
    }
    return g;
}
function box(c, x0, y0, x1, y1, color) {
    c.beginFill(color); c.moveTo(x0, y0); c.lineTo(x1, y0); c.lineTo(x1, y1); c.lineTo(x0, y1); c.endFill();
}
function backwards(c, x0, y0, x1, y1, color) {
    c.beginFill(color); c.moveTo(x0, y0); c.lineTo(x0, y1); c.lineTo(x1, y1); c.lineTo(x1, y0); c.endFill();
}
var B = flash.display.BitmapData, R = flash.geom.Rectangle, P = flash.geom.Point, M = flash.geom.Matrix;
function checks() {
    var bd = new B(20, 20, false, 0xff0000);
    bd.fillRect(new R(0, 0, 10, 10), 0x0000ff); bd.fillRect(new R(10, 10, 10, 10), 0x00c000);
    return bd;
}
)";

// One picture to compare. The tables fill it by position, so a new field belongs at the end with a
// default, or the entries would shift.
struct DrawScene {
    const char* name;
    // Runs straight after the table's prelude as part of the same script, so it sees the helpers
    // and may reuse names. Some filter scenes give b, c or k a new value, which works because the
    // prelude has by then hidden the stage's clips of those names.
    const char* script;
    // What goes on to the scene is whether there is a note, not its words, so any text here, even
    // an empty one, takes the scene out of the comparison.
    const char* note = nullptr;  // "Ruffle differs: ...": drawn by ours only
};

// The stripes lie at depth 20 and most masks at 30 or above, so neither replaces the other.
// Several masks are there to tell fill rules apart. box and backwards run round in opposite
// directions, so where 20..120 and 70..180 overlap, from 70 to 120, their windings would cancel if
// added up. The ring's two loops run the same way, so a non-zero rule would fill its middle and an
// even-odd rule would leave it open. The copyPixels scene takes source rectangles reaching past
// the 20 x 20 bitmap and puts them over the target's borders.
const DrawScene kDrawScenes[] = {
    {"mask: a nested scaled clip", "board().setMask(a);"},
    {"mask: a turned clip", "board().setMask(b);"},
    {"mask: drawn with a curve",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); d.beginFill(0); "
     "d.moveTo(100, 10); d.curveTo(190, 10, 190, 100); d.lineTo(10, 190); d.endFill(); "
     "g.setMask(d);"},
    {"mask: children drawn opposite ways",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); "
     "box(d.createEmptyMovieClip('p', 1), 20, 20, 120, 120, 0); "
     "backwards(d.createEmptyMovieClip('q', 2), 70, 70, 180, 160, 0); "
     "g.setMask(d);"},
    {"mask: two fills drawn opposite ways",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); "
     "box(d, 20, 20, 120, 120, 0); backwards(d, 70, 70, 180, 160, 0); "
     "g.setMask(d);"},
    {"mask: a ring in one fill",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); d.beginFill(0); "
     "d.moveTo(20, 20); d.lineTo(180, 20); d.lineTo(180, 180); d.lineTo(20, 180); "
     "d.lineTo(20, 20); d.moveTo(60, 60); d.lineTo(140, 60); d.lineTo(140, 140); "
     "d.lineTo(60, 140); d.lineTo(60, 60); d.endFill(); g.setMask(d);"},
    {"mask: lines only",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); d.lineStyle(16, 0); "
     "d.moveTo(20, 20); d.lineTo(180, 60); d.lineTo(40, 170); g.setMask(d);"},
    {"mask: a bitmap",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); "
     "var bd = new B(120, 80, true, 0); bd.fillRect(new R(0, 0, 60, 40), 0xff00ff00); "
     "d.attachBitmap(bd, 1); d._x = 40; d._y = 60; d._rotation = 15; g.setMask(d);"},
    {"mask: a hidden clip", "m._visible = false; m._xscale = m._yscale = 600; board().setMask(m);"},
    {"mask: moved after it was set", "board().setMask(m); m._x = 30; m._xscale = 1000; m._yscale = 400;"},
    {"mask: a clip whose child is masked",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); "
     "box(d.createEmptyMovieClip('p', 1), 10, 10, 190, 100, 0); "
     "box(d.createEmptyMovieClip('q', 2), 60, 0, 120, 200, 0); "
     "d.p.setMask(d.q); g.setMask(d);"},
    {"mask: a clip under a mask layer", "k._xscale = k._yscale = 300; k.setMask(a);"},
    {"mask: masks a clip with its own mask",
     "var g = board(); var d = _root.createEmptyMovieClip('d', 30); "
     "box(d, 0, 0, 150, 150, 0); g.setMask(d); "
     "var h = g.createEmptyMovieClip('h', 100); box(h, 40, 40, 200, 200, "
     "0xff00ff); var e2 = _root.createEmptyMovieClip('e2', 31); "
     "box(e2, 100, 0, 200, 200, 0); h.setMask(e2);"},
    {"scroll rectangle: turned and moved",
     "var g = board(); g._rotation = 10; g._x = 40; "
     "g.scrollRect = new R(30, 50, 120, 90);"},
    {"text field: background and border",
     "_root.createTextField('t', 40, 20, 20, 120, 40); "
     "t.background = true; t.backgroundColor = 0xffcc00; t.border = true; "
     "t.borderColor = 0xff0000; _root.createTextField('u', 41, 30, 100, 80, "
     "60); u.border = true;"},
    {"bitmap fill: turned and skewed",
     "var d = _root.createEmptyMovieClip('d', 30); var x = new M(1, 0.3, -0.4, 1, 10, 5); "
     "x.rotate(0.5); d.beginBitmapFill(checks(), x, true, false); "
     "d.moveTo(10, 10); d.lineTo(190, 10); d.lineTo(190, 190); d.lineTo(10, 190); "
     "d.endFill();"},
    {"bitmap fill: not repeated",
     "var d = _root.createEmptyMovieClip('d', 30); var x = new M(); x.scale(3, 2); "
     "x.rotate(0.3); x.translate(60, 40); d.beginBitmapFill(checks(), x, false, false); "
     "d.moveTo(10, 10); d.lineTo(190, 10); d.lineTo(190, 190); d.lineTo(10, 190); "
     "d.endFill();"},
    {"copyPixels at the edges",
     "var to = new B(100, 100, false, 0xffffff); "
     "to.copyPixels(checks(), new R(-5, -5, 30, 30), new P(90, 90)); "
     "to.copyPixels(checks(), new R(5, 5, 30, 30), new P(-10, 40)); "
     "to.copyPixels(checks(), new R(0, 0, 20, 20), new P(40, -8)); "
     "var d = _root.createEmptyMovieClip('d', 30); d.attachBitmap(to, 1); "
     "d._xscale = d._yscale = 200;"},
    {"blend: hard light",
     "board(); var d = _root.createEmptyMovieClip('d', 30); box(d, 0, 0, 100, 200, 0x204080); "
     "box(d, 100, 0, 200, 100, 0xc0e0ff); box(d, 100, 100, 200, 200, 0x808080); "
     "d._alpha = 70; d.blendMode = 'hardlight';"},
    {"blend: a layer with alpha",
     "board(); var d = _root.createEmptyMovieClip('d', 30); "
     "box(d.createEmptyMovieClip('p', 1), 20, 20, 120, 120, 0xff0000); "
     "box(d.createEmptyMovieClip('q', 2), 70, 70, 180, 180, 0x00ff00); "
     "d.q.blendMode = 'alpha'; d.q._alpha = 30; d.blendMode = 'layer'; d._alpha = 60;"},
    {"opaque background",
     "var d = _root.createEmptyMovieClip('d', 30); box(d, 20, 20, 60, 60, 0xff0000); "
     "box(d, 100, 100, 140, 170, 0x0000ff); d.opaqueBackground = 0x00ff00; d._rotation = 10;"},
};

// The fixture holds no state for the single tests; it is there so that a Qt application exists
// before any of them draws.
class DrawFrames : public ::testing::Test {
  protected:
    // Runs once, before the suite's first test, and not before each one.
    static void SetUpTestSuite() {
        // Static because Qt keeps a reference to argc and the argv pointers for as long as the
        // application lives, which is longer than this function runs.
        static int argc = 1;
        // A writable array, since argv holds char* and a string literal would not convert to that.
        static char name[] = "draw_frames";
        // The closing null follows the convention for argv and is not counted in argc.
        static char* argv[] = {name, nullptr};
        // Qt allows one application object in a process, so one that another suite has already
        // made is used as it is.
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

// Builds its list by hand in the same way as ScenesOf, which is declared further down, after this
// test.
TEST_F(DrawFrames, AgreeWithRuffle) {
    std::vector<stageframes::Scene> scenes;
    // The prelude is put before each script, so every scene starts with its own fresh helpers and
    // nothing drawn by one scene is left for the next.
    for (const DrawScene& scene : kDrawScenes)
        scenes.push_back({scene.name, 8, std::string(kPrelude) + scene.script, "wgpu-webgl", scene.note != nullptr});
    // All the scenes go over in one call. The second argument differs between the three tests, so
    // each set keeps a name of its own.
    stageframes::ExpectFramesAgree(scenes, "draw");
}

// Filters' edges: boxes of 20 x 20 pixels in a grid, each with its own filter (the stage's
// clips hidden). Knocked-out hard shadows leave only the sliver the offset uncovers.
constexpr const char* kFilterPrelude = R"(
a._visible = b._visible = c._visible = m._visible = s._visible = k._visible = false;
var F = flash.filters;
function square(n, x, y, size, color, filter) {
    var t = _root.createEmptyMovieClip('t' + n, 100 + n);
    t.beginFill(color); t.moveTo(0, 0); t.lineTo(size, 0); t.lineTo(size, size); t.lineTo(0, size); t.endFill();
    t._x = x; t._y = y; t.filters = [filter];
}
function tile(n, col, row, color, filter) { square(n, 15 + col * 36, 15 + row * 45, 20, color, filter); }
var angles = [0, 30, 45, 135, 200];
)";

// The number passed to tile or square also sets the depth, 100 + n, so it must differ within a
// scene or a later box would replace an earlier one: r * 5 + i gives 0 to 19. Five columns 36
// apart end at 15 + 4 * 36 + 20 = 179, inside the stage's 200. A distance of 0.5 at 30 degrees
// moves 0.5 * cos 30 = 0.43 sideways, which rounds to 0, while at 0 degrees it moves 0.5, which
// rounds to 1. The last mask scene adds a second square after setMask, so a mask shape kept from
// the first call would lack it.
const DrawScene kFilterScenes[] = {
    // A shadow's or bevel's offset is rounded to whole pixels (0.5 to 1, 0.43 to 0), as
    // Ruffle draws it; only Ruffle backs the rule.
    {"drop shadow: fractional distances, hard, knocked out",
     "var d = [0.5, 1.5, 2.5, -3.25]; for (var r = 0; r < 4; r++) for (var i = 0; i < 5; i++) "
     "tile(r * 5 + i, i, r, 0xff0000, new F.DropShadowFilter(d[r], angles[i], 0x000000, 1, 0, 0, 1, 1, false, "
     "true));"},
    {"drop shadow: fractional distances, blurred",
     "var d = [0.5, 1.5, 2.5, -3.25]; for (var r = 0; r < 4; r++) for (var i = 0; i < 5; i++) "
     "tile(r * 5 + i, i, r, 0xff0000, new F.DropShadowFilter(d[r], angles[i], 0x000000, 1, 4, 4, 2, 1));"},
    {"bevel: fractional distances",
     "var d = [0.5, 1.5, 2.5, -3.25]; for (var r = 0; r < 4; r++) for (var i = 0; i < 5; i++) "
     "tile(r * 5 + i, i, r, 0x808080, new F.BevelFilter(d[r], angles[i], 0xffffff, 1, 0x000000, 1, 2, 2, 2, "
     "1));"},
    // Ruffle's inner glows also tint the whole inside, by 2 levels a pass before the strength,
    // where the inverted alpha is 0: at strength 1 and quality 1 or 2 the tint stays within
    // the bounds, and the edges' depth is compared.
    {"glow: inner, at quality 1 and 2",
     "var q = [1, 2]; var b = [4, 8, 16]; for (var r = 0; r < 2; r++) for (var i = 0; i < 3; i++) "
     "square(r * 3 + i, 8 + i * 64, 8 + r * 90, 56, 0xffffff, new F.GlowFilter(0x0000ff, 1, b[i], b[i], 1, q[r], "
     "true));"},
    {"glow: inner, strong, at quality 3",
     "var b = [4, 8, 16]; for (var i = 0; i < 3; i++) "
     "square(i, 8 + i * 64, 40, 56, 0xffffff, new F.GlowFilter(0x0000ff, 1, b[i], b[i], 2, 3, true));",
     "Ruffle differs: it tints the whole inside of an inner glow (12 levels here), where the "
     "inverted alpha it glows from is 0"},
    {"knockout and hidden objects",
     "var k = [new F.GlowFilter(0x00c000, 1, 8, 8, 2, 2, false, true), "
     "new F.GlowFilter(0x00c000, 1, 8, 8, 1, 2, true, true), "
     "new F.DropShadowFilter(4, 45, 0x000000, 1, 6, 6, 1, 2, false, true), "
     "new F.DropShadowFilter(4, 45, 0x000000, 1, 6, 6, 1, 2, true, true), "
     "new F.DropShadowFilter(4, 45, 0x000000, 1, 6, 6, 1, 2, false, false, true), "
     "new F.BevelFilter(3, 45, 0xffffff, 1, 0x000000, 1, 4, 4, 1, 2, 'inner', true), "
     "new F.BevelFilter(3, 45, 0xffffff, 1, 0x000000, 1, 4, 4, 1, 2, 'outer', true), "
     "new F.BevelFilter(3, 45, 0xffffff, 1, 0x000000, 1, 4, 4, 1, 2, 'full', true)]; "
     "for (var i = 0; i < 8; i++) square(i, 10 + (i % 4) * 48, 20 + Math.floor(i / 4) * 90, 36, 0xd04040, k[i]);"},
    {"a cached clip whose child glows",
     "var c = _root.createEmptyMovieClip('c', 50); square(0, 20, 20, 40, 0xd04040, "
     "new F.GlowFilter(0x00c000, 1, 10, 10, 2, 2)); t0.swapDepths(60); "
     "var inner = c.createEmptyMovieClip('inner', 1); inner.beginFill(0x4040d0); inner.moveTo(0, 0); "
     "inner.lineTo(40, 0); inner.lineTo(40, 40); inner.lineTo(0, 40); inner.endFill(); inner._x = 110; inner._y = 60; "
     "inner.filters = [new F.GlowFilter(0x00c000, 1, 10, 10, 2, 2)]; c.cacheAsBitmap = true; c._x = 5;"},
    {"mask: set again after a change",
     "var g = _root.createEmptyMovieClip('g', 20); g.beginFill(0x3060c0); g.moveTo(0, 0); g.lineTo(200, 0); "
     "g.lineTo(200, 200); g.lineTo(0, 200); g.endFill(); var d = _root.createEmptyMovieClip('d', 30); "
     "d.beginFill(0); d.moveTo(10, 10); d.lineTo(60, 10); d.lineTo(60, 60); d.lineTo(10, 60); d.endFill(); "
     "g.setMask(d); d.beginFill(0); d.moveTo(100, 100); d.lineTo(180, 100); d.lineTo(180, 180); "
     "d.lineTo(100, 180); d.endFill(); g.setMask(null); g.setMask(d);"},
    {"drop shadow: inner, fractional distance",
     "for (var i = 0; i < 5; i++) square(i, 8 + (i % 3) * 64, 20 + Math.floor(i / 3) * 90, 50, 0xffffff, "
     "new F.DropShadowFilter(2.5, angles[i], 0x000000, 1, 4, 4, 1, 2, true));"},
};

// Gradients and strokes drawn by scripts (the stage's clips hidden).
constexpr const char* kShapePrelude = R"(
a._visible = b._visible = c._visible = m._visible = s._visible = k._visible = false;
var M = flash.geom.Matrix;
function rect(d, x0, y0, x1, y1) { d.moveTo(x0, y0); d.lineTo(x1, y0); d.lineTo(x1, y1); d.lineTo(x0, y1); d.lineTo(x0, y0); }
function box(x, y, w, h) { var g = new M(); g.createGradientBox(w, h, 0, x, y); return g; }
)";

// Here box returns a gradient matrix and draws nothing, unlike the box of the first prelude, so
// scenes cannot be moved between the tables unchanged. The reflected and repeated gradients are 40
// wide in a rectangle of 180, so they run 4.5 times. Both sharp corners have the same angle, about
// 21 degrees, and so a miter 1 / sin(10.6) = 5.4 times the thickness: within the limit of 10 in
// one scene, past the limit of 1 in the next. In the winding scene both rectangles run the same
// way, and their overlap from 60 to 120 would be a hole under an even-odd rule.
const DrawScene kShapeScenes[] = {
    {"gradients: stops sharing a ratio, unsorted ratios",
     "var d = _root.createEmptyMovieClip('d', 30);"
     "d.beginGradientFill('linear', [0xff0000, 0x00ff00, 0x0000ff], [100, 100, 100], [0, 128, 128], box(10, 10, 180, 50));"
     "rect(d, 10, 10, 190, 60); d.endFill();"
     "d.beginGradientFill('linear', [0xff0000, 0x00ff00, 0x0000ff], [100, 100, 100], [0, 200, 100], box(10, 70, 180, 50));"
     "rect(d, 10, 70, 190, 120); d.endFill();"
     "d.beginGradientFill('linear', [0xff0000, 0x0000ff], [100, 100], [0, 255], box(10, 130, 180, 50), 'pad', 'linearRGB');"
     "rect(d, 10, 130, 190, 180); d.endFill();"},
    {"gradients: focal radial, reflected and repeated",
     "var d = _root.createEmptyMovieClip('d', 30);"
     "d.beginGradientFill('radial', [0xffff00, 0x0000c0], [100, 100], [0, 255], box(10, 10, 90, 90), 'pad', 'RGB', 0.7);"
     "rect(d, 10, 10, 100, 100); d.endFill();"
     "d.beginGradientFill('radial', [0xffff00, 0x0000c0], [100, 100], [0, 255], box(110, 10, 80, 80), 'pad', 'RGB', -0.5);"
     "rect(d, 110, 10, 190, 90); d.endFill();"
     "d.beginGradientFill('linear', [0xff0000, 0x0000ff], [100, 100], [0, 255], box(10, 110, 40, 30), 'reflect');"
     "rect(d, 10, 110, 190, 140); d.endFill();"
     "d.beginGradientFill('linear', [0xff0000, 0x0000ff], [100, 100], [0, 255], box(10, 150, 40, 30), 'repeat');"
     "rect(d, 10, 150, 190, 190); d.endFill();"},
    {"strokes: caps, joins and a long miter",
     "var d = _root.createEmptyMovieClip('d', 30); var caps = ['round', 'square', 'none']; var joins = ['round', 'bevel', 'miter'];"
     "for (var i = 0; i < 3; i++) { d.lineStyle(10, 0x204080, 100, false, 'normal', caps[i], joins[i], 3);"
     "d.moveTo(20 + i * 60, 60); d.lineTo(40 + i * 60, 20); d.lineTo(60 + i * 60, 60); }"
     "d.lineStyle(8, 0x008000, 100, false, 'normal', 'none', 'miter', 10); d.moveTo(110, 120); d.lineTo(190, 100); d.lineTo(110, 90);"},
    {"strokes: a miter past its limit",
     "var d = _root.createEmptyMovieClip('d', 30); d.lineStyle(8, 0x800000, 100, false, 'normal', 'none', 'miter', 1);"
     "d.moveTo(20, 120); d.lineTo(100, 100); d.lineTo(20, 90);",
     "Ruffle differs: it bevels a join past its miter limit, where Flash cuts the miter off the limit "
     "times the thickness beyond the join"},
    {"strokes: scale modes under a scaled clip",
     "var modes = ['normal', 'none', 'horizontal', 'vertical']; for (var i = 0; i < 4; i++) {"
     "var d = _root.createEmptyMovieClip('d' + i, 30 + i); d.lineStyle(2, 0x000000, 100, false, modes[i]);"
     "rect(d, 0, 0, 20, 10); d._x = 10 + i * 48; d._y = 20; d._xscale = 200; d._yscale = 400; }"
     "var h = _root.createEmptyMovieClip('h', 40); h.lineStyle(0, 0xc00000); rect(h, 0, 0, 20, 10);"
     "h._x = 10; h._y = 100; h._xscale = 400; h._yscale = 600;",
     "Ruffle differs: it draws every scale mode as normal, and a line of thickness 0 scaled, where "
     "Flash keeps a hairline"},
    {"fills: non-zero winding",
     "var d = _root.createEmptyMovieClip('d', 30); d.beginFill(0x2060a0); rect(d, 20, 20, 120, 120);"
     "rect(d, 60, 60, 180, 180); d.endFill();"},
};

// A table's scenes, each after the prelude its table shares.
std::vector<stageframes::Scene> ScenesOf(std::span<const DrawScene> table, const char* prelude) {
    // The span lets tables of different lengths share this function, and the result keeps the
    // table's order.
    std::vector<stageframes::Scene> scenes;
    // Name and script are joined into strings of the scene's own, so nothing here depends on how
    // long the prelude pointer stays valid. The note shrinks to a yes or no.
    for (const DrawScene& scene : table)
        scenes.push_back({scene.name, 8, std::string(prelude) + scene.script, "wgpu-webgl", scene.note != nullptr});
    return scenes;
}

// The prelude has to match the table. With the filters' prelude these scripts would find neither
// rect nor the gradient box, and nothing would be drawn to compare.
TEST_F(DrawFrames, ShapesAgreeWithRuffle) {
    stageframes::ExpectFramesAgree(ScenesOf(kShapeScenes, kShapePrelude), "shapes");
}

// Also needs its own prelude, for tile, square, F and the five angles. Hiding the stage's clips
// first leaves the boxes and their filtered edges alone in the picture, so a difference points to
// the filter.
TEST_F(DrawFrames, FiltersAgreeWithRuffle) {
    stageframes::ExpectFramesAgree(ScenesOf(kFilterScenes, kFilterPrelude), "filters");
}

}  // namespace
