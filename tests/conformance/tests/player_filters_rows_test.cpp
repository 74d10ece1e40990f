// The filter objects of flash.filters, a clip's filters, blendMode, cacheAsBitmap and
// opaqueBackground, and the host classes a local standalone player answers for
// (ExternalInterface, System.security, PrintJob), each row run in our player and in Ruffle.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// Traces every property of the filter f: names and values as for..in lists them.
const std::string kDump =
    "function dump(f) { var s = ''; for (var k in f) if (k != '__constructor__') s += k + '=' + f[k] + ';'; "
    "trace(s); }\n";
// The same without the angle, which the witness keeps in radians to nine places.
const std::string kDumpNoAngle =
    "function dump(f) { var s = ''; for (var k in f) if (k != 'angle' && k != '__constructor__') s += k + "
    "'=' + f[k] + ';'; "
    "trace(s); }\n";

TEST(PlayerFiltersRows, FilterObjectsClipPropertiesAndHostClasses) {
    // The odd fractions show how values are stored. A plain alpha is cut to whole 255ths: 0.5
    // gives 127/255 = 0.498039215686275 and 0.25 gives 63/255, while a gradient's 0.5 becomes
    // 128/255 = 0.501960784313725. Strength is cut to 256ths, so 1.3 reads 332/256 = 1.296875.
    // Colours keep their low 24 bits, so 0x1FFFFFF and -1 both read 16777215. Blur is held to
    // 0..255 and quality to 0..15, with Infinity giving 0. Angles wrap at 360 and keep their sign:
    // 400 reads 40 and -400 reads -40.
    const std::vector<Row> rows = {
        {"only movies of version 8 see them",
         7,
         "trace(typeof _root.filters); trace(typeof _root.blendMode);",
         {"undefined", "undefined"}},
        {"the defaults",
         8,
         kDumpNoAngle +
             "var F = flash.filters; var names = ['DropShadowFilter', 'BlurFilter', 'GlowFilter', "
             "'BevelFilter', "
             "'GradientGlowFilter', 'ConvolutionFilter', 'ColorMatrixFilter', 'DisplacementMapFilter'];\n"
             "for (var i = 0; i < names.length; i++) dump(new F[names[i]]());",
         {"clone=[type "
          "Function];hideObject=false;strength=1;blurY=4;blurX=4;knockout=false;inner=false;quality=1;"
          "alpha=1;color=0;distance=4;",
          "clone=[type Function];quality=1;blurY=4;blurX=4;",
          "clone=[type Function];strength=2;blurY=6;blurX=6;knockout=false;inner=false;quality=1;alpha=1;"
          "color=16711680;",
          "clone=[type "
          "Function];type=inner;blurY=4;blurX=4;knockout=false;strength=1;quality=1;shadowAlpha=1;"
          "shadowColor=0;highlightAlpha=1;highlightColor=16777215;distance=4;",
          "clone=[type "
          "Function];type=inner;knockout=false;strength=1;quality=1;blurY=4;blurX=4;ratios=;alphas=;"
          "colors=;distance=4;",
          "clone=[type "
          "Function];alpha=0;color=0;clamp=true;preserveAlpha=true;bias=0;divisor=1;matrix=;matrixY=0;"
          "matrixX=0;",
          "clone=[type Function];matrix=1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0;",
          "clone=[type Function];alpha=0;color=0;mode=wrap;scaleY=0;scaleX=0;componentY=0;componentX=0;"
          "mapPoint=(x=0, y=0);mapBitmap=undefined;"}},
        {"ranges and rounding",
         8,
         kDump + "var F = flash.filters; dump(new F.DropShadowFilter(1000, 400, 0x1FFFFFF, 2, 300, -1, 300, "
                 "20, true, 1, "
                 "'x'));\n"
                 "dump(new F.DropShadowFilter(4.7, -45, -1, -0.5, 2.5, 3.3, 1.3, 2.7));\n"
                 "var b = new F.BlurFilter(3.3, 300, 2.5); trace(b.blurX + ' ' + b.blurY + ' ' + b.quality); "
                 "b.quality = -1; trace(b.quality); b.blurX = 'x'; trace(b.blurX);\n"
                 "b.quality = Infinity; trace(b.quality);\n"
                 "var bv = new F.BevelFilter(); bv.type = 'outer'; trace(bv.type); bv.type = 'bad'; "
                 "trace(bv.type); "
                 "bv.strength = 1000; trace(bv.strength);",
         {"clone=[type Function];hideObject=true;strength=255;blurY=0;blurX=255;knockout=true;inner=true;"
          "quality=15;alpha=1;color=16777215;angle=40;distance=1000;",
          "clone=[type Function];hideObject=false;strength=1.296875;blurY=3.3;blurX=2.5;knockout=false;"
          "inner=false;quality=2;alpha=0;color=16777215;angle=-45;distance=4.7;",
          "3.3 255 2", "0", "NaN", "0", "outer", "full", "255"}},
        {"arrays are copied in and out",
         8,
         kDump +
             "var F = flash.filters; var g = new F.GradientGlowFilter(4, 45, [0xFF0000, 0x00FF00, "
             "0x1000000], [0.5, "
             "2], [0, 128, 300, 20]);\n"
             "trace(g.colors + ' | ' + g.alphas + ' | ' + g.ratios); g.colors = [1, 2]; trace(g.colors + ' | "
             "' + "
             "g.alphas + ' | ' + g.ratios);\n"
             "var a = g.colors; a.push(5); trace(g.colors);\n"
             "var cm = new F.ColorMatrixFilter([1, 2, 3]); trace(cm.matrix);\n"
             "dump(new F.ConvolutionFilter(3, 3, [1, 1, 1, 1, 1, 1, 1, 1, 1], 9, 1, false, false, 0xFF0000, "
             "0.5));\n"
             "var dm = new F.DisplacementMapFilter(null, new flash.geom.Point(1, 2), 1, 2, 3.5, 4, 'clamp', "
             "0xFF, "
             "0.5); dump(dm); dm.mode = 'bad'; trace(dm.mode);\n"
             "var b = new F.BlurFilter(2, 3); var c = b.clone(); trace(c == b); trace(c.blurY); trace(c "
             "instanceof "
             "F.BitmapFilter);",
         {"16711680,65280,0 | 0.501960784313725,1,1 | 0,128,255", "1,2 | 0.501960784313725,1 | 0,128", "1,2",
          "1,2,3,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN",
          "clone=[type "
          "Function];alpha=0.498039215686275;color=16711680;clamp=false;preserveAlpha=false;bias=1;"
          "divisor=9;matrix=1,1,1,1,1,1,1,1,1;matrixY=3;matrixX=3;",
          "clone=[type "
          "Function];alpha=0.498039215686275;color=255;mode=clamp;scaleY=4;scaleX=3.5;componentY=2;"
          "componentX=1;mapPoint=(x=1, y=2);mapBitmap=undefined;",
          "wrap", "false", "3", "true"}},
        {"a clip's filters",
         8,
         kDumpNoAngle +
             "var F = flash.filters; _root.filters = [new F.BlurFilter(2, 2, 1), new F.GlowFilter(), {}, "
             "5];\n"
             "var fl = _root.filters; trace(fl.length); trace(fl[0] == _root.filters[0]); fl[0].blurX = 50; "
             "trace(_root.filters[0].blurX); trace(fl[1] instanceof F.GlowFilter);\n"
             "_root.filters = null; trace(_root.filters.length);\n"
             "_root.filters = [new F.BevelFilter(5, 30, 0xFF, 0.5, 0x00FF00, 0.25, 3, 3, 2, 3, 'outer', "
             "true)]; "
             "dump(_root.filters[0]);",
         {"2", "false", "2", "true", "0",
          "clone=[type Function];type=outer;blurY=3;blurX=3;knockout=true;strength=2;quality=3;"
          "shadowAlpha=0.247058823529412;shadowColor=65280;highlightAlpha=0.498039215686275;highlightColor="
          "255;"
          "distance=5;"}},
        {"angles are read back as set, on the filter and on a clip",
         8,
         "var F = flash.filters; trace(new F.DropShadowFilter().angle + ' ' + new F.BevelFilter().angle + ' "
         "' + "
         "new F.GradientGlowFilter().angle + ' ' + new F.GradientBevelFilter().angle);\n"
         "var d = new F.DropShadowFilter(4, 33.3333); trace(d.angle); trace(d.clone().angle);\n"
         "_root.filters = [d, new F.BevelFilter(5, 123.456), new F.GradientGlowFilter(4, 30)];\n"
         "trace(_root.filters[0].angle + ' ' + _root.filters[1].angle + ' ' + _root.filters[2].angle);\n"
         "d.angle = 725.5; trace(d.angle); d.angle = -400; trace(d.angle);",
         {"45 45 45 45", "33.3333", "33.3333", "33.3333 123.456 30", "5.5", "-40"},
         "Ruffle differs: keeps the default as radians to nine places and a clip's angles in 16.16 radians"},
        {"blendMode, cacheAsBitmap and opaqueBackground",
         8,
         "trace(_root.blendMode); _root.blendMode = 'multiply'; trace(_root.blendMode); _root.blendMode = 5; "
         "trace(_root.blendMode);\n"
         "_root.blendMode = 0; trace(_root.blendMode); _root.blendMode = 'hardlight'; "
         "trace(_root.blendMode); "
         "_root.blendMode = undefined; trace(_root.blendMode);\n"
         "trace(_root.cacheAsBitmap); _root.cacheAsBitmap = 1; trace(_root.cacheAsBitmap);\n"
         "trace(_root.opaqueBackground); _root.opaqueBackground = -1; trace(_root.opaqueBackground); "
         "_root.opaqueBackground = 'x'; trace(_root.opaqueBackground);\n"
         "_root.opaqueBackground = 0x1FF00FF; trace(_root.opaqueBackground); _root.opaqueBackground = null; "
         "trace(_root.opaqueBackground);",
         {"normal", "multiply", "lighten", "normal", "hardlight", "normal", "false", "true", "undefined",
          "16777215", "0", "16711935", "undefined"}},
        {"blend modes that are not Flash's change nothing",
         8,
         "_root.blendMode = 'screen'; _root.blendMode = 'Screen'; _root.blendMode = 99; "
         "trace(_root.blendMode);",
         {"screen"},
         "Ruffle differs: logs an error for a name it does not know"},
        {"ExternalInterface in a standalone player",
         8,
         "var E = flash.external.ExternalInterface; trace(typeof E); trace(E.available); trace(E.call('f', "
         "1)); "
         "trace(E.addCallback('f', null, function() {}));",
         {"function", "false", "null", "false"},
         "Ruffle differs: plays in a web page, where the interface is available"},
        {"System.security for a movie played from disk",
         6,
         "var s = ''; for (var k in System.security) s += k + ','; trace(s); "
         "trace(System.security.sandboxType);\n"
         "trace(System.security.allowDomain('x')); trace(System.security.allowInsecureDomain('x'));",
         {"PolicyFileResolver,sandboxType,escapeDomain,chooseLocalSwfPath,loadPolicyFile,allowInsecureDomain,"
          "allowDomain,",
          "localWithFile", "true", "undefined"},
         "Ruffle differs: plays from a web address, in the remote sandbox"},
        {"PrintJob is refused",
         7,
         "var p = new PrintJob(); trace(p.start()); trace(p.addPage(0)); trace(p.send());",
         {"false", "false", "undefined"},
         "Ruffle differs: start and addPage give undefined"},
    };
    // The array rows rest on copying and on the colours setting the length of a gradient's lists.
    // With three colours, alphas of [0.5, 2] gain a third entry of 1 and four ratios lose their
    // last; setting two colours then shortens both lists to two. A colour matrix has 20 cells, and
    // those not given read NaN. _root.filters keeps only filter objects, so two filters, {} and 5
    // give a length of 2, and reading it hands out copies: blurX = 50 on a copy leaves the clip's
    // at 2.
    scripttable::RunTable(rows);
}

