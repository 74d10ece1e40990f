// Bitmap fills of drawn shapes, the displacement map on clips, perlinNoise's stitched tiles,
// pixelDissolve's order and what BitmapData.draw is charged, each row run in our player and in Ruffle. Pixels
// are traced as hex digits. Ruffle's renderer in the rig cannot draw into bitmaps, so rows that read a
// drawing back through BitmapData.draw run in our player only.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// Helpers every row may use: hex(n), P(x, y), B and F.
const std::string kMorePrelude =
    "function hex(n) { var s = ''; for (var i = 7; i >= 0; i--) s += '0123456789abcdef'.charAt((n >>> (i * "
    "4)) & 15); return s; }\n"
    "function P(x, y) { return new flash.geom.Point(x, y); }\n"
    "var B = flash.display.BitmapData; var F = flash.filters;\n";

// The note shared by the rows that fill a bitmap with draw and then read its pixels. It goes in as
// a row's fifth string, the place where other rows describe their own difference from Ruffle.
const char* kCannotDraw = "Ruffle differs: its renderer in the rig cannot draw into bitmaps";

// Works on its own copy of the table and returns it. Unlike a plain object with x and y, the P of
// this prelude makes a real flash.geom.Point, so every row that calls it depends on that class;
// the filter rows also need flash.filters through F.
std::vector<Row> WithMorePrelude(std::vector<Row> rows) {
    // A row's variables share one scope with the helpers, so they must not reuse the names hex, P,
    // B and F. Case matters here: the displacement row has a clip p and a filter f beside P and F,
    // which works because names are case-sensitive from SWF 7 on. The same script in a version 6
    // movie would overwrite its own helpers.
    for (Row& r : rows) r.source = kMorePrelude + r.source;
    return rows;
}

