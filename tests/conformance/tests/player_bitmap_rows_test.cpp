// flash.display.BitmapData as scripts see it in our player: sizes, pixels read back through
// Flash's premultiplied alpha, the methods' pixel results and what each answers, each row
// run in our player and in Ruffle. Pixels are traced as eight hex digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/swfplayer/Player.h"
#include "swf/Bitmaps.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "tests/conformance/tests/Rig.h"
#include "tests/conformance/tests/ScriptTable.h"
#include "tools/asc/Compiler.h"

namespace {

using scripttable::Row;

// Helpers every row may use: hex(n), R(x, y, w, h), P(x, y), row(bitmap, y).
const std::string kPrelude =
    "function hex(n) { var s = ''; for (var i = 7; i >= 0; i--) s += '0123456789abcdef'.charAt((n >>> (i * "
    "4)) & 15); return s; }\n"
    "function R(x, y, w, h) { var o = {}; o.x = x; o.y = y; o.width = w; o.height = h; return o; }\n"
    "function P(x, y) { var o = {}; o.x = x; o.y = y; return o; }\n"
    "function row(b, y) { var s = ''; for (var x = 0; x < b.width; x++) s += hex(b.getPixel32(x, y)) + ' '; "
    "return s; }\n"
    "var B = flash.display.BitmapData;\n";

// Takes the table by value, so the rows can be changed in place and handed back without touching a
// caller's copy. A row used without this step would not know hex, R, P, row or B.
std::vector<Row> WithPrelude(std::vector<Row> rows) {
    // The helpers go in front because the row's statements run from the top and use B at once. The
    // prelude ends in a newline, so the row starts on a line of its own. The version 7 row gets it
    // too, and there flash is undefined, so B comes out undefined and the row traces just that.
    for (Row& r : rows) r.source = kPrelude + r.source;
    return rows;
}

// Each row is a name, the SWF version, the script and the lines it must trace; a fifth string,
// where there is one, says how Ruffle's answer departs from ours. The row helper leaves a space
// after each pixel, so the expected lines of whole rows end in a space. Scripts that trace a
// method call pin its return value as well: scroll and fillRect answer 0, merge and copyChannel
// -1, and threshold the number of pixels that passed.
TEST(PlayerBitmapRows, BitmapData) {
    // Pixels are stored multiplied by their alpha and divided again when read, which loses low
    // bits. Writing 40336699: alpha is 64, red 51 * 64 / 255 = 12.8 is stored as 13, and 13 * 255
    // / 64 = 51.8 reads back as 52, hex 34; green and blue become 68 and 97 the same way. With
    // alpha 0 the colour is lost, so 00FFFFFF reads 00000000. The same loss turns 80FF8040 into
    // 80ff7f40 in the later rows: green 128 is stored as 64, and 127.5 is read as 7f.
    const std::vector<Row> rows = WithPrelude({
        {"size, transparency and the default fill",
         8,
         "var b = new B(4, 3); trace(b.width + ' ' + b.height + ' ' + b.transparent + ' ' + "
         "hex(b.getPixel32(0, "
         "0)));"
         "var c = new B(3.7, 2.2, false, 0x80FF0000); trace(c.width + ' ' + c.height + ' ' + c.transparent + "
         "' ' "
         "+ hex(c.getPixel32(0, 0)) + ' ' + c.getPixel32(0, 0));",
         {"4 3 true ffffffff", "3 2 false ffff0000 -65536"}},
        {"sizes Flash refuses",
         8,
         "var s = [[0, 5], [2881, 5], [-1, 5], [5]]; for (var i = 0; i < s.length; i++) { var b = new "
         "B(s[i][0], "
         "s[i][1]); trace(b.width + ' ' + b.height + ' ' + b.getPixel(0, 0)); } trace(new B(2880, "
         "2880).width);",
         {"undefined undefined undefined", "undefined undefined undefined", "undefined undefined undefined",
          "undefined undefined undefined", "2880"}},
        {"colours read back through premultiplied alpha",
         8,
         "var b = new B(1, 1, true, 0); var v = [0x40336699, 0x01FFFFFF, 0x7F808080, 0x00FFFFFF, 0x10ABCDEF, "
         "0xC0010203, 0x02030405, 0x80818283, 0x33FEFDFC]; var s = '';"
         "for (var i = 0; i < v.length; i++) { b.setPixel32(0, 0, v[i]); s += hex(b.getPixel32(0, 0)) + ' '; "
         "} "
         "trace(s);",
         {"40346897 01ffffff 7f808080 00000000 10afcfef c0010303 02000000 80818183 33fffffa "}},
        {"an opaque bitmap keeps full alpha; setPixel keeps the alpha there",
         8,
         "var c = new B(2, 1, false, 0); c.setPixel32(0, 0, 0x10203040); trace(hex(c.getPixel32(0, 0)));"
         "var h = new B(3, 1, true, 0x80808080); h.setPixel(1, 0, 0x102030); trace(row(h, 0) + "
         "hex(h.getPixel(1, "
         "0)));",
         {"ff203040", "807f7f7f 80102030 807f7f7f 00102030"}},
        {"outside the bitmap and disposed",
         8,
         "var b = new B(2, 2); trace(b.getPixel32(10, 10) + ' ' + b.getPixel(-1, 0) + ' ' + b.dispose());"
         "trace(b.width + ' ' + b.height + ' ' + b.transparent + ' ' + b.rectangle + ' ' + b.getPixel(0, 0) "
         "+ ' ' "
         "+ b.dispose() + ' ' + b.clone());",
         {"0 0 undefined", "-1 -1 -1 -1 -1 -1 -1"}},
        {"fillRect clipped to the bitmap",
         8,
         "var a = new B(4, 4, true, 0); trace(a.fillRect(R(1, 1, 2, 2), 0x80FF8040)); a.fillRect(R(-1, -1, "
         "2, "
         "2), 0xFF0000FF); trace(row(a, 0)); trace(row(a, 1));",
         {"0", "ff0000ff 00000000 00000000 00000000 ", "00000000 80ff7f40 80ff7f40 00000000 "}},
        {"copyPixels: replace, merge, opaque destinations, alpha bitmaps",
         8,
         "var a = new B(4, 4, true, 0); a.fillRect(R(1, 1, 2, 2), 0x80FF8040);"
         "var b = new B(4, 4, true, 0xFF00FF00); b.copyPixels(a, R(0, 0, 4, 4), P(1, 0)); trace(row(b, 1));"
         "var c = new B(4, 4, true, 0xFF00FF00); c.copyPixels(a, R(0, 0, 4, 4), P(1, 0), null, null, true); "
         "trace(row(c, 1));"
         "var o = new B(4, 4, false, 0xFF00FF00); o.copyPixels(a, R(0, 0, 4, 4), P(1, 0)); trace(row(o, 1));"
         "var al = new B(4, 4, true, 0x40000000); var d = new B(4, 4, true, 0xFF00FF00); d.copyPixels(a, "
         "R(0, 0, "
         "4, 4), P(0, 0), al, P(0, 0), false); trace(row(d, 1));"
         "d = new B(4, 4, true, 0xFF00FF00); d.copyPixels(a, R(0, 0, 4, 4), P(0, 0), al, P(0, 0), true); "
         "trace(row(d, 1));",
         {"ff00ff00 00000000 80ff7f40 80ff7f40 ", "ff00ff00 ff00ff00 ff80bf20 ff80bf20 ",
          "ff00ff00 ff00ff00 ff80bf20 ff80bf20 ", "00000000 20ff7f40 20ff7f40 00000000 ",
          "ff00ff00 ff20ef08 ff20ef08 ff00ff00 "}},
        {"copyPixels of a bitmap onto itself goes pixel by pixel",
         8,
         "var e = new B(3, 1, true, 0xFF102030); e.setPixel32(0, 0, 0xFF405060); e.copyPixels(e, R(0, 0, 2, "
         "1), "
         "P(1, 0)); trace(row(e, 0));",
         {"ff405060 ff405060 ff405060 "}},
        {"copyChannel between channels and into alpha",
         8,
         "var a = new B(4, 4, true, 0); a.fillRect(R(1, 1, 2, 2), 0x80FF8040); var f = new B(2, 1, true, "
         "0x80204060);"
         "trace(f.copyChannel(a, R(1, 1, 2, 1), P(0, 0), 1, 4)); trace(row(f, 0));"
         "f.copyChannel(a, R(1, 1, 2, 1), P(0, 0), 8, 1); trace(row(f, 0));"
         "f.copyChannel(a, R(1, 1, 2, 1), P(0, 0), 1, 8); trace(row(f, 0));",
         {"-1", "802040ff 802040ff ", "807f40ff 807f40ff ", "ff7f40ff ff7f40ff "}},
        {"floodFill stops at other colours",
         8,
         "var g = new B(4, 3, true, 0xFFFFFFFF); for (var y = 0; y < 3; y++) g.setPixel32(1, y, 0xFF000000);"
         "trace(g.floodFill(0, 0, 0x80FF0000)); trace(row(g, 0)); trace(row(g, 2));",
         {"1", "80ff0000 ff000000 ffffffff ffffffff ", "80ff0000 ff000000 ffffffff ffffffff "}},
        {"scroll keeps what it uncovers",
         8,
         "var s = new B(3, 3, true, 0); for (var i = 0; i < 6; i++) s.setPixel32(i % 3, int(i / 3), "
         "0xFF000001 "
         "+ i);"
         "trace(s.scroll(1, 1)); trace(row(s, 0) + '| ' + row(s, 1) + '| ' + row(s, 2)); s.scroll(-5, 0); "
         "trace(row(s, 1));",
         {"0", "ff000001 ff000002 ff000003 | ff000004 ff000001 ff000002 | 00000000 ff000004 ff000005 ",
          "ff000004 ff000001 ff000002 "}},
        {"merge, threshold and compare",
         8,
         "var src = new B(3, 1, true, 0x80FF8000); src.setPixel32(1, 0, 0xFF102030);"
         "var m = new B(3, 1, true, 0xFF0000FF); trace(m.merge(src, R(0, 0, 3, 1), P(0, 0), 128, 64, 256, "
         "100)); "
         "trace(row(m, 0));"
         "var th = new B(3, 1, true, 0xFF0000FF); trace(th.threshold(src, R(0, 0, 3, 1), P(0, 0), '>', "
         "0x80000000, 0x11223344, 0xFF000000, true)); trace(row(th, 0));"
         "trace(th.threshold(src, R(0, 0, 3, 1), P(0, 0), '<=', 0x00FF8000, 0x55223344, 0x00FFFFFF, false)); "
         "trace(row(th, 0));"
         "var c1 = new B(2, 1, true, 0xFF102030); var c2 = new B(2, 1, true, 0xFF102030); c2.setPixel32(0, "
         "0, "
         "0xFF302010); c2.setPixel32(1, 0, 0x80102030);"
         "trace(row(c1.compare(c2), 0) + row(c2.compare(c1), 0));"
         "trace(c1.compare(c1.clone()));",
         {"-1", "cd7f1f00 ff080830 cd7f1f00 ", "1", "80ff7f00 111e2d4b 80ff7f00 ", "3",
          "55213345 55213345 55213345 ", "ffe00020 7fffffff ff2000e0 81ffffff ", "0"}},
        {"compare with another size or what is not a bitmap",
         8,
         "var c1 = new B(2, 1); trace(c1.compare(new B(3, 1)) + ' ' + c1.compare(new B(2, 2)) + ' ' + "
         "c1.compare({}) + ' ' + c1.compare(3));",
         {"-3 -4 -1 -1"},
         "Ruffle differs: the movie stops"},
        {"getColorBoundsRect and hitTest",
         8,
         "var gb = new B(5, 4, true, 0); gb.setPixel32(1, 1, 0xFFFF0000); gb.setPixel32(3, 2, 0xFFFF0000);"
         "var k = [[0xFFFFFFFF, 0xFFFF0000, true], [0xFFFFFFFF, 0, false], [0xFFFFFFFF, 0x12345678, true]];"
         "for (var i = 0; i < k.length; i++) { var r = gb.getColorBoundsRect(k[i][0], k[i][1], k[i][2]); "
         "trace(r.x + ' ' + r.y + ' ' + r.width + ' ' + r.height); }"
         "var ht = new B(3, 3, true, 0); ht.setPixel32(1, 1, 0x80FFFFFF);"
         "trace([ht.hitTest(P(0, 0), 0x80, P(1, 1)), ht.hitTest(P(0, 0), 0x81, P(1, 1)), ht.hitTest(P(10, "
         "10), "
         "1, P(11, 11)), ht.hitTest(P(0, 0), 1, R(1, 1, 1, 1)), ht.hitTest(P(0, 0), 1, R(2, 2, 5, 5)), "
         "ht.hitTest(P(0, 0), 1, ht, P(0, 0)), ht.hitTest(P(0, 0), 1, new B(1, 1, false), P(1, 1), 1)]);",
         {"1 1 3 2", "1 1 3 2", "0 0 0 0", "true,false,true,true,false,true,true"}},
        {"noise from Flash's generator",
         8,
         "var n = new B(3, 1, true, 0); trace(n.noise(12345)); trace(row(n, 0));"
         "n.noise(7, 10, 20, 8, false); trace(row(n, 0)); n.noise(-3, 0, 255, 15, true); trace(row(n, 0));"
         "var o = new B(3, 1, false, 0); o.noise(99, 0, 255, 15, false); trace(row(o, 0));",
         {"0", "ff2f00c0 ff78a317 ff5c4aac ", "0e000000 11000000 10000000 ", "c49c9c9c a9676767 20080808 ",
          "ff954035 ff6b7a6d ff8c7d2c "}},
        {"perlinNoise: turbulence, fractal noise, gray, alpha and octave offsets",
         8,
         "var p = new B(6, 1, true, 0);"
         "trace(p.perlinNoise(10, 8, 1, 42, false, false)); trace(row(p, 0));"
         "p.perlinNoise(10, 8, 3, 42, false, true); trace(row(p, 0));"
         "p.perlinNoise(5, 5, 2, -7, false, true, 7, true); trace(row(p, 0));"
         "p.perlinNoise(5, 5, 2, 7, false, false, 8, false); trace(row(p, 0));"
         "p.perlinNoise(5, 5, 2, 7, false, true, 9, true); trace(row(p, 0));"
         "var o = [P(3, 1), P(10, 20)]; p.perlinNoise(4, 6, 2, 3, false, false, 7, false, o); trace(row(p, "
         "0));",
         {"0", "ff000000 ff091316 ff071b2a ff001b38 ff0a1540 ff150b40 ",
          "ff7f7f7f ff846d62 ff7d6e57 ff806c55 ff816f56 ff757a5f ",
          "ff7f7f7f ff858585 ff8f8f8f ff8b8b8b ff8f8f8f ff7f7f7f ",
          "00000000 3a000000 44000000 44000000 3c000000 00000000 ",
          "7fffffff 8a202020 7b4d4d4d 86161616 8ce5e5e5 7fffffff ",
          "ff42675a ff3d4a5c ff101f28 ff231322 ff26241a ff283d30 "}},
        {"paletteMap adds the tables' entries",
         8,
         "var src = new B(2, 1, true, 0xFF102030); src.setPixel32(1, 0, 0xFFFF8000); var pm = new B(2, 1, "
         "true, "
         "0);"
         "function T(v) { var a = []; for (var i = 0; i < 256; i++) a[i] = v; return a; }"
         "function I(sh) { var a = []; for (var i = 0; i < 256; i++) a[i] = i << sh; return a; }"
         "trace(pm.paletteMap(src, R(0, 0, 2, 1), P(0, 0), T(0x00400000), null, null, null)); trace(row(pm, "
         "0));"
         "pm.paletteMap(src, R(0, 0, 2, 1), P(0, 0), I(8), I(0), I(16), I(24)); trace(row(pm, 0));",
         {"-1", "ff402030 ff408000 ", "ff301020 ff00ff80 "},
         "Ruffle differs: every channel a table is given for comes out 0"},
        {"what methods answer on disposed bitmaps, dead sources and missing arguments",
         8,
         "var d = new B(2, 2); d.dispose(); var a = new B(2, 2);"
         "trace([d.fillRect(R(0, 0, 1, 1), 0), d.noise(1), d.scroll(1, 1), d.floodFill(0, 0, 0), "
         "d.getPixel32(0, "
         "0), d.hitTest(P(0, 0), 1, P(0, 0)), d.draw(a), d.compare(a)]);"
         "trace([a.copyPixels(d, R(0, 0, 1, 1), P(0, 0)), a.threshold(d, R(0, 0, 1, 1), P(0, 0), '==', 0), "
         "a.draw(d), a.compare(d), a.merge(d, R(0, 0, 1, 1), P(0, 0), 1, 1, 1, 1)]);"
         "trace([a.fillRect(), a.setPixel(0, 0), a.getPixel(0), a.noise(), a.perlinNoise(1, 1, 1, 1, false), "
         "a.copyPixels(a, R(0, 0, 1, 1)), a.draw(), a.compare(), a.getColorBoundsRect(0)]);",
         {"-1,-1,-1,-1,-1,-1,-1,-1", "-3,-3,-3,-2,-3", "-1,-1,-1,-1,-1,-1,-2,-1,-1"}},
        {"the package and class",
         8,
         "trace(typeof flash + ' ' + typeof flash.display + ' ' + typeof B + ' ' + typeof B.loadBitmap + ' ' "
         "+ "
         "B.loadBitmap('none'));"
         "var x = new B(2, 2); trace(x instanceof B); x.width = 7; trace(x.width);",
         {"object object function function undefined", "true", "2"}},
        {"the package is seen from SWF 8 on",
         7,
         "trace(typeof flash + ' ' + typeof B);",
         {"undefined undefined"}},
    });
    // Blended results in the table follow from the stored values. For copyPixels with merging,
    // 80FF8040 is stored as red 128, green 64, blue 32; over opaque green the 127 parts left add
    // 127 to green, giving 80, bf, 20. With the alpha bitmap of 40, alpha falls to 128 * 64 / 255,
    // about 32, hex 20. In merge, red is 255 * 128 / 256 = 127.5, cut to 7f, and alpha is (128 *
    // 100 + 255 * 156) / 256 = 205, hex cd.
    scripttable::RunTable(rows);
}

// Rows that need flash.geom's classes in our player (Rectangle results, ColorTransform
// arguments); they run once the classes are there.
TEST(PlayerBitmapRows, WithGeometryClasses) {
    // The probe joins the two typeof answers, so it traces functionfunction when both classes are
    // there; with either one absent the text differs. Its list of expected lines stays empty
    // because it is run directly and not through the table.
    const Row probe{"probe", 8, "trace(typeof flash.geom.Rectangle + typeof flash.geom.ColorTransform);", {}};
    const auto ours = scripttable::RunInPlayer(scripttable::RowMovie(probe));
    // The whole list is compared, so a script that stops before its trace also counts as having no
    // classes. GTEST_SKIP returns from the test, and the rows below are then reported as skipped,
    // not failed.
    if (ours.lines != std::vector<std::string>{"functionfunction"})
        GTEST_SKIP() << "flash.geom's classes are not in this player yet";
    // In the colorTransform row the pixel C0406080 gets alpha 192 * 0.5 + 3 = 99, hex 63, and red
    // 64 * 0.5 + 10 = 42, which stored under alpha 99 reads back as 41, hex 29. The second
    // transform shows fractions dropped, red 64 * 0.3 + 0.6 = 19.8 becoming 13 hex, and blue held
    // at ff when it passes 255. The third pixel lies outside the rectangle and must stay as it
    // was. A plain object with a redMultiplier member is no ColorTransform and changes nothing.
    const std::vector<Row> rows = WithPrelude({
        {"rectangles are flash.geom.Rectangle",
         8,
         "var b = new B(4, 3); trace(b.rectangle); trace(b.getColorBoundsRect(0xFF000000, 0xFF000000));"
         "trace(b.rectangle instanceof flash.geom.Rectangle);",
         {"(x=0, y=0, w=4, h=3)", "(x=0, y=0, w=4, h=3)", "true"}},
        {"colorTransform on part of a bitmap",
         8,
         "var k = new B(3, 1, true, 0xC0406080); trace(k.colorTransform(R(0, 0, 2, 1), new "
         "flash.geom.ColorTransform(0.5, 1.5, 1, 0.5, 10, -10, 0, 3))); trace(row(k, 0));"
         "k = new B(3, 1, true, 0xC0406080); k.colorTransform(R(0, 0, 2, 1), new "
         "flash.geom.ColorTransform(0.3, "
         "0.7, 2.2, 1, 0.6, -0.4, 0, 0)); trace(row(k, 0));"
         "k.colorTransform(R(0, 0, 3, 1), {redMultiplier: 0}); trace(row(k, 0));",
         {"-1", "6329867e 6329867e c040607f ", "c01342ff c01342ff c040607f ", "c01342ff c01342ff c040607f "}},
        {"rectangle is made by flash.geom.Rectangle as it is now; -1 when that is no function",
         8,
         "var b = new B(2, 3); trace(b.rectangle); flash.geom.Rectangle = 42; trace(b.rectangle);",
         {"(x=0, y=0, w=2, h=3)", "-1"},
         "Ruffle differs: it makes a Rectangle whatever the global holds"},
    });
    // Reached only when the probe found both classes, since these scripts construct or compare
    // with them by name.
    scripttable::RunTable(rows);
}

// ExportAssets naming one character.
class ExportTag : public swf::FTag {
  public:
    // The tag code goes to the base class, which keeps it for the header. In the initializers the
    // name outside the brackets is the member and the one inside is the parameter, so the equal
    // names do not clash.
    ExportTag(std::uint16_t id, std::string name)
        : FTag(swf::kTagExportAssets), id(id), name(std::move(name)) {}
    // An SWF tag states its length ahead of its contents, so the body is gathered in a stream of
    // its own and WriteTag then puts it into the movie's stream.
    void Write(swf::FOutputStream& stream) override {
        swf::FOutputStream body;
        // ExportAssets begins with the number of id and name pairs that follow. One pair is
        // written here, so this count has to change if the class is ever made to hold more.
        body.WriteU16(1);
        // In each pair the character's id comes before its name. By the SWF format the body for
        // "pic" takes eight bytes: two for the count, two for the id, three letters and a closing
        // zero.
        body.WriteU16(id);
        body.WriteString(name);
        WriteTag(stream, body);
    }
    // Has to be the id of a character defined in the same movie; the test takes it from the bitmap
    // it has just added.
    std::uint16_t id;
    std::string name;
};

// loadBitmap makes a bitmap of an exported picture (lines as Ruffle traces them).
TEST(PlayerBitmapRows, LoadBitmap) {
    // Version 8, since a version 7 script does not see the flash package and could not reach
    // loadBitmap.
    swf::FMovie m(8);
    // Two pixels of four bytes each. The first is opaque red. The second has alpha 80 and a stored
    // green of 40, so scripts read its green as 64 * 255 / 128 = 127.5, traced as 7f.
    const std::uint8_t pixels[] = {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x40, 0x00};  // premultiplied ARGB
    // Format 5 of DefineBitsLossless2 holds 32-bit pixels with alpha, so there are no colour table
    // entries: the count is 0 and the table null. The picture is 2 wide and 1 high, which has to
    // match the eight bytes above. The movie is handed the definition, and the pointer that comes
    // back is used just to read the id.
    auto* bitmap = m.AddDef(std::make_unique<swf::FTagDefineBitsLossless2>(5, 2, 1, 0, nullptr, pixels));
    // Added after the definition it names and before the actions, so that "pic" is already
    // exported when the script asks for it.
    m.Add(std::make_unique<ExportTag>(bitmap->id, "pic"));
    swf::FActionList actions;
    // The script asks for the exported name, for an unknown one and for none at all. The last two
    // must answer undefined and not stop the script, or the second line would be missing.
    asc::Compile(
        kPrelude +
            "var b = B.loadBitmap('pic'); trace(b.width + ' ' + b.height + ' ' + b.transparent + ' ' + "
            "row(b, 0)); trace(B.loadBitmap('none') + ' ' + B.loadBitmap());",
        asc::Options{}, actions);
    // The actions belong to the frame that the next ShowFrame closes, so they are added first.
    m.DoAction(actions);
    m.ShowFrame();
    swf::FOutputStream out;
    m.WriteMovie(out, 2000, 2000, 12);
    swfplayer::Player player;
    std::vector<std::string> lines;
    // The callback is set before the movie is loaded and stepped, so no traced line can be missed.
    // It captures the list by reference and appends to it.
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    // Kept in a variable because the same bytes are loaded here and written to disk for Ruffle
    // below, so both players are given one and the same movie.
    const std::vector<std::uint8_t> bytes = out.GetContent();
    player.LoadBytes(bytes);
    // The movie has a single frame, so one step is enough to run its script.
    player.Step();
    // The first line ends in a space because the row helper puts one after every pixel.
    const std::vector<std::string> expected = {"2 1 true ffff0000 80007f00 ", "undefined undefined"};
    // An EXPECT and not an ASSERT, so a mismatch in our player still leaves the comparison with
    // Ruffle to run.
    EXPECT_EQ(lines, expected);

    // Without the rig the test ends here with just our player's lines checked.
    if (!rig::Ready()) return;
    rig::TempDir dir;
    const auto path = dir / "load.swf";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command below opens the file. Binary mode keeps the bytes as they are on platforms that
    // translate newlines.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Both paths are quoted because the command is passed as one string and a path may hold
    // spaces.
    const auto ruffle = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swftrace.mjs") +
                                   " " + rig::Quote(path.string()));
    // Stops the test when the command fails, since searching the output of a failed run for the
    // lines would say nothing more.
    ASSERT_EQ(ruffle.status, 0) << ruffle.output;
    // The lines are looked for as JSON text, next to each other and in order, with the closing
    // bracket showing that no further line followed. The expected strings contain no quotes or
    // backslashes, so they can be pasted in without escaping.
    EXPECT_NE(ruffle.output.find("\"trace\":[\"" + expected[0] + "\",\"" + expected[1] + "\"]"),
              std::string::npos)
        << ruffle.output;
}

// Bitmaps past the scripts' memory end the script with a line in the log.
TEST(PlayerBitmapRows, MemoryIsBounded) {
    // At four bytes a pixel one such bitmap takes 2880 * 2880 * 4 = 33177600 bytes, so a hundred
    // need over 3.3 billion. The array keeps each one reachable, so none can be collected to make
    // room. The class is named in full because this row does not get the prelude.
    const Row row{
        "many large bitmaps",
        8,
        "var a = []; for (var i = 0; i < 100; i++) a.push(new flash.display.BitmapData(2880, 2880));"
        "trace('all made');",
        {}};
    const auto ours = scripttable::RunInPlayer(scripttable::RowMovie(row));
    // The last trace must never be reached: an 'all made' line would mean that the limit did not
    // stop the script.
    EXPECT_TRUE(ours.lines.empty());
    // Searches for a part of the message, so the rest of the log line may change freely. If it is
    // not found, the whole log is printed with the failure.
    EXPECT_TRUE(std::any_of(ours.log.begin(), ours.log.end(), [](const std::string& line) {
        return line.find("too much memory") != std::string::npos;
    })) << ::testing::PrintToString(ours.log);
}

}  // namespace