// Hostile sizes stay bounded in our player, with a note where something is left out.
TEST(PlayerFiltersRows, HostileSizesStayBounded) {
    // These cases expect limits, not errors. Of 100000 filters a clip keeps 64, and of 100000
    // gradient entries 255 remain. A convolution of 1e9 by -5 is held to 15 by 0, yet its own
    // matrix still reads 225 cells, which is 15 * 15; read back from the clip the matrix has 0
    // cells, which is 15 * 0. A clip matrix turned to NaN reads as all zeros, and a scale of 1e20
    // reads 32767.
    const struct {
        // The same row type as in the table above, so RowMovie can build the movie from it. Here
        // the trace lines describe our player alone, and the row's note on Ruffle stays unset.
        Row row;
        // Leaving this empty means the log is not looked at, not that it must be empty, so a case
        // without a fragment still passes when the player logs something.
        std::string logged;  // a fragment of a log line, empty for none
    } cases[] = {
        {{"a list of a hundred thousand filters",
          8,
          "var a = []; for (var i = 0; i < 100000; i++) a.push(new flash.filters.BlurFilter(255, 255, 15));\n"
          "_root.filters = a; trace(_root.filters.length);",
          {"64"}},
         "filters past the first 64 left out"},
        {{"huge gradients and matrices",
          8,
          "var a = []; for (var i = 0; i < 100000; i++) a.push(i);\n"
          "var g = new flash.filters.GradientGlowFilter(4, 45, a, a, a); trace(g.colors.length + ' ' + "
          "g.alphas.length);\n"
          "var c = new flash.filters.ConvolutionFilter(1e9, -5, a); trace(c.matrixX + ' ' + c.matrixY + ' ' "
          "+ "
          "c.matrix.length);\n"
          "_root.filters = [g, c]; trace(_root.filters[1].matrix.length);",
          {"255 255", "15 0 225", "0"}},
         ""},
        {{"a displacement map on a clip without a map",
          8,
          "_root.filters = [new flash.filters.DisplacementMapFilter()]; trace(_root.filters.length);",
          {"1"}},
         ""},
        {{"a matrix of NaN and huge scales on a clip",
          8,
          "var m = new flash.geom.Matrix(); m.rotate('x'); _root.transform.matrix = m; "
          "trace(_root.transform.matrix);\n"
          "_root.transform.matrix = new flash.geom.Matrix(1e20, 0, 0, -1e20, 1e20, 0); "
          "trace(_root.transform.matrix.a);",
          {"(a=0, b=0, c=0, d=0, tx=0, ty=0)", "32767"}},
         ""},
    };
    // The checks inside are EXPECT, not ASSERT, so one failing case does not keep the later ones
    // from running. The row's name is added to each message because the loop would otherwise not
    // tell which case failed.
    for (const auto& c : cases) {
        // RowMovie turns the row into a movie and RunInPlayer plays it in our player only, unlike
        // the table test above. The result carries the trace lines, the log and whether the run
        // finished, and the three checks below read one each.
        const scripttable::OurRun run = scripttable::RunInPlayer(scripttable::RowMovie(c.row));
        // Checked apart from the lines, since a script can trace all that is expected and the run
        // still not come to its end.
        EXPECT_TRUE(run.finished) << c.row.name;
        // Compares the whole list, so a missing, extra or reordered trace line fails as well as a
        // wrong value.
        EXPECT_EQ(run.lines, c.row.expected) << c.row.name;
        // The guard is needed because find reports an empty fragment in any line: without it such
        // a case would pass on whatever was logged and fail when nothing was logged at all.
        if (!c.logged.empty()) {
            // One matching line anywhere in the log is enough; its place and the lines around it
            // do not matter. With an empty log any_of gives false, so a limit applied without its
            // note fails here.
            EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [&](const std::string& line) {
                // A substring search, so the player may put more text before or after the
                // fragment, but rewording the fragment itself means changing the case too.
                return line.find(c.logged) != std::string::npos;
            })) << c.row.name;
        }
    }
}

}  // namespace