// The first perlinNoise row samples every fifth column of every fourth row, so its 16 by 12 case
// traces 4 * 3 = 12 colours. The second folds each pixel into a checksum, h * 31 plus the colour,
// modulo 2^32; the product stays far below 2^53, so the arithmetic is exact, and because the order
// of pixels counts, a shifted picture fails too. The last pixel is traced beside it as a first
// hint of what went wrong.
TEST(PlayerBitmapMoreRows, FillsDisplacementAndNoise) {
    // In the pixelDissolve row each entry is the index of the changed pixel and the seed returned,
    // which feeds the next call. The found pixel is set to 1 so that the next white one stands
    // out. The first pixel turns white as well, but the search keeps the highest index, so it
    // shows only when it is alone, as in the 1 by 1 case. From seed 0 a 4 by 4 bitmap repeats 9/1
    // after 15 calls. The picture of dots has six marks for a count of 5, the extra one at the
    // corner 2, 1.
    const std::vector<Row> rows = WithMorePrelude({
        {"perlinNoise stitched into tiles: fractal and turbulence, offsets, whole and fractional bases",
         8,
         "var cases = [[16, 12, 10, 7, 3, 5, true, 7], [13, 9, 40, 30, 4, 1234, true, 1], [30, 17, 7.1, 4.4, "
         "2, 5, false, 7], [20, 20, 6.3, 6.3, 2, 9, false, 7]];\n"
         "for (var k = 0; k < cases.length; k++) { var c = cases[k]; var b = new B(c[0], c[1], false, 0);\n"
         "  b.perlinNoise(c[2], c[3], c[4], c[5], true, c[6], c[7], false, [P(3, 1)]);\n"
         "  var s = ''; for (var y = 0; y < c[1]; y += 4) for (var x = 0; x < c[0]; x += 5) s += "
         "hex(b.getPixel(x, y)).substr(2) + ' ';\n"
         "  trace(s); }",
         {"b961ac 8d877c 556465 996f9b a58d92 8c7d78 536a42 9b8f96 968dab 678072 55b965 9b8ab6 ",
          "750000 7d0000 7a0000 850000 910000 790000 9b0000 760000 870000 ",
          "7d4456 3b412e 527335 1a5108 2e2650 333231 196841 524e4b 3b6911 604c64 283e38 121f52 192014 1d261e "
          "174769 507917 410f57 3d256c 971e2c 0b181c 46474c 21762e 44304e 1d0b5d 733f82 1a2524 228e79 "
          "467631 0c3933 673027 ",
          "620936 3c381f 20161a 464567 2e4456 29351e 2f1a26 5b759a 6f2654 266237 2e442d 22524c 458c27 "
          "20283f 301022 228a56 163a50 5a8445 694228 506c4c "}},
        {"perlinNoise stitched: the height's lower frequency comes from the width's chosen one; sizes, "
         "octaves, offsets, zero and negative bases (a checksum of every pixel, then the last pixel)",
         8,
         "var cases = [[10, 6, 3.5, 2.5, 1, 3, true, []], [3, 3, 0.7, 3, 1, 7, true, []],\n"
         "  [12, 5, 0.7, 9, 1, 7, true, []], [10, 10, 30, 3.3, 1, 7, true, []],\n"
         "  [10, 10, 5, 4.05, 1, 7, true, []], [10, 10, 5, 4.1, 1, 7, true, []],\n"
         "  [9, 5, 2, 7, 4, 2, true, []], [64, 48, 13.7, 9.2, 3, 77, true, [P(2.5, -1)]],\n"
         "  [11, 25, 0, -7.5, 4, 78092, true, [P(-0.5, -3)]],\n"
         "  [2, 32, -7.5, 6.5, 5, 49599, false, []], [2, 5, -3, -0.6, 1, 71103, false, []],\n"
         "  [7, 1, 3, 0.3, 2, 1, true, []]];\n"
         "for (var k = 0; k < cases.length; k++) { var c = cases[k]; var b = new B(c[0], c[1], false, 0);\n"
         "  b.perlinNoise(c[2], c[3], c[4], c[5], true, c[6], 7, false, c[7]);\n"
         "  var h = 0; for (var y = 0; y < c[1]; y++) for (var x = 0; x < c[0]; x++)\n"
         "    h = (h * 31 + b.getPixel(x, y)) % 4294967296;\n"
         "  trace(hex(h) + ' ' + hex(b.getPixel(c[0] - 1, c[1] - 1)).substr(2)); }",
         {"677ac87e 73728a", "d5089a96 825375", "7dafd070 cb6b7b", "4f39f643 58a178", "ce4dad82 5d9679",
          "13e6b8a0 688a67", "a04b2fae 43caab", "249d76cf c57b96", "3ccedc9f 7f7f7f", "00000000 000000",
          "2fbb7840 754c54", "a372b180 83b282"}},
        {"pixelDissolve's order, the seeds it returns, and a rectangle of another bitmap",
         8,
         "var cases = [[4, 4, 0], [4, 4, 12345], [3, 7, -5], [8, 1, 7], [1, 1, 3], [2, 3, 2147483647]];\n"
         "for (var k = 0; k < cases.length; k++) { var w = cases[k][0], h = cases[k][1], s = cases[k][2];\n"
         "  var b = new B(w, h, false, 0); var out = '';\n"
         "  for (var n = 0; n < w * h + 1; n++) { s = b.pixelDissolve(b, b.rectangle, P(0, 0), s, 1, "
         "0xFFFFFF); "
         "var where = '-';\n"
         "    for (var i = 0; i < w * h; i++) if (b.getPixel(i % w, Math.floor(i / w)) == 0xFFFFFF) { where "
         "= i; "
         "b.setPixel(i % w, Math.floor(i / w), 1); }\n"
         "    out += where + '/' + s + ' '; }\n"
         "  trace(out); }\n"
         "var src = new B(5, 5, false, 0xFF00FF00); var d = new B(7, 6, false, 0xFF000000);\n"
         "trace(d.pixelDissolve(src, new flash.geom.Rectangle(1, 1, 3, 4), P(2, 1), 9, 5));\n"
         "for (var y = 0; y < d.height; y++) { var s = ''; for (var x = 0; x < d.width; x++) s += "
         "d.getPixel(x, "
         "y) == 0xFF00 ? '#' : '.'; trace(s); }\n"
         "trace(d.pixelDissolve(src, new flash.geom.Rectangle(1, 1, 3, 4), P(2, 1), 9, 40));",
         {"9/1 6/2 11/3 13/5 2/6 15/7 12/8 1/9 14/10 3/11 8/12 5/13 10/14 7/15 4/0 9/1 6/2 ",
          "14/10 3/11 8/12 5/13 10/14 7/15 4/0 9/1 6/2 11/3 13/5 2/6 15/7 12/8 1/9 14/10 3/11 ",
          "8/0 17/1 19/3 12/4 4/12 1/17 3/19 5/21 7/23 16/24 9/25 11/27 20/28 13/29 15/31 10/34 14/38 2/42 "
          "6/46 "
          "18/58 8/0 17/1 ",
          "1/9 3/11 5/13 7/15 4/0 6/2 2/6 1/9 3/11 ", "0/3 0/3 ", "4/0 2/6 1/9 3/11 5/13 4/0 2/6 ", "15",
          ".......", "..#....", "..#.#..", "...##..", "...#...", ".......", "11"}},
        {"a displacement map set on a clip reads back with its members",
         8,
         "var m = new B(4, 3, false, 0xFF8080FF);\n"
         "_root.createEmptyMovieClip('c', 1);\n"
         "c.filters = [new F.DisplacementMapFilter(m, P(2, 3), 1, 4, 10.5, -3, 'color', 0x123456, 0.5)];\n"
         "var g = c.filters[0];\n"
         "trace([c.filters.length, g instanceof F.DisplacementMapFilter, g.mapBitmap == m, g.mapPoint, "
         "g.componentX, g.componentY, g.scaleX, g.scaleY, g.mode, g.color, g.alpha]);",
         {"1,true,false,(x=2, y=3),1,4,10.5,-3,color,1193046,0.498039215686275"}},
        {"the map read back from a clip is a copy of the bitmap",
         8,
         "var m = new B(4, 3, false, 0xFF8080FF); _root.createEmptyMovieClip('c', 1);\n"
         "c.filters = [new F.DisplacementMapFilter(m, P(0, 0), 1, 2, 8, 8)]; m.setPixel(0, 0, 0);\n"
         "var copy = c.filters[0].mapBitmap; trace(copy.width + ' ' + copy.height + ' ' + "
         "hex(copy.getPixel32(0, 0)));",
         {"4 3 ff000000"},
         "Ruffle differs: the map read back has no pixels"},
        {"a displacement map on a clip draws the pixels applyFilter makes, in each mode",
         8,
         "var src = new B(24, 16, false, 0); src.noise(3, 0, 255, 7, false);\n"
         "var m = new B(20, 12, true, 0); m.noise(11, 0, 255, 15, false);\n"
         "var modes = ['wrap', 'clamp', 'ignore', 'color'];\n"
         "for (var k = 0; k < 4; k++) {\n"
         "  var f = new F.DisplacementMapFilter(m, P(3, 2), 1, 8, 60, -40, modes[k], 0x00FF00, 1);\n"
         "  var p = _root.createEmptyMovieClip('p' + k, k + 1); var c = p.createEmptyMovieClip('c', 1);\n"
         "  c.beginBitmapFill(src); c.moveTo(0, 0); c.lineTo(24, 0); c.lineTo(24, 16); c.lineTo(0, 16); "
         "c.endFill();\n"
         "  c.filters = [f];\n"
         "  var drawn = new B(24, 16, false, 0xFFFFFFFF); drawn.draw(p);\n"
         "  var made = new B(24, 16, false, 0xFFFFFFFF); made.applyFilter(src, src.rectangle, P(0, 0), f);\n"
         "  trace(modes[k] + ' ' + drawn.compare(made) + ' ' + (made.compare(src) != 0)); }",
         {"wrap 0 true", "clamp 0 true", "ignore 0 true", "color 0 true"},
         kCannotDraw},
        {"a bitmap fill draws the bitmap's pixels as they are when drawn, tiled, and nothing once disposed",
         8,
         "var t = new B(2, 2, false, 0xFF0000FF); _root.createEmptyMovieClip('d', 1);\n"
         "d.beginBitmapFill(t); d.moveTo(0, 0); d.lineTo(4, 0); d.lineTo(4, 4); d.lineTo(0, 4); "
         "d.endFill();\n"
         "t.setPixel(1, 1, 0x00FF00); var o = new B(4, 4, false, 0xFFFFFFFF); o.draw(d);\n"
         "trace(hex(o.getPixel32(0, 0)) + ' ' + hex(o.getPixel32(1, 1)) + ' ' + hex(o.getPixel32(3, 3)));\n"
         "t.dispose(); var o2 = new B(4, 4, false, 0xFFFFFFFF); o2.draw(d); trace(hex(o2.getPixel32(0, 0)));",
         {"ff0000ff ff00ff00 ff00ff00", "ffffffff"},
         kCannotDraw},
        {"a bitmap fill without repeat stretches its edge pixels; smoothing and a matrix",
         8,
         "var t = new B(2, 1, false, 0xFFFF0000); t.setPixel(1, 0, 0x0000FF); "
         "_root.createEmptyMovieClip('d', "
         "1);\n"
         "d.beginBitmapFill(t, new flash.geom.Matrix(2, 0, 0, 2, 4, 0), false, false);\n"
         "d.moveTo(0, 0); d.lineTo(12, 0); d.lineTo(12, 4); d.lineTo(0, 4); d.endFill();\n"
         "var o = new B(12, 4, false, 0xFFFFFFFF); o.draw(d); var s = '';\n"
         "for (var x = 0; x < 12; x += 2) s += hex(o.getPixel(x, 2)).substr(2) + ' '; trace(s);",
         {"ff0000 ff0000 ff0000 0000ff 0000ff 0000ff "},
         kCannotDraw},
        {"many small draws into a large bitmap are charged what they draw",
         8,
         "var big = new B(2880, 2880, false, 0); var s = new B(1, 1, false, 0xFFFF0000);\n"
         "for (var i = 0; i < 1000; i++) big.draw(s, new flash.geom.Matrix(1, 0, 0, 1, i, 3));\n"
         "trace(hex(big.getPixel32(999, 3)) + ' ' + hex(big.getPixel32(1000, 3)));",
         {"ffff0000 ff000000"},
         kCannotDraw},
    });
    // Some rows prove more than their trace shows. The displacement row also checks that the
    // filtered picture differs from its source, otherwise a filter that did nothing would pass.
    // The fill without repeat is scaled by 2 and moved by 4, so the bitmap covers x from 4 to 8
    // and the samples at 0, 2, 8 and 10 are stretched edge pixels. The last row makes 1000
    // one-pixel draws into 8294400 pixels, which would be far too dear if each were charged for
    // the whole target.
    scripttable::RunTable(rows);
}

