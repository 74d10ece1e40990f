// More of text fields and XML as scripts see them: what parseCSS takes as well formed, the
// XML id map, text extents; each row run in our player and in Ruffle.
#include <gtest/gtest.h>

#include <array>

#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// A tag written as given: code and body bytes.
class RawTag : public swf::FTag {
  public:
    RawTag(int code, std::vector<std::uint8_t> body) : swf::FTag(code), body_(std::move(body)) {}
    void Write(swf::FOutputStream& stream) override {
        stream.WriteTagHeader(code, body_.size());
        for (std::uint8_t b : body_) stream.WriteU8(b);
    }

  private:
    std::vector<std::uint8_t> body_;
};

// The font tag's body with a kerning table of pairs (codes and adjustment in DefineFont3
// units) in place of the writer's empty one (its last two bytes).
std::vector<std::uint8_t> WithKerning(swf::FTagDefineFont2& font,
                                      const std::vector<std::array<int, 3>>& pairs) {
    swf::FOutputStream out;
    font.Write(out);
    std::vector<std::uint8_t> tag = out.GetContent();
    const bool longForm = (tag[0] & 0x3f) == 0x3f;
    std::vector<std::uint8_t> body(tag.begin() + (longForm ? 6 : 2), tag.end() - 2);
    auto u16 = [&](int v) {
        body.push_back(static_cast<std::uint8_t>(v & 0xff));
        body.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    u16(static_cast<int>(pairs.size()));
    for (const auto& [first, second, adjust] : pairs) {
        u16(first);
        u16(second);
        u16(adjust);
    }
    return body;
}

// The row's script in a movie that embeds the font "Blocks": 'A' a square 800 units wide
// (of the 1,024 of an em), 'B' a bar 400 wide, ascent 800, descent 200, and 'A' before 'B'
// kerned by -200.
Row WithBlocksFont(Row row) {
    const Row source = row;
    row.movie = [source] {
        swf::FMovie m(source.version);
        swf::FTagDefineFont2 font("Blocks", false, false, 800, 200, 0);
        auto square = std::make_unique<swf::FShape>();
        square->AddPath({{0, -14000}, {14000, -14000}, {14000, 0}, {0, 0}}, {6, 2, 2, 3});
        font.AddGlyph('A', std::move(square), 800, 0, 700, -700, 0);
        auto bar = std::make_unique<swf::FShape>();
        bar->AddPath({{2000, -16000}, {6000, -16000}, {6000, 0}, {2000, 0}}, {6, 2, 2, 3});
        font.AddGlyph('B', std::move(bar), 400, 100, 300, -800, 0);
        font.id = 1;
        m.Add(std::make_unique<RawTag>(75, WithKerning(font, {{'A', 'B', -4000}})));
        for (auto& block : scripttable::RowBlocks(source))
            m.Add(std::make_unique<RawTag>(12, std::move(block)));
        m.ShowFrame();
        swf::FOutputStream out;
        m.WriteMovie(out, 100 * 20, 100 * 20, 24);
        return out.GetContent();
    };
    return row;
}

TEST(PlayerTextMoreRows, TextAndXml) {
    const std::vector<Row> rows = {
        {"CSS well formed or not",
         8,
         "var s = new TextField.StyleSheet();\n"
         "var css = ['p{color:#ff0000;}', 'p{color:#ff0000;', '{color:red}', 'p color:red}', 'p{a:b}}',\n"
         "  'p{a:b} junk', '', '/* c */ q{a:b}', 'p{a:b;;c}', 'p{a}', 'p,,q{a:b}', 'p{a:{b}', 'p { color: "
         "red'];\n"
         "var out = ''; for (var i = 0; i < css.length; i++) out += s.parseCSS(css[i]) ? 't' : 'f'; "
         "trace(out);\n"
         "trace(s.getStyleNames()); trace(s.getStyle('p').a);",
         {"tttfffttffttf", "q,p", "{b"}},
        {"the id map of an XML document",
         8,
         "var x = new XML(); trace(typeof x.idMap);\n"
         "x.parseXML(\"<r><a id='one'>1</a><b id='two'><c id='one'/></b><d ID='three'/></r>\");\n"
         "var s = ''; for (var k in x.idMap) s += k + '=' + x.idMap[k].nodeName + ' '; trace(s);\n"
         "trace(x.idMap.two == x.firstChild.childNodes[1]);\n"
         "x.parseXML(\"<z id='q'/>\"); trace(x.idMap.q.nodeName); trace(x.idMap.two.nodeName);\n"
         "var y = new XML(\"<s id='w'/>\"); trace(y.idMap.w.nodeName);\n"
         "var m = new XML(); m.idMap = {}; m.parseXML(\"<b id='p'/>\"); trace(m.idMap.p.nodeName);\n"
         "trace(typeof new XMLNode(1, 'm').idMap); trace(typeof XML.prototype.idMap);\n"
         "var z = new XML(); z.parseXML(\"<r><a id='k'>\"); trace(z.idMap.k.nodeName);",
         {"object", "two=b one=c ", "true", "z", "b", "s", "b", "undefined", "undefined", "a"}},
        {"text extents: the field around the text, wrapping, letter spacing, lines",
         8,
         "var f = new TextFormat('_sans', 20); var one = f.getTextExtent('Hello world');\n"
         "trace(one.textFieldWidth - one.width); trace(one.width > 50 && one.width < 150);\n"
         "var w = f.getTextExtent('Hello world, a longer line of text', 100);\n"
         "trace(w.textFieldWidth); trace(w.width <= 100); trace(w.height > 2 * one.height);\n"
         "trace(f.getTextExtent('a\\rb').height > 1.5 * one.height); trace(f.getTextExtent('').width);\n"
         "f.letterSpacing = 3; trace(f.getTextExtent('Hello world').width - one.width);",
         {"4", "true", "100", "true", "true", "true", "0", "33"}},
        WithBlocksFont(
            {"text extents in an embedded font",
             8,
             "function show(f, s, w) { var e = f.getTextExtent(s, w);\n"
             "  trace([e.width, e.height, e.ascent, e.descent, e.textFieldWidth, e.textFieldHeight]); }\n"
             "var f = new TextFormat('Blocks', 32); show(f, 'AB'); show(f, 'ABBA AB');\n"
             "show(f, 'AB AB AB', 60); show(f, 'A\\rAB'); f.letterSpacing = 2; show(f, 'AB');\n"
             "f.size = 64; f.letterSpacing = 0; show(f, 'BBBB');",
             {"38,31,25,6,42,35", "113,31,25,6,117,35", "38,94,25,6,60,98", "38,63,25,6,42,67",
              "42,31,25,6,46,35", "100,63,50,13,104,67"},
             "Ruffle differs: measures in a device font, not the movie's embedded one"}),
        WithBlocksFont({"kerning from an embedded font's table",
                        8,
                        "this.createTextField('t', 1, 0, 0, 300, 100); t.embedFonts = true;\n"
                        "var f = new TextFormat('Blocks', 64); t.setNewTextFormat(f); t.text = 'ABAB';\n"
                        "trace(t.textWidth); f.kerning = true; t.setTextFormat(f); trace(t.textWidth);\n"
                        "trace(t.getTextFormat(0, 4).kerning);",
                        {"150", "125", "true"}}),
    };
    scripttable::RunTable(rows);
}

}  // namespace
