// Pictures in a field's HTML that name an exported movie clip symbol: a clip made inside
// the field, named by the tag's id, with the field as its parent, at its place in the text
// and scaled to the size the tag gives; it plays and runs its scripts, and goes with the
// text that holds it. Ruffle 0.6.0 reads img tags and does nothing with them, so these rows
// run in our player alone, against Flash Player 8's documented behaviour.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ClipMovies.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using scripttable::Row;

const char* kNoImg = "Ruffle differs: it makes nothing for an img tag";

// A sprite exported as "anim": a 20 x 20 pixel square; its first frame traces "anim 1",
// its second "anim 2" and stops.
void Anim(Builder& m) {
    const auto square = m.Shape();
    m.Sprite({{.places = {{square, 1}}, .script = "trace('anim 1 ' + this);"},
              {.script = "trace('anim 2'); stop();"}},
             "anim");
}

TEST(PlayerTextPicturesRows, MovieClipSymbols) {
    const std::vector<Row> rows = {
        ClipRow(
            "a symbol's picture is a clip inside the field", 8,
            [](Builder& m) {
                Anim(m);
                m.Root({.script = "createTextField('t', 1, 30, 20, 200, 100); t.html = true;\n"
                                  "t.htmlText = \"<img src='anim' id='pic'>words\";\n"
                                  "trace(typeof t.pic); trace(t.pic); trace(t.pic._name);\n"
                                  "trace(t.pic._parent == t); trace(t.pic._parent._parent == this);\n"
                                  "trace(t.pic._x + ' ' + t.pic._y); trace(t.pic.getDepth());\n"
                                  "trace(eval('t.pic') == t.pic); trace(t.text);"});
            },
            {"movieclip", "_level0.t.pic", "pic", "true", "true", "10 10", "0", "true", "words",
             "anim 1 _level0.t.pic", "anim 2"},
            kNoImg),
        ClipRow(
            "width and height scale it; align right puts it at the right margin", 8,
            [](Builder& m) {
                Anim(m);
                m.Root({.script = "createTextField('t', 1, 0, 0, 200, 100); t.html = true;\n"
                                  "t.htmlText = \"<img src='anim' id='a' width='40' height='10' "
                                  "hspace='0' vspace='0'><img src='anim' id='b' align='right'>\";\n"
                                  "trace(t.a._width + ' ' + t.a._height + ' ' + t.a._x + ' ' + t.a._y);\n"
                                  "trace(t.b._width + ' ' + t.b._x + ' ' + t.b._y);"});
            },
            {"40 10 2 2", "20 170 10", "anim 1 _level0.t.a", "anim 1 _level0.t.b", "anim 2", "anim 2"},
            kNoImg),
        ClipRow(
            "new text, replaced text and removing the field remove its pictures", 8,
            [](Builder& m) {
                Anim(m);
                m.Root({.script = "createTextField('t', 1, 0, 0, 200, 100); t.html = true;\n"
                                  "var show = \"<img src='anim' id='pic'>ab\";\n"
                                  "t.htmlText = show; var p = t.pic; t.htmlText = 'plain';\n"
                                  "trace(t.pic); trace(p._name);\n"
                                  "t.htmlText = show; trace(t.pic == p); t.text = 'x'; trace(t.pic);\n"
                                  "t.htmlText = \"a<img src='anim' id='pic'>b\"; t.replaceText(0, 2, 'q'); "
                                  "trace(t.pic);\n"
                                  "t.htmlText = show; t.removeTextField(); trace(p._name); trace(t);"});
            },
            {"undefined", "undefined", "true", "undefined", "undefined", "undefined", "undefined"}, kNoImg),
        ClipRow(
            "htmlText read back keeps the img", 8,
            [](Builder& m) {
                Anim(m);
                m.Root({.script =
                            "createTextField('t', 1, 0, 0, 200, 100); t.html = true;\n"
                            "t.htmlText = \"<p>a<img src='anim' id='pic' width='4' height='5'>b</p>\";\n"
                            "trace(t.htmlText); t.pic.stop();"});
            },
            {"<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
             "LETTERSPACING=\"0\" KERNING=\"0\">a<IMG SRC=\"anim\" WIDTH=\"4\" HEIGHT=\"5\" ALIGN=\"left\" "
             "HSPACE=\"8\" VSPACE=\"8\" ID=\"pic\">b</FONT></P>",
             "anim 1 _level0.t.pic"},
            kNoImg),
    };
    scripttable::RunTable(rows);
}

}  // namespace