// pixelDissolve's count: what it returns and how many pixels it changes for a count and a
// seed, the count left out (a thirtieth of the rectangle), past the rectangle, 0, negative,
// fractional or not a number. The first pixel is dissolved besides the count by each call
// that dissolves any.
TEST(PlayerBitmapMoreRows, PixelDissolveCounts) {
    // The function changed counts the pixels that are no longer black and adds the word first when
    // the top left one is among them. A count of 5 in a 10 by 10 bitmap therefore traces 6, and
    // 2.9 is cut to 2 and traces 3. Counts of 100 and 150 both change all 100 pixels and return
    // the same seed. With 0, a negative count or NaN nothing changes and the seed comes back as it
    // went in.
    const std::vector<Row> rows = WithMorePrelude({
        {"pixelDissolve counts",
         8,
         "function changed(b) { var n = 0; for (var y = 0; y < b.height; y++) for (var x = 0; x < b.width; "
         "x++) if (b.getPixel(x, y) != 0) n++; return n + (b.getPixel(0, 0) ? ' first' : ''); }\n"
         "var cases = [[10, 10, 0, 7], [10, 10, 5, 7], [10, 10, 100, 3], [10, 10, 150, 3], [10, 10, 0, 0],\n"
         "  [10, 10, -5, 7], [10, 10, 2.9, 7], [10, 10, NaN, 7], [31, 2, 1, 1000], [7, 9, 62, -12345], [7, 9, "
         "64, 99]];\n"
         "for (var k = 0; k < cases.length; k++) { var c = cases[k]; var b = new B(c[0], c[1], false, 0);\n"
         "  trace(b.pixelDissolve(b, b.rectangle, P(0, 0), c[3], c[2], 0xFFFFFF) + ' ' + changed(b)); }\n"
         "var sizes = [[10, 10], [60, 30], [5, 5]];\n"
         "for (var k = 0; k < sizes.length; k++) { var w = sizes[k][0], h = sizes[k][1]; var d = new B(w, h, "
         "false, 0);\n"
         "  trace(d.pixelDissolve(new B(w, h, false, 0xFFFFFF), d.rectangle, P(0, 0), 5) + ' ' + changed(d)); }",
         {"7 0", "14 6 first", "4 100 first", "4 100 first", "0 0", "7 0", "9 3 first", "7 0", "41 2 first",
          "7 63 first", "36 63 first", "8 4 first", "104 61 first", "5 0"},
         "Ruffle differs: it dissolves the first pixel for a count of 0 or less, and nothing without a count "
         "(Flash: a thirtieth of the rectangle)"},
    });
    // The second loop leaves the count out, and a thirtieth of the area is taken, rounded down:
    // 100 / 30 gives 3 and so 4 changed pixels, 1800 / 30 gives 60 and so 61, and 25 / 30 gives 0
    // and so none, not even the first. These cases dissolve from a white bitmap, while the first
    // loop dissolves a bitmap into itself and has to pass white as the fill colour. Both start
    // from black, which is what lets changed tell the pixels apart.
    scripttable::RunTable(rows);
}

}  // namespace
