// flash.geom, a clip's transform and the Color class as scripts see them in our player,
// each row run in our player and in Ruffle. Matrix results carry the rounding of Flash's
// own matrix form (single-precision scales, whole twips).
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// Runs scripts whose traces pin the exact text a value gives, so number formatting, the order in
// which for-in lists members and the order of side effects count as much as the values. A row
// holds its name, the SWF version, the script, the expected trace lines and, for some rows, a note
// on where Ruffle differs. The version decides what exists: flash.geom reads as undefined in the
// rows for versions 6 and 7 and as functions in 8, though the version 7 row that clears property
// flags on flash finds the classes there without their native members.
TEST(PlayerGeomRows, GeometryClassesTransformAndColor) {
    // Expected numbers follow from cutting to fixed point. A third of a pixel is 6.67 twips and is
    // held as 6, so translating by the same third gives 12 twips, or 0.6. A multiplier of 0.3 set
    // on a clip becomes 76/256 = 0.296875, while a ColorTransform that is not on a clip keeps 0.3.
    // Nested multipliers of 3.5 and 0.1 are 896 and 25 in 256ths; 896 * 25 / 256 is cut to 87,
    // which reads 0.33984375. The rgb offsets are joined by OR, not by addition: 0x40500 with
    // 0x1ff gives 0x405ff = 263679.
    const std::vector<Row> rows = {
        {"the package by version",
         6,
         "trace(typeof flash); trace(typeof _root.transform); trace(typeof Color);",
         {"undefined", "undefined", "function"}},
        {"the package in SWF 7",
         7,
         "trace(typeof flash); trace(typeof _root.transform);",
         {"undefined", "undefined"}},
        {"the package in SWF 8",
         8,
         "trace(typeof flash.geom.Point); trace(typeof flash.geom.Transform); trace(typeof _root.transform);",
         {"function", "function", "object"}},
        {"Point",
         8,
         "var P = flash.geom.Point; var p = new P(1, 2); trace(p); trace(new P()); trace(new P(3)); "
         "trace(p.length);\n"
         "var s = ''; for (var k in p) s += k + ','; trace(s);\n"
         "trace(p.clone().equals(p)); trace(p.equals({x: 1, y: 2})); trace(p.add(new P(1, 1))); "
         "trace(p.subtract(new P(1, 1)));\n"
         "p.normalize(10); trace(p); p.offset(1, 1); trace(p); var z = new P(); z.normalize(5); trace(z);\n"
         "trace(P.distance(new P(0, 0), new P(3, 4))); trace(P.distance({x: 0, y: 0}, {x: 3, y: 4}));\n"
         "trace(P.interpolate(new P(0, 0), new P(10, 10), 0.25)); trace(P.polar(2, Math.PI / 2));",
         {"(x=1, y=2)", "(x=0, y=0)", "(x=3, y=undefined)", "2.23606797749979",
          "toString,normalize,add,subtract,equals,offset,clone,length,x,y,", "true", "true", "(x=2, y=3)",
          "(x=0, y=1)", "(x=4.47213595499958, y=8.94427190999916)",
          "(x=5.47213595499958, y=9.94427190999916)", "(x=0, y=0)", "5", "undefined", "(x=7.5, y=7.5)",
          "(x=1.22464679914735e-16, y=2)"}},
        {"a Point's length with NaN and an infinity",
         8,
         "var P = flash.geom.Point; trace(new P(Infinity, NaN).length); trace(P.distance(new P(40, NaN), new "
         "P(50, -Infinity)));\n"
         "trace(new P(-Infinity, 0).length);",
         {"NaN", "NaN", "Infinity"}},
        {"geometry as text: each member by its valueOf, as a script joins it",
         8,
         "var P = flash.geom.Point; var o = {valueOf: function() { trace('v'); return 5; },\n"
         "toString: function() { return 't'; }};\n"
         "trace(new P(o, true)); trace(new flash.geom.Rectangle(o, 1, 2, 3));",
         {"v", "(x=5, y=true)", "v", "(x=5, y=1, w=2, h=3)"},
         "Ruffle differs: joins the members by toString"},
        {"a Rectangle made without arguments empties itself through its setEmpty",
         8,
         "var R = flash.geom.Rectangle; R.prototype.setEmpty = function() { trace('e'); this.y = 1; };\n"
         "trace(new R()); trace(new R(5));",
         {"e", "(x=undefined, y=1, w=undefined, h=undefined)",
          "(x=5, y=undefined, w=undefined, h=undefined)"},
         "Ruffle differs: fills the members with 0 itself"},
        {"Rectangle",
         8,
         "var R = flash.geom.Rectangle; var r = new R(1, 2, 3, 4); trace(r); trace(new R()); trace(new "
         "R(1));\n"
         "var s = ''; for (var k in r) s += k + ','; trace(s);\n"
         "trace(r.left + ' ' + r.right + ' ' + r.top + ' ' + r.bottom + ' ' + r.size + ' ' + r.topLeft + ' ' "
         "+ "
         "r.bottomRight);\n"
         "trace(r.contains(1, 2)); trace(r.contains(4, 6)); trace(r.intersection(new R(2, 3, 10, 10)));\n"
         "trace(r.union(new R(2, 3, 10, 10))); trace(new R(0, 0, 0, 0).union(new R(5, 5, 1, 1)));\n"
         "trace(r.intersects(new R(4, 0, 5, 5))); trace(r.intersection(new R(20, 20, 5, 5)));\n"
         "trace(r.containsRectangle(new R(1, 2, 3, 4))); trace(r.equals(new R(1, 2, 3, 4))); "
         "trace(r.equals({x: 1, y: 2, width: 3, height: 4}));\n"
         "trace(r.isEmpty()); trace(new R(0, 0, -1, 5).isEmpty()); r.inflate(1, 2); trace(r);\n"
         "trace(new R('a', 2, '3', 4)); trace(new R('a', 2, '3', 4).right); trace(new R('1', 2, '3', "
         "4).contains(2, "
         "3));",
         {"(x=1, y=2, w=3, h=4)",
          "(x=0, y=0, w=0, h=0)",
          "(x=1, y=undefined, w=undefined, h=undefined)",
          "toString,equals,union,intersects,intersection,containsRectangle,containsPoint,contains,"
          "offsetPoint,"
          "offset,inflatePoint,inflate,size,bottomRight,topLeft,bottom,top,right,left,isEmpty,setEmpty,clone,"
          "height,width,y,x,",
          "1 4 2 6 (x=3, y=4) (x=1, y=2) (x=4, y=6)",
          "true",
          "false",
          "(x=2, y=3, w=2, h=3)",
          "(x=1, y=2, w=11, h=11)",
          "(x=0, y=0, w=6, h=6)",
          "false",
          "(x=0, y=0, w=0, h=0)",
          "true",
          "true",
          "false",
          "false",
          "true",
          "(x=0, y=0, w=5, h=8)",
          "(x=a, y=2, w=3, h=4)",
          "NaN",
          "true"}},
        {"Rectangle edges and corners set",
         8,
         "var R = flash.geom.Rectangle; var P = flash.geom.Point; var r = new R(1, 2, 3, 4);\n"
         "r.left = 0; trace(r); r.right = 10; trace(r); r.top = 1; trace(r); r.bottom = 20; trace(r);\n"
         "r.topLeft = new P(2, 2); trace(r); r.bottomRight = new P(5, 5); trace(r); r.size = new P(7, 8); "
         "trace(r);\n"
         "r.offset(1, 1); trace(r); r.offsetPoint(new P(1, 1)); trace(r); r.inflatePoint(new P(1, 1)); "
         "trace(r);\n"
         "r.setEmpty(); trace(r); trace(r.isEmpty());",
         {"(x=0, y=2, w=4, h=4)", "(x=0, y=2, w=10, h=4)", "(x=0, y=1, w=10, h=5)", "(x=0, y=1, w=10, h=19)",
          "(x=2, y=2, w=8, h=18)", "(x=2, y=2, w=3, h=3)", "(x=2, y=2, w=7, h=8)", "(x=3, y=3, w=7, h=8)",
          "(x=4, y=4, w=7, h=8)", "(x=3, y=3, w=9, h=10)", "(x=0, y=0, w=0, h=0)", "true"}},
        {"Matrix operations",
         8,
         "var M = flash.geom.Matrix; var m = new M(); trace(m); trace(new M(1));\n"
         "m.rotate(Math.PI / 2); trace(m); m.scale(2, 3); trace(m); m.translate(5, 6); trace(m); m.invert(); "
         "trace(m);\n"
         "var b = new M(); b.createBox(2, 3, Math.PI / 4, 10, 20); trace(b); b.createGradientBox(100, 50, 0, "
         "10, "
         "20); trace(b);\n"
         "trace(b.transformPoint(new flash.geom.Point(1, 1))); trace(b.deltaTransformPoint(new "
         "flash.geom.Point(1, 1)));\n"
         "var c = b.clone(); c.identity(); trace(c); trace(b.tx);\n"
         "var s = new M(1, 2, 2, 4, 5, 6); s.invert(); trace(s); s.rotate('x'); trace(s);",
         {"(a=1, b=0, c=0, d=1, tx=0, ty=0)",
          "(a=1, b=undefined, c=undefined, d=undefined, tx=undefined, ty=undefined)",
          "(a=-4.37113882867379e-8, b=1, c=-1, d=-4.37113882867379e-8, tx=0, ty=0)",
          "(a=-8.74227765734759e-8, b=3, c=-2, d=-1.31134157754786e-7, tx=0, ty=0)",
          "(a=-8.74227765734759e-8, b=3, c=-2, d=-1.31134157754786e-7, tx=5, ty=6)",
          "(a=-2.18556923670121e-8, b=-0.5, c=0.333333343267441, d=-1.45704630583054e-8, tx=-2, ty=2.5)",
          "(a=1.41421353816986, b=2.12132024765015, c=-1.41421353816986, d=2.12132024765015, tx=10, ty=20)",
          "(a=0.06103515625, b=0, c=0, d=0.030517578125, tx=60, ty=45)",
          "(x=60.06103515625, y=45.030517578125)", "(x=0.06103515625, y=0.030517578125)",
          "(a=1, b=0, c=0, d=1, tx=0, ty=0)", "60", "(a=1, b=0, c=0, d=1, tx=0, ty=0)",
          "(a=NaN, b=NaN, c=NaN, d=NaN, tx=0, ty=0)"}},
        {"Matrix translations in whole twips",
         8,
         "var M = flash.geom.Matrix; var t = 1 / 3;\n"
         "var m = new M(t, t, t, t, t, t); m.translate(t, t); trace(m);\n"
         "m = new M(t, t, t, t, t, t); m.scale(t, 3); trace(m);\n"
         "m = new M(t, t, t, t, t, t); m.rotate(1); trace(m);\n"
         "m = new M(t, t, t, t, t, t); m.concat(new M(t, 2, 3, t, 5, t)); trace(m);\n"
         "m = new M(t, 0, 0, t, t, t); m.invert(); trace(m);\n"
         "m = new M(t, t, t, t, t, t); trace(m.transformPoint(new flash.geom.Point(t, t)));\n"
         "m = new M(); m.createBox(t, t); trace(m); m.createGradientBox(t, t, 1, t, t); trace(m);",
         {"(a=0.333333343267441, b=0.333333343267441, c=0.333333343267441, d=0.333333343267441, tx=0.6, "
          "ty=0.6)",
          "(a=0.111111119389534, b=1, c=0.111111119389534, d=1, tx=0.1, ty=0.9)",
          "(a=-0.100389569997787, b=0.460591107606888, c=-0.100389569997787, d=0.460591107606888, tx=-0.1, "
          "ty=0.4)",
          "(a=1.11111116409302, b=0.777777791023254, c=1.11111116409302, d=0.777777791023254, tx=6, ty=1)",
          "(a=2.99999976158142, b=0, c=0, d=2.99999976158142, tx=-0.9, ty=-0.9)",
          "(x=0.522222228844961, y=0.522222228844961)", "(a=NaN, b=NaN, c=NaN, d=NaN, tx=0, ty=0)",
          "(a=0.00010992478200933, b=0.000171197709278204, c=-0.000171197709278204, d=0.00010992478200933, "
          "tx=0.45, ty=0.45)"}},
        {"ColorTransform",
         8,
         "var C = flash.geom.ColorTransform; var c = new C(); trace(c);\n"
         "var s = ''; for (var k in c) s += k + ','; trace(s);\n"
         "c.rgb = 0x336699; trace(c); trace(c.rgb); c.redMultiplier = 0.3; trace(c.redMultiplier);\n"
         "trace(new C(1, 2, 3, 4, 5, 6, 7, 8)); trace(new C(2).redMultiplier);\n"
         "var t = 1 / 3; c = new C(t, t, t, t, t, t, t, t); c.concat(new C(2, 2, 2, 2, 1, 1, 1, 1)); "
         "trace(c.redMultiplier + ' ' + c.redOffset);\n"
         "c = new C(); c.redOffset = 300; c.rgb = -1; trace(c.rgb); c.redMultiplier = 'x'; "
         "trace(c.redMultiplier);",
         {"(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, "
          "greenOffset=0, "
          "blueOffset=0, alphaOffset=0)",
          "toString,concat,rgb,blueOffset,greenOffset,redOffset,alphaOffset,blueMultiplier,greenMultiplier,"
          "redMultiplier,alphaMultiplier,",
          "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, redOffset=51, "
          "greenOffset=102, "
          "blueOffset=153, alphaOffset=0)",
          "3368601", "0.3",
          "(redMultiplier=1, greenMultiplier=2, blueMultiplier=3, alphaMultiplier=4, redOffset=5, "
          "greenOffset=6, "
          "blueOffset=7, alphaOffset=8)",
          "1", "0.666666666666667 0.666666666666667", "16777215", "NaN"}},
        {"a clip's transform reads copies and applies what is assigned",
         8,
         "var t = _root.transform; trace(t.matrix); trace(t.colorTransform); trace(t.pixelBounds); "
         "trace(t.concatenatedMatrix);\n"
         "var s = ''; for (var k in t) s += k + ','; trace(s);\n"
         "_root.transform.colorTransform = new flash.geom.ColorTransform(0.3, 0.5, 1, 0.7, 10.7, -20.2, 300, "
         "0);\n"
         "trace(_root.transform.colorTransform); trace(_root._alpha);\n"
         "_root.transform.matrix = new flash.geom.Matrix(2, 0, 0, 3, 10.37, 20.01); trace(t.matrix);\n"
         "trace(_root._x + ' ' + _root._xscale + ' ' + _root._yscale); _root._rotation = 30; "
         "trace(t.matrix);\n"
         "_root._x = 50; trace(t.matrix.tx); var m = t.matrix; m.tx = 99; trace(_root._x);\n"
         "trace(new flash.geom.Transform(_root).matrix.tx); _root.transform = null; "
         "trace(_root.transform.matrix.tx);",
         {"(a=1, b=0, c=0, d=1, tx=0, ty=0)",
          "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, "
          "greenOffset=0, "
          "blueOffset=0, alphaOffset=0)",
          "(x=0, y=0, w=0, h=0)", "(a=1, b=0, c=0, d=1, tx=0, ty=0)",
          "pixelBounds,concatenatedColorTransform,colorTransform,concatenatedMatrix,matrix,",
          "(redMultiplier=0.296875, greenMultiplier=0.5, blueMultiplier=1, alphaMultiplier=0.69921875, "
          "redOffset=10, greenOffset=-20, blueOffset=300, alphaOffset=0)",
          "69.921875", "(a=2, b=0, c=0, d=3, tx=10.35, ty=20)", "10.35 200 300",
          "(a=1.73205077648163, b=1, c=-1.5, d=2.5980761051178, tx=10.35, ty=20)", "50", "50", "50", "50"}},
        {"Color",
         6,
         "var c = new Color(_root); var s = ''; for (var k in c) s += k + ','; trace(s); trace(c.target == "
         "_root);\n"
         "c.setRGB(0x123456); trace(c.getRGB());\n"
         "var t = c.getTransform(); s = ''; for (var k in t) s += k + '=' + t[k] + ','; trace(s);\n"
         "c.setTransform({ra: 30, gb: -20.7, ab: 300}); t = c.getTransform(); s = ''; for (var k in t) s += "
         "k + "
         "'=' + t[k] + ','; trace(s);\n"
         "c.setRGB(-1); trace(c.getRGB()); c.setTransform({rb: -10}); trace(c.getRGB());\n"
         "trace(new Color('_root').getRGB()); trace(new Color().getRGB()); trace(new "
         "Color(_root.nothing).getRGB());\n"
         "c.setTransform(null); trace(c.getRGB()); c.setTransform({ra: 'abc'}); trace(c.getTransform().ra);",
         {"", "true", "1193046", "ab=0,bb=86,gb=52,rb=18,aa=100,ba=0,ga=0,ra=0,",
          "ab=300,bb=86,gb=-20,rb=18,aa=100,ba=0,ga=0,ra=29.6875,", "16777215", "-589825", "-589825",
          "undefined", "undefined", "-589825", "0"}},
        {"a matrix set through a Transform: only an object with all six numbers; scales read stay",
         8,
         "createEmptyMovieClip('a', 1); var t = new flash.geom.Transform(a); trace(a._xscale);\n"
         "t.matrix = {a: 2, b: 0, c: 0, d: 2}; trace(t.matrix); t.matrix = {tx: 3, ty: 4}; trace(t.matrix);\n"
         "t.matrix = {a: 2, b: 0, c: 0, d: 3, tx: 4, ty: 5}; trace(t.matrix);\n"
         "trace(a._xscale + ' ' + a._yscale + ' ' + a._rotation + ' ' + a._x);",
         {"100", "(a=1, b=0, c=0, d=1, tx=0, ty=0)", "(a=1, b=0, c=0, d=1, tx=0, ty=0)",
          "(a=2, b=0, c=0, d=3, tx=4, ty=5)", "100 100 0 4"},
         "Ruffle differs: it takes any object and works the scales out anew"},
        {"nested clips' colour transforms compose in the player's fixed point",
         8,
         "createEmptyMovieClip('a', 1); a.createEmptyMovieClip('b', 1); var C = flash.geom.ColorTransform;\n"
         "a.transform.colorTransform = new C(0.5, -1.5, 0.35452134151223, 3.5, 4.5, -500, 6.5, 700.5);\n"
         "a.b.transform.colorTransform = new C(0.75, 0.34, 0.53, 0.1, 34, -25, 103, 230);\n"
         "trace(a.b.transform.concatenatedColorTransform);",
         {"(redMultiplier=0.375, greenMultiplier=-0.51171875, blueMultiplier=0.18359375, "
          "alphaMultiplier=0.33984375, redOffset=21, greenOffset=-463, blueOffset=42, alphaOffset=1505)"},
         "Ruffle differs: it composes them in floating point"},
        {"rgb joins the offsets as 32-bit integers",
         8,
         "var c = new flash.geom.ColorTransform(); c.redOffset = 4; c.greenOffset = 5;\n"
         "var a = [-0.5, Infinity, NaN, -1, -42, 0x1ff];\n"
         "for (var i = 0; i < a.length; i++) { c.blueOffset = a[i]; trace(c.rgb); }",
         {"263424", "263424", "263424", "-1", "-42", "263679"},
         "Ruffle differs: it clamps the offsets"},
        {"before version 8 the geometry classes' natives are not there",
         7,
         "ASSetPropFlags(_global, 'flash', 0, 5248); var c = new flash.geom.ColorTransform(2, 1, 1, 1, 0, 0, "
         "0, 0);\n"
         "trace(c.redMultiplier); trace(c.rgb); trace(typeof c.concat); trace(c);\n"
         "trace(new flash.geom.Transform(this).matrix); trace(typeof flash.geom.Point.prototype.add);",
         {"undefined", "undefined", "undefined",
          "(redMultiplier=undefined, greenMultiplier=undefined, blueMultiplier=undefined, "
          "alphaMultiplier=undefined, redOffset=undefined, greenOffset=undefined, blueOffset=undefined, "
          "alphaOffset=undefined)",
          "undefined", "function"},
         "Ruffle differs: it has the package from version 8 only"},
        {"the methods written in ActionScript have a prototype; the natives none",
         8,
         "var g = flash.geom; trace(typeof g.Point.prototype.add.prototype); trace(typeof "
         "g.Point.polar.prototype);\n"
         "trace(typeof g.Rectangle.prototype.union.prototype); trace(typeof "
         "g.Matrix.prototype.invert.prototype);\n"
         "trace(typeof g.ColorTransform.prototype.toString.prototype); "
         "trace(typeof g.ColorTransform.prototype.concat.prototype);",
         {"object", "object", "object", "object", "object", "undefined"},
         "Ruffle differs: its methods are all natives"},
    };
    // The rows depend on starting from an untouched movie. One replaces
    // Rectangle.prototype.setEmpty with a function that traces, yet the next expects new R() to
    // give zeros and no extra line; another recolours and moves _root, yet later rows read
    // composed colours that hold no part of it. A row may therefore change prototypes or _root
    // freely, but it cannot build on what an earlier one did. No runner or movie builder is passed
    // here, so the clips a script needs besides _root are made by the script itself.
    scripttable::RunTable(rows);
}

}  // namespace
