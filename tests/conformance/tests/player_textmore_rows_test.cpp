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
    // The body comes in by value and is moved into place, so a temporary or a moved vector is
    // handed over without a second copy of its bytes. The code is kept by the base class, where
    // Write reads it back.
    RawTag(int code, std::vector<std::uint8_t> body) : swf::FTag(code), body_(std::move(body)) {}
    // Puts out a complete tag, header first, then the body byte for byte. The header's length is
    // taken from body_ at this point, so a body that was lengthened beforehand, as the font's is
    // by its kerning table, gets a length that fits it. An empty body gives a header alone.
    void Write(swf::FOutputStream& stream) override {
        stream.WriteTagHeader(code, body_.size());
        for (std::uint8_t b : body_) stream.WriteU8(b);
    }

  private:
    // Body bytes without a tag header. Write adds the header itself, so a body that still carried
    // one would end up with two. Nothing changes the bytes after construction, so writing the tag
    // twice gives the same output.
    std::vector<std::uint8_t> body_;
};

// The font tag's body with a kerning table of pairs (codes and adjustment in DefineFont3
// units) in place of the writer's empty one (its last two bytes).
std::vector<std::uint8_t> WithKerning(swf::FTagDefineFont2& font,
                                      const std::vector<std::array<int, 3>>& pairs) {
    // The font is written in full to a scratch stream, then cut at both ends and extended. The
    // result is a snapshot: an id or a glyph given to the font after this call does not reach the
    // returned bytes.
    swf::FOutputStream out;
    font.Write(out);
    std::vector<std::uint8_t> tag = out.GetContent();
    // A SWF tag starts with a 16-bit little-endian word that has the code in its upper ten bits
    // and the length in its lower six. The low byte comes first, so the length is in tag[0]. The
    // value 0x3f there means that a 32-bit length follows, which makes the header 6 bytes long
    // instead of 2. A body of 62 bytes can have the short form, one of 63 needs the long one.
    const bool longForm = (tag[0] & 0x3f) == 0x3f;
    // Keeps what lies between the header and the kerning count. This relies on the font being
    // written with its layout data, so that the tag really ends in a 16-bit count of zero; without
    // that, the cut would take two bytes of something else.
    std::vector<std::uint8_t> body(tag.begin() + (longForm ? 6 : 2), tag.end() - 2);
    // Appends the low 16 bits of a value to the body, low byte first, as SWF stores its integers.
    // Negative adjustments come out in two's complement: -4000 is 0xF060, so the bytes are 60 F0.
    // A value that does not fit in 16 bits loses its upper part without notice.
    auto u16 = [&](int v) {
        body.push_back(static_cast<std::uint8_t>(v & 0xff));
        body.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    // The count goes before the pairs because a reader takes from it how many follow. With one
    // pair the table is 8 bytes: 01 00 for the count, then 6 for the pair.
    u16(static_cast<int>(pairs.size()));
    // Every pair is the left character's code, the right character's code and the adjustment, in
    // that order. A, B and -4000 become 41 00 42 00 60 F0. Both codes take two bytes, which fits a
    // font with wide codes. The order matters for the measurements too: a pair for A before B says
    // nothing about B before A.
    for (const auto& [first, second, adjust] : pairs) {
        u16(first);
        u16(second);
        u16(adjust);
    }
    // The result has no tag header. The old one held the length from before the table was added,
    // so the caller wraps these bytes in a RawTag, which works out a new one.
    return body;
}

// The row's script in a movie that embeds the font "Blocks": 'A' a square 800 units wide
// (of the 1,024 of an em), 'B' a bar 400 wide, ascent 800, descent 200, and 'A' before 'B'
// kerned by -200.
Row WithBlocksFont(Row row) {
    // The builder below is stored in the row that this function returns and may run long after the
    // parameter is gone, so it captures a copy of the row and no reference. The copy is taken
    // before the movie member is set, so it does not contain the builder itself.
    const Row source = row;
    // The builder makes a new movie and a new font on every call and shares nothing between calls,
    // so running it several times gives independent movies with the same content.
    row.movie = [source] {
        // The movie has the row's own SWF version, since many of the expected values depend on it.
        swf::FMovie m(source.version);
        // The font's numbers are chosen so that sizes of 32 and 64 give results easy to check by
        // hand. At size 32 the ascent is 800 / 1024 * 32 = 25 and the descent 6.25, so one line is
        // 31.25 high and traces as 31. Two lines are 62.5 and trace as 63, three are 93.75 and
        // trace as 94. The sum is rounded, not each line: three times 31 would be 93.
        swf::FTagDefineFont2 font("Blocks", false, false, 800, 200, 0);
        auto square = std::make_unique<swf::FShape>();
        // Outline points are 20 times finer than the metrics given to AddGlyph: 14000 / 20 = 700.
        // The y axis points down and 0 is the baseline, so a glyph that stands on the line has
        // negative y values.
        square->AddPath({{0, -14000}, {14000, -14000}, {14000, 0}, {0, 0}}, {6, 2, 2, 3});
        // The advance of 800 is wider than the outline, which ends at 700, so a test can tell
        // whether a width comes from advances or from ink. At size 32, A advances 25 pixels and B
        // 12.5, so AB is 37.5 and traces as 38; ABBA AB is 112.5 and traces as 113, the space
        // adding nothing because the font has no glyph for it. The shape is moved in, so the local
        // pointer is empty afterwards.
        font.AddGlyph('A', std::move(square), 800, 0, 700, -700, 0);
        auto bar = std::make_unique<swf::FShape>();
        // The bar starts at 2000 / 20 = 100 and ends at 300, inside an advance of 400, which
        // leaves an empty strip on both sides. It is 800 high and so reaches exactly to the font's
        // ascent.
        bar->AddPath({{2000, -16000}, {6000, -16000}, {6000, 0}, {2000, 0}}, {6, 2, 2, 3});
        font.AddGlyph('B', std::move(bar), 400, 100, 300, -800, 0);
        // The id has to be set before WithKerning runs, because it is part of the tag body that is
        // copied there. Scripts do not use the number; they find the font by its name.
        font.id = 1;
        // 75 is the tag code of DefineFont3, whose units are 1/20 of a 1,024th of an em, so -200
        // is written as -4000. At size 64 that is -12.5 pixels a pair. ABAB is 50 + 25 + 50 + 25 =
        // 150 wide without kerning; it has two AB pairs, so kerning takes off 25 and leaves 125.
        // The BA in the middle is not in the table and stays as it is. The font comes before the
        // script tags so that it is defined when they run.
        m.Add(std::make_unique<RawTag>(75, WithKerning(font, {{'A', 'B', -4000}})));
        // 12 is the tag code of DoAction. Each block of the script gets a tag of its own, in the
        // order given. All of them come before ShowFrame and so belong to the first frame, in
        // which the script can already use the font.
        for (auto& block : scripttable::RowBlocks(source))
            m.Add(std::make_unique<RawTag>(12, std::move(block)));
        m.ShowFrame();
        swf::FOutputStream out;
        // Width and height are in twips, 20 to a pixel, so the stage is 100 by 100 pixels. The
        // fields in some rows are wider than that, which does not matter here because their
        // measurements do not depend on the stage.
        m.WriteMovie(out, 100 * 20, 100 * 20, 24);
        return out.GetContent();
    };
    // Just the movie member has changed. Name, version, script, expected lines and note are those
    // that came in, so a wrapped row sits in a table like an unwrapped one.
    return row;
}

// Run by a version 8 row and a version 7 row, whose expected lines differ in one place: the answer
// for "q { }". A hyphen in a name is dropped and the character after it put in upper case, so x-y
// becomes xY; in b--b that character is the second hyphen, which stays, giving b-b. The later rule
// for a sets d alone, and xY is then undefined because the new style took the old one's place.
// parseColor takes # and six digits: 00ff00 gives 65280, while three digits, a leading space or no
// argument give null.
constexpr const char* kCssRules =
    "var s = new TextField.StyleSheet(); trace(s.parseCSS('a { x-y: 1 ; b--b:2}'));\n"
    "var a = s.getStyle('a'); trace('[' + a.xY + '][' + a['b-b'] + ']');\n"
    "trace(s.parseCSS('a b { c: 1; }')); trace(s.parseCSS('a { c: 1;; }')); trace(s.parseCSS('q { }'));\n"
    "trace(s.parseCSS('a { d: 4; }')); trace(s.getStyle('a').xY);\n"
    "trace([s.parseColor('#00ff00'), s.parseColor('#0f0'), s.parseColor(' #00ff00'), s.parseColor()]);\n"
    "trace(typeof s._css.a);";

// In the id map row the id "one" occurs twice and the later node wins, but the key keeps its first
// place, so for..in, which lists the newest key first, gives two before one. The attribute ID in
// capitals is not taken as an id in version 8. A second parseXML adds to the map and does not
// clear it, so two is still found after it. Markup that ends with tags open still registers the
// ids read so far.
TEST(PlayerTextMoreRows, TextAndXml) {
    // A row is a name, a SWF version, the script, the lines it must trace in order, and optionally
    // a note on how Ruffle differs, so a trace added to a script needs an expected line at the
    // same place. In the first row each letter answers one sheet of the array. The second, with no
    // closing brace, passes because its declaration ends in a semicolon; the last, which lacks
    // both, fails. In p{a:{b} the inner brace becomes part of the value.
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
        {"CSS: names camel-cased, values keep their trailing space, a rule replaces its selector's style",
         8,
         kCssRules,
         {"true", "[1 ][2]", "false", "false", "true", "true", "undefined", "65280,null,null,null", "object"},
         "Ruffle differs: has no parseColor"},
        {"a block of white space only is not well formed before version 8",
         7,
         kCssRules,
         {"true", "[1 ][2]", "false", "false", "false", "true", "undefined", "65280,null,null,null",
          "object"},
         "Ruffle differs: has no parseColor and reads a block of white space"},
        {"no style sheets before version 7", 6, "trace(typeof TextField.StyleSheet);", {"undefined"}},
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
         {"undefined", "two=b one=c ", "true", "z", "b", "s", "b", "undefined", "undefined", "a"},
         "Ruffle differs: makes idMap with the document; Flash makes it at the first id"},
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
    // In the extent rows, textFieldWidth is the text's width plus 4 pixels, except where a
    // wrapping width is passed: then it is that width. Letter spacing is added after every
    // character, the last one included: the 11 characters of Hello world at 3 pixels give 33, and
    // AB at size 32 with a spacing of 2 is 37.5 + 4 = 41.5, traced as 42.
    scripttable::RunTable(rows);
}

// The names for..in lists from a field: TextField.prototype's properties, newest first.
constexpr const char* kFieldNames =
    "styleSheet,mouseWheelEnabled,condenseWhite,restrict,textHeight,textWidth,bottomScroll,length,selectable,"
    "multiline,password,wordWrap,background,border,html,embedFonts,maxChars,maxhscroll,hscroll,variable,"
    "htmlText,type,text,autoSize,tabIndex,textColor,backgroundColor,borderColor,maxscroll,scroll";
// Ends in a comma, unlike kFieldNames, because the row that uses it appends "getTextExtent,"
// directly. The names run backwards from font, which is also the order in which the show functions
// print a format's members. A member added to the list changes every expected string made that
// way.
constexpr const char* kFormatNames =
    "letterSpacing,kerning,display,bullet,tabStops,blockIndent,leading,indent,rightMargin,leftMargin,align,"
    "underline,italic,bold,target,url,color,size,font,";

// Each whole member of a format set to the same values, read back (a line per member).
constexpr const char* kWholeMembers =
    "var v = [2.5, 3.5, -1.5, -2.6, 1e10, -1e10, NaN];\n"
    "var names = ['size', 'indent', 'leading', 'blockIndent', 'leftMargin', 'rightMargin'];\n"
    "for (var j = 0; j < names.length; j++) { var f = new TextFormat(); var a = [];\n"
    "  for (var i = 0; i < v.length; i++) { f[names[j]] = v[i]; a.push(f[names[j]]); } trace(a); }";

// An object that traces its conversions, set as members of a format.
constexpr const char* kConvertedMembers =
    "var n = 0; var o = {valueOf: function() { n++; trace('v' + n); return n; },\n"
    "  toString: function() { n++; trace('s' + n); return 'inline'; }};\n"
    "var f = new TextFormat(); f.size = o; trace(f.size); f.display = o; trace(f.display); f.font = o; "
    "trace(f.font);";
// The order of the assignments matters, because a value that holds no tab stops empties an
// existing list but does not make one. The first 5 finds null and leaves null; the second comes
// after 'ab' and leaves a list of length 0. The list is set back to null before {} is tried, so
// that the last trace shows an object without a length making no list either. 'ab' gives two
// entries because it has two characters, both unreadable as numbers.
constexpr const char* kTabStopsFrom =
    "var f = new TextFormat(); f.tabStops = 5; trace(f.tabStops); f.tabStops = 'ab'; trace(f.tabStops);\n"
    "f.tabStops = 5; trace(f.tabStops.length); f.tabStops = [1, 'x']; trace(f.tabStops); f.tabStops = null;\n"
    "f.tabStops = {}; trace(f.tabStops);";
// The first line has to run before any format exists in the movie, because it shows that the
// prototype lacks align until then. A TextFormat made earlier in the script would turn its false
// into true. The last line is the one that tells versions 7 and 8 apart.
constexpr const char* kFirstFormat =
    "trace(TextFormat.prototype.hasOwnProperty('align')); var f = new TextFormat();\n"
    "trace(TextFormat.prototype.hasOwnProperty('align'));\n"
    "trace([f.hasOwnProperty('getTextExtent'), TextFormat.prototype.hasOwnProperty('getTextExtent'), typeof "
    "f.getTextExtent]);\n"
    "trace(TextFormat.prototype.hasOwnProperty('kerning'));";

// The rows with kConvertedMembers number every conversion, so the traces show both order and
// choice. Setting size calls valueOf twice and toString once, giving v1, v2, s3; version 8 then
// stores the second number, 2, and version 7 the first, 1. Setting display adds one more toString,
// hence s6 and s7. The counter runs on through all three assignments, so one conversion more or
// less shifts every later line.
TEST(PlayerTextMoreRows, PropertiesOfThePrototypes) {
    // What kWholeMembers traces before version 8.
    const std::vector<std::string> kCutWholes = {"2,3,-1,-2,1410065408,-1410065408,0",
                                                 "2,3,0,0,1410065408,0,0",
                                                 "2,3,0,0,1410065408,0,0",
                                                 "2,3,0,0,1410065408,0,0",
                                                 "2,3,0,0,1410065408,0,0",
                                                 "2,3,0,0,1410065408,0,0"};
    // Version 8 setters round halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, -1.5 gives
    // -2. NaN and numbers out of range give -2147483648. For margins the limit of 0 comes before
    // the conversion, so NaN and -1e10 give 0 while 1e10 still overflows to -2147483648. Older
    // versions drop the fraction and keep the low 32 bits: 1e10 - 2 * 4294967296 = 1410065408. The
    // constructor cuts in this way even in version 8 and sets no limit on margins, so there -2.5
    // gives -2 and a left margin of -5 stays.
    const std::vector<Row> rows = {
        {"a field's properties are its prototype's",
         8,
         "this.createTextField('t', 1, 0, 0, 100, 20);\n"
         "trace(t.hasOwnProperty('text')); trace(TextField.prototype.hasOwnProperty('text'));\n"
         "var s = ''; var n = 0; for (var k in t) { n++; s += k + ','; } trace(n); trace(s);\n"
         "t.text = 'abc'; trace(delete t.text); trace(t.text); trace(t.hasOwnProperty('text'));",
         {"false", "true", "35",
          std::string(kFieldNames) + ",filters,sharpness,thickness,antiAliasType,gridFitType,", "false",
          "abc", "false"}},
        {"version 8's properties are hidden from older movies",
         7,
         "this.createTextField('t', 1, 0, 0, 100, 20);\n"
         "trace([typeof t.filters, typeof t.sharpness, typeof t.thickness, typeof t.antiAliasType,\n"
         "  typeof t.gridFitType, typeof t.mouseWheelEnabled, typeof t.restrict]);\n"
         "t.gridFitType = 'none'; trace(t.gridFitType);",
         {"undefined,undefined,undefined,undefined,undefined,boolean,null", "none"}},
        {"for..in in older movies lists version 8's properties too",
         6,
         "this.createTextField('t', 1, 0, 0, 100, 20);\n"
         "var s = ''; var n = 0; for (var k in t) { n++; s += k + ','; } trace(n); trace(s);\n"
         "trace(TextField.prototype.hasOwnProperty('filters'));",
         {"35", std::string(kFieldNames) + ",filters,sharpness,thickness,antiAliasType,gridFitType,", "true"},
         "Ruffle differs: lists them and hasOwnProperty finds them, though they read undefined"},
        {"the properties off the prototype and off objects that are no field",
         8,
         "trace([TextField.prototype.text, TextField.prototype.border, TextField.prototype.length]);\n"
         "var o = {}; o.__proto__ = TextField.prototype; trace([o.text, o.scroll, o.type]);\n"
         "o.text = 'q'; trace([o.text, o.hasOwnProperty('text')]);",
         {"undefined,undefined,undefined", "undefined,undefined,undefined", "undefined,false"}},
        {"a subclass, super, ASSetPropFlags and addProperty",
         8,
         "this.createTextField('t', 1, 0, 0, 100, 20);\n"
         "function Sub() {} Sub.prototype.__proto__ = TextField.prototype;\n"
         "Sub.prototype.describe = function() { return '[' + super.text + ']'; };\n"
         "t.__proto__ = Sub.prototype; t.text = 'hi'; trace(t.text); trace(t.describe()); trace(t instanceof "
         "TextField);\n"
         "ASSetPropFlags(TextField.prototype, 'text', 1); var n = 0; for (var k in t) n++; trace(n); "
         "trace(t.text);\n"
         "ASSetPropFlags(TextField.prototype, 'border', 4); t.border = true; trace(t.border);\n"
         "t.addProperty('html', function() { return 'own'; }, null); trace([t.html, "
         "t.hasOwnProperty('html')]);\n"
         "t.watch('text', function(p, o, v) { return v + '!'; }); t.text = 'w'; trace(t.text);\n"
         "TextField.prototype.addProperty('text', function() { return 'mine'; }, null); trace(t.text);\n"
         "trace(delete TextField.prototype.text); trace(t.text); t.text = 'own'; "
         "trace(t.hasOwnProperty('text'));",
         {"hi", "[hi]", "true", "35", "hi", "true", "own,true", "w!", "mine", "true", "undefined", "true"}},
        {"restrict, tabIndex and styleSheet",
         8,
         "this.createTextField('t', 1, 0, 0, 100, 20); trace([t.restrict, t.tabIndex, t.styleSheet]);\n"
         "t.tabIndex = '3'; trace([t.tabIndex, typeof t.tabIndex]); t.tabIndex = -2.5; trace(t.tabIndex);\n"
         "t.tabIndex = 'x'; trace(t.tabIndex); t.tabIndex = null; trace(t.tabIndex);\n"
         "t.restrict = 5; trace([t.restrict, typeof t.restrict]); t.restrict = ''; trace(t.restrict);\n"
         "t.restrict = 'a-z'; t.restrict = undefined; trace(t.restrict);\n"
         "var ss = new TextField.StyleSheet(); t.styleSheet = ss; trace([t.styleSheet == ss, "
         "t.hasOwnProperty('styleSheet')]);\n"
         "t.styleSheet = 5; trace(t.styleSheet); var q = {}; t.styleSheet = q; trace(t.styleSheet == q);",
         {"null,undefined,undefined", "3,number", "4294967294", "0", "undefined", "5,string", "", "null",
          "true,false", "undefined", "true"},
         "Ruffle differs: reads an empty rule as null"},
        {"what the field's setters take",
         8,
         "this.createTextField('t', 1, 0, 0, 100, 20);\n"
         "t.border = 'x'; t.borderColor = '0x100'; t.backgroundColor = -1; t.type = 'INPUT'; t.autoSize = "
         "'CENTER';\n"
         "trace([t.border, t.borderColor, t.backgroundColor, t.type, t.autoSize]);\n"
         "t.maxChars = '7'; trace(t.maxChars); t.maxChars = 2.7; trace(t.maxChars); t.maxChars = -3; "
         "trace(t.maxChars);\n"
         "t.maxChars = 0; trace(t.maxChars); t.length = 5; trace([t.length, t.hasOwnProperty('length')]);",
         {"true,256,16777215,input,center", "7", "2", "-3", "null", "0,false"}},
        {"a format's members are its prototype's",
         8,
         "var f = new TextFormat(); trace(f.hasOwnProperty('font')); "
         "trace(TextFormat.prototype.hasOwnProperty('font'));\n"
         "var s = ''; for (var k in f) s += k + ','; trace(s); trace([f.display, f.size]);\n"
         "trace([TextFormat.prototype.font, TextFormat.prototype.display]);\n"
         "var o = {}; o.__proto__ = TextFormat.prototype; o.font = 'x'; trace([o.font, "
         "o.hasOwnProperty('font')]);\n"
         "function N() {} N.prototype = new TextFormat('z', 9); var n = new N(); n.font = 'w';\n"
         "trace([n.font, n.size, N.prototype.font]);\n"
         "var g = new TextFormat('Arial'); g.__proto__ = {}; trace(g.font); g.__proto__ = "
         "TextFormat.prototype; "
         "trace(g.font);\n"
         "trace(delete f.font); trace(f.font); trace(typeof TextFormat('a', 3));",
         {"false", "true", std::string(kFormatNames) + "getTextExtent,", "block,null", "undefined,undefined",
          "undefined,false", "undefined,undefined,z", "undefined", "Arial", "false", "null", "undefined"},
         "Ruffle differs: getTextExtent is its prototype's, not each format's own"},
        {"what a format's setters take",
         8,
         "function show(f) { var s = ''; for (var k in f) s += k + '=' + f[k] + ' '; trace(s); }\n"
         "var f = new TextFormat(); f.font = 5; f.size = '12'; f.color = '0x10'; f.bold = 1; f.underline = "
         "0;\n"
         "f.url = 7; f.target = true; f.align = 'CENTER'; f.leftMargin = '3.7'; f.rightMargin = -2.5; "
         "f.indent = "
         "-3.5;\n"
         "f.leading = 2.5; f.blockIndent = 'x'; f.bullet = ''; f.tabStops = '1,2'; f.kerning = 2; "
         "f.letterSpacing = "
         "'1.5';\n"
         "f.display = 'inline'; show(f);\n"
         "f.size = 1e20; f.color = -1; f.align = 'bogus'; f.tabStops = [1.5, '2', 'x', 3.5]; f.leftMargin = "
         "NaN;\n"
         "f.letterSpacing = NaN; f.display = 'INLINE'; show(f);\n"
         "f.color = 0x1ffffff; f.size = -7.5; f.tabStops = {length: 2, 0: 4, 1: 5}; show(f);\n"
         "var a = f.tabStops; a.push(9); trace([f.tabStops, f.tabStops == f.tabStops]);\n"
         "f.font = null; f.size = undefined; f.bold = null; f.align = null; f.tabStops = null; f.display = "
         "null; "
         "show(f);",
         {"letterSpacing=1.5 kerning=true display=inline bullet=false "
          "tabStops=-2147483648,-2147483648,-2147483648 "
          "blockIndent=-2147483648 leading=2 indent=-4 rightMargin=0 leftMargin=4 align=center "
          "underline=false italic=null bold=true "
          "target=true url=7 color=16 size=12 font=5 getTextExtent=undefined ",
          "letterSpacing=NaN kerning=true display=block bullet=false tabStops=2,2,-2147483648,4 "
          "blockIndent=-2147483648 leading=2 indent=-4 rightMargin=0 leftMargin=0 align=center "
          "underline=false "
          "italic=null bold=true target=true url=7 color=4294967295 size=-2147483648 font=5 "
          "getTextExtent=undefined ",
          "letterSpacing=NaN kerning=true display=block bullet=false tabStops=4,5 blockIndent=-2147483648 "
          "leading=2 indent=-4 rightMargin=0 leftMargin=0 align=center underline=false italic=null bold=true "
          "target=true url=7 color=33554431 size=-8 font=5 getTextExtent=undefined ",
          "4,5,false",
          "letterSpacing=NaN kerning=true display=block bullet=false tabStops=null blockIndent=-2147483648 "
          "leading=2 indent=-4 rightMargin=0 leftMargin=0 align=center underline=false italic=null bold=null "
          "target=true url=7 color=33554431 size=null font=null getTextExtent=undefined "},
         "Ruffle differs: lists no getTextExtent and reads a string as no tab stops"},
        {"an empty field's text colour is the one new text takes",
         8,
         "this.createTextField('t', 1, 0, 0, 100, 20); t.textColor = 0x1ff0000; trace(t.textColor);\n"
         "t.text = 'a'; trace(t.textColor); t.text = ''; t.textColor = 0xff; trace(t.textColor);",
         {"16711680", "16711680", "255"}},
        {"whole members round in version 8, margins at least 0",
         8,
         kWholeMembers,
         {"2,4,-2,-3,-2147483648,-2147483648,-2147483648", "2,4,-2,-3,-2147483648,-2147483648,-2147483648",
          "2,4,-2,-3,-2147483648,-2147483648,-2147483648", "2,4,-2,-3,-2147483648,-2147483648,-2147483648",
          "2,4,0,0,-2147483648,0,0", "2,4,0,0,-2147483648,0,0"}},
        {"and are cut to 32-bit integers before it, all but size at least 0", 7, kWholeMembers, kCutWholes},
        {"as in version 6", 6, kWholeMembers, kCutWholes},
        {"as in version 5", 5, kWholeMembers, kCutWholes},
        {"the properties' names ignore case before version 7",
         6,
         "this.createTextField('t', 1, 0, 0, 100, 20); t.TEXT = 'up'; trace(t.text); trace(t.Text);\n"
         "var f = new TextFormat(); f.SIZE = 12; trace(f.size); trace(f.Size);",
         {"up", "up", "12", "12"}},
        {"and keep it from version 7",
         7,
         "this.createTextField('t', 1, 0, 0, 100, 20); t.TEXT = 'up'; trace(t.text); trace(t.Text);\n"
         "var f = new TextFormat(); f.SIZE = 12; trace(f.size); trace(f.Size);",
         {"", "undefined", "null", "undefined"}},
        {"tab stops of null and undefined before version 7",
         6,
         "var f = new TextFormat(); f.tabStops = [null, undefined, '3']; trace(f.tabStops);",
         {"0,0,3"}},
        {"a setter reads an object as two numbers and a string, display as a string again",
         8,
         kConvertedMembers,
         {"v1", "v2", "s3", "2", "v4", "v5", "s6", "s7", "inline", "v8", "v9", "s10", "inline"},
         "Ruffle differs: converts a value once, as the member needs it"},
        {"older movies' whole members take the first number",
         7,
         kConvertedMembers,
         {"v1", "v2", "s3", "1", "v4", "v5", "s6", "s7", "inline", "v8", "v9", "s10", "inline"},
         "Ruffle differs: converts a value once, as the member needs it"},
        {"tab stops: as many as a string's or array's length, none from other values",
         8,
         kTabStopsFrom,
         {"null", "-2147483648,-2147483648", "0", "1,-2147483648", "null"},
         "Ruffle differs: reads a string as no tab stops and an object without a length as an empty list"},
        {"tab stops read as 32-bit integers before version 8",
         6,
         kTabStopsFrom,
         {"null", "0,0", "0", "1,0", "null"},
         "Ruffle differs: reads a string as no tab stops and an object without a length as an empty list"},
        {"the members come to the prototype with the first format made, getTextExtent to each",
         8,
         kFirstFormat,
         {"false", "true", "true,false,function", "true"},
         "Ruffle differs: the members and getTextExtent are the prototype's from the start"},
        {"before version 8 without kerning and letterSpacing",
         7,
         kFirstFormat,
         {"false", "true", "true,false,function", "false"},
         "Ruffle differs: the members and getTextExtent are the prototype's from the start"},
        {"what the constructor takes",
         8,
         "function show(f) { var s = ''; for (var k in f) s += k + '=' + f[k] + ' '; trace(s); }\n"
         "show(new TextFormat('a', 'abc', NaN, 1, 0, '', 7, 8, 'x', -5, 1e20, NaN, -2.5, 99));\n"
         "show(new TextFormat('a', '12.7', -1, null, undefined, 'u', null, 8, 'RIGHT', '3.5', 'x', -1e20, "
         "0x1ffffff));",
         {"letterSpacing=null kerning=null display=block bullet=null tabStops=null blockIndent=null "
          "leading=-2 "
          "indent=0 rightMargin=1661992960 leftMargin=-5 align=null underline=false italic=false bold=true "
          "target=8 url=7 color=0 size=0 font=a getTextExtent=undefined ",
          "letterSpacing=null kerning=null display=block bullet=null tabStops=null blockIndent=null "
          "leading=33554431 indent=-1661992960 rightMargin=0 leftMargin=3 align=right underline=true "
          "italic=null bold=null target=8 url=null color=4294967295 size=12 font=a getTextExtent=undefined "},
         "Ruffle differs: getTextExtent is its prototype's, not each format's own"},
    };
    // Colours differ between the two classes. A field keeps 24 bits, so -1 reads back as 16777215
    // and 0x1ff0000 as 16711680; a format keeps 32, so -1 reads as 4294967295 and 0x1ffffff as
    // 33554431. A field's tabIndex is also read back unsigned: -2.5 is cut to -2 and comes out as
    // 4294967294. The three rows for versions 7, 6 and 5 share kCutWholes, so an edit there
    // changes what all of them expect.
    scripttable::RunTable(rows);
}

// A field of 200 x 100 pixels named t, made by every row of the next tables.
std::string WideField(const std::string& body) {
    // Suits version 8 scripts, as it takes the field from createTextField's return value; in an
    // older movie t would not receive the field this way. Rows that also run in version 6 create
    // the field in a statement of its own and refer to it by name. The line break keeps the body's
    // first statement apart from this one.
    return "var t = this.createTextField('t', 1, 0, 0, 200, 100);\n" + body;
}

// Traces some members of a format, joined: "size,color,bold,italic,align".
constexpr const char* kShow =
    "function show(f) { trace([f.size, f.color, f.bold, f.italic, f.align].join()); }\n";

// A single-line field's HTML: a paragraph closed, a line end; the text and each character's
// alignment (createTextField answers the field only from version 8).
const std::string kParagraphsRead = std::string(
    "this.createTextField('t', 1, 0, 0, 200, 100);\n"
    "t.html = true; t.htmlText = \"<p align='right'>ab</p>c\\nd\"; trace(escape(t.text));\n"
    "var s = ''; for (var i = 0; i < t.length; i++) s += t.getTextFormat(i).align.charAt(0); trace(s);");

// The replaceText row turns hello into hXYlo, QXYlo and QXYloZ. Its italic new-text format never
// shows: the Q takes the format of the X that follows it, bold at size 20, and that call also
// makes the first character's format the new-text format, so the Z past the end is bold too. The
// same format survives emptying the text, which is why the final e has it.
TEST(PlayerTextMoreRows, HtmlAndTheFormatsNewTextTakes) {
    // In the alignment rows each letter stands for one character, line breaks included, and a
    // break has the alignment of the paragraph it ends. The text a, break, b, c, break, d, break,
    // e gives r r, l l l, c c c. With condenseWhite a run of white space becomes one space even
    // when tags lie inside it, so the bold x and italic y end up as "x y"; it vanishes at the
    // start of the text and after a break, but one space stays before a break and at the end.
    const std::vector<Row> rows = {
        {"htmlText leaves the format new text takes as it was",
         8,
         WideField(
             std::string(kShow) +
             "t.html = true; t.multiline = true;\n"
             "t.htmlText = \"<p align='center'><font size='20' color='#ff0000'><b>ab</b></font></p>\";\n"
             "show(t.getNewTextFormat()); t.text = 'xy'; show(t.getTextFormat(0));\n"
             "t.htmlText = 'plain'; show(t.getTextFormat(0));"),
         {"12,0,false,false,left", "12,0,false,false,left", "12,0,false,false,left"}},
        {"replaceText takes the format of the character after the range (past the end, the new-text "
         "format), and the new-text format becomes the first character's",
         8,
         WideField(
             std::string(kShow) +
             "t.text = 'hello'; var b = new TextFormat(); b.bold = true; b.size = 20; t.setTextFormat(b);\n"
             "t.replaceText(1, 3, 'XY'); show(t.getTextFormat(1)); show(t.getTextFormat(4));\n"
             "var n = new TextFormat(); n.italic = true; t.setNewTextFormat(n);\n"
             "t.replaceText(0, 1, 'Q'); show(t.getTextFormat(0));\n"
             "t.replaceText(5, 5, 'Z'); show(t.getTextFormat(5)); trace(t.text);\n"
             "t.text = ''; t.replaceText(0, 0, 'e'); show(t.getTextFormat(0));"),
         {"20,0,true,false,left", "20,0,true,false,left", "20,0,true,false,left", "20,0,true,false,left",
          "QXYloZ", "20,0,true,false,left"},
         "Ruffle differs: leaves the new-text format as it was"},
        {"condenseWhite",
         8,
         WideField("t.html = true; t.multiline = true; t.condenseWhite = true;\n"
                   "t.htmlText = '  a   b \\n\\t c  <br>  d<p>  e  </p>  f '; trace(escape(t.text));\n"
                   "t.htmlText = '<b> x </b> <i> y</i>'; trace(escape(t.text));\n"
                   "t.condenseWhite = false; t.htmlText = ' a  b\\nc'; trace(escape(t.text));\n"
                   "t.html = false; t.condenseWhite = true; t.text = 'a  b'; trace(escape(t.text));"),
         {"a%20b%20c%20%0Dd%20e%20%0Df%20", "x%20y", "%20a%20%20b%0Dc", "a%20%20b"}},
        {"line ends in HTML: each of CR and LF, br and sbr, an opening p only after a closed one",
         8,
         WideField(
             "t.html = true; t.multiline = true; t.htmlText = 'a\\r\\nb\\nc\\rd'; trace(escape(t.text));\n"
             "t.htmlText = 'a<sbr>b<sbr/>c'; trace(escape(t.text)); t.htmlText = 'foo<p>bar</p>baz'; "
             "trace(escape(t.text));"),
         {"a%0D%0Db%0Dc%0Dd", "a%0Db%0Dc", "foobar%0Dbaz"}},
        {"closed paragraphs at the end",
         8,
         WideField("t.html = true; t.multiline = true; t.htmlText = '<p>a</p><p></p><p>b</p>'; "
                   "trace(escape(t.text));\n"
                   "t.htmlText = 'a<br><p>b</p>'; trace(escape(t.text));"),
         {"a%0D%0Db", "a%0Db"},
         "Ruffle differs: keeps the last paragraph's break"},
        {"paragraph alignment runs on with the text into a paragraph opened after it",
         8,
         WideField("t.html = true; t.multiline = true;\n"
                   "t.htmlText = \"<p align='right'>a</p>b<p>c</p><p align='center'>d<br>e\";\n"
                   "var s = ''; for (var i = 0; i < t.length; i++) s += t.getTextFormat(i).align.charAt(0);\n"
                   "trace(escape(t.text)); trace(s);"),
         {"a%0Dbc%0Dd%0De", "rrlllccc"}},
        {"getTextFormat cuts its range to the text; a range with no character sets nothing",
         8,
         WideField(
             "t.text = 'abc'; function sz(f) { return f.size; }\n"
             "trace([sz(t.getTextFormat(-1, 2)), sz(t.getTextFormat(2, 2)), sz(t.getTextFormat(1, 9)),\n"
             "  sz(t.getTextFormat(3)), sz(t.getTextFormat(-1)), sz(t.getTextFormat(2, 1))]);"),
         {"12,null,12,null,null,null"},
         "Ruffle differs: reads an index outside the text as the last character"},
        {"each character keeps the paragraph format it was read with; a single-line field breaks at line "
         "ends",
         8,
         kParagraphsRead,
         {"abc%0Dd", "rrlll"}},
        {"before version 7 tags break a single-line field's text too",
         6,
         kParagraphsRead,
         {"ab%0Dc%0Dd", "rrrlll"}},
        {"htmlText nests a FONT in another or goes back to one open; no empty paragraph after a last break",
         8,
         WideField("t.html = true; t.multiline = true;\n"
                   "t.htmlText = \"a<font size='1'>b<font color='#ff0000'>c</font></font>d<br>\";\n"
                   "trace(escape(t.text)); trace(t.htmlText);"),
         {"abcd%0D",
          "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
          "LETTERSPACING=\"0\" KERNING=\"0\">a<FONT SIZE=\"1\">b<FONT "
          "COLOR=\"#FF0000\">c</FONT></FONT>d</FONT></P>"}},
        {"tags left open go on into text set later",
         8,
         WideField(std::string(kShow) + "t.html = true; t.htmlText = \"x<font size='30'><b>y\"; t.text = "
                                        "'z'; show(t.getTextFormat(0));\n"
                                        "t.htmlText = 'w'; show(t.getTextFormat(0));"),
         {"30,0,true,false,left", "30,0,true,false,left"},
         "Ruffle differs: text set later takes the new-text format as it was"},
        {"a tab tag writes a tab; closing a paragraph ends the character tags opened in it, not a list item",
         8,
         WideField("t.html = true; t.multiline = true; t.htmlText = 'a<tab>b<p>c<u>d</p>e<li>f</p>g';\n"
                   "trace(escape(t.text)); var s = '';\n"
                   "for (var i = 0; i < t.length; i++) { var f = t.getTextFormat(i);\n"
                   "  s += (f.underline ? 'u' : '-') + (f.bullet ? 'b' : '-') + ' '; }\n"
                   "trace(s);"),
         {"a%09bcd%0De%0Dfg", "-- -- -- -- u- -- -- -- -b -b "},
         "Ruffle differs: drops the tab tag and keeps the tags opened in a closed paragraph"},
        {"a comment runs to its own end; one never closed ends the text",
         8,
         WideField("t.html = true; t.htmlText = 'a<!-- b > c -->d<!--->e'; trace(t.text);"),
         {"ad"}},
        {"a new field's new-text format in version 8",
         8,
         WideField("var f = t.getNewTextFormat(); var s = ''; for (var k in f) s += k + '=' + f[k] + ' '; "
                   "trace(s);\n"
                   "t.text = 'ab'; var b = new TextFormat(); b.bold = true; t.setTextFormat(b); "
                   "trace(t.getNewTextFormat().bold);"),
         {"letterSpacing=0 kerning=false display=block bullet=false tabStops= blockIndent=0 leading=0 "
          "indent=0 "
          "rightMargin=0 leftMargin=0 align=left underline=false italic=false bold=false target= url= "
          "color=0 "
          "size=12 font=Times New Roman getTextExtent=undefined ",
          "false"},
         "Ruffle differs: getTextExtent is its prototype's, not each format's own"},
        {"antiAliasType takes its two names as written",
         8,
         WideField("trace(t.antiAliasType); t.antiAliasType = 'ADVANCED'; trace(t.antiAliasType);\n"
                   "t.antiAliasType = 'bogus'; trace(t.antiAliasType); t.antiAliasType = 'advanced'; "
                   "trace(t.antiAliasType);\n"
                   "t.antiAliasType = 5; trace(t.antiAliasType); t.antiAliasType = undefined; "
                   "trace(t.antiAliasType);"),
         {"normal", "normal", "normal", "advanced", "advanced", "advanced"}},
        {"duplicateMovieClip of a text field copies it with its text and settings",
         8,
         "var c = createEmptyMovieClip('c', 1); c.createTextField('t', 1, 0, 0, 50, 20); c.t.text = 'hi';\n"
         "var d = c.duplicateMovieClip('d', 2); trace(typeof d.t);\n"
         "var t = createTextField('f', 3, 5, 6, 70, 30); t.text = 'one'; t.border = true; t.textColor = "
         "0xff;\n"
         "t._alpha = 50; t.variable = 'vv';\n"
         "duplicateMovieClip(t, 'g', 4); trace(typeof g); trace([g._x, g._y, g._width, g._alpha, g.text, "
         "g.border, g.textColor, g.variable]); trace(g.getDepth());",
         {"undefined", "object", "5,6,70,50,one,true,255,vv", "4"},
         "Ruffle differs: makes the copy as a new field, without the text, size and settings"},
        {"variables bound by path",
         8,
         "var o = createEmptyMovieClip('o', 2); o.w = 'in o';\n"
         "var t = createTextField('f', 3, 5, 6, 70, 30); t.variable = 'o.w'; trace(t.text); t.text = 'x'; "
         "trace(o.w);\n"
         "t.variable = '/o:w'; trace(t.text); v = 1/3; t.variable = 'v'; trace(t.text);\n"
         "v = undefined; t.variable = 'v'; trace(t.text); trace(v); t.variable = null; trace(t.variable);",
         {"in o", "x", "x", "0.333333333333333", "undefined", "undefined", "null"}},
    };
    // Ranges in getTextFormat are cut to the text when they overlap it: (-1, 2) becomes 0 to 2 and
    // (1, 9) becomes 1 to 3. A single index at or past the end, a negative one, or a range whose
    // end is not after its start covers no character, and the format's size stays null. In the
    // comment row the > inside the comment does not end it, and the hyphens that open <!---> do
    // not count towards closing it, so the e is swallowed.
    scripttable::RunTable(rows);
}

// With autoSize set, a field is as large as its text plus 4 pixels each way. With no text that
// leaves 4 by 4, even though a line of the font at size 64 would be 62.5 high. Setting the text to
// A gives 50 + 4 = 54.
TEST(PlayerTextMoreRows, EmptyFieldsSizedToTheirText) {
    // The first row also goes back from A to the empty text, which shows that the field shrinks
    // again and does not keep the line's height. The second row can use a device font because,
    // without text, none of the expected numbers depends on the font's metrics.
    const std::vector<Row> rows = {
        WithBlocksFont(
            {"an empty field sized to its text has no text height",
             8,
             "var t = this.createTextField('t', 1, 0, 0, 300, 200); t.embedFonts = true;\n"
             "t.setNewTextFormat(new TextFormat('Blocks', 64)); t.autoSize = 'left';\n"
             "trace(t._width + ' ' + t._height + ' ' + t.textHeight); t.text = 'A';\n"
             "trace(t._width + ' ' + t.textWidth); t.text = ''; trace(t._width + ' ' + t._height);",
             {"4 4 0", "54 50", "4 4"}}),
        {"an empty device-font field sized to its text",
         8,
         "var t = this.createTextField('t', 1, 0, 0, 300, 200); t.autoSize = 'left';\n"
         "trace(t._width + ' ' + t._height + ' ' + t.textHeight + ' ' + t.textWidth);",
         {"4 4 0 0"}},
    };
    scripttable::RunTable(rows);
}

// What indents, tab stops, bullets and leading add to textWidth and textHeight: each line the
// difference from the same text without the format, so that the font's own widths drop out
// (the tab rows need only "a" and "b" narrower than 30 pixels in the device font).
TEST(PlayerTextMoreRows, IndentsTabsBulletsAndLeadingMeasured) {
    // measure sets the text anew before it formats it, because new text starts from the new-text
    // format, which setTextFormat leaves alone; an indent from an earlier call is gone by then,
    // although one field serves all calls. Font and size are the same with and without the extra
    // member, so the two results in diff differ by that member alone. The field is created without
    // using the return value, as the scripts also run in version 7.
    const char* const measure =
        "this.createTextField('t', 1, 0, 0, 400, 300); t.multiline = true;\n"
        "function measure(text, name, value) { var f = new TextFormat(); f.font = '_sans'; f.size = 12; "
        "if (name) f[name] = value; t.text = text; t.setTextFormat(f); return [t.textWidth, t.textHeight]; "
        "}\n"
        "function diff(text, name, value) { var a = measure(text), b = measure(text, name, value);\n"
        "  return (b[0] - a[0]) + ' ' + (b[1] - a[1]); }\n";
    // Kept apart from the script below because these two results need no Ruffle note. A leading of
    // 10 on two lines adds 10 in all, not 20, so the last line does not count it. A right margin
    // adds nothing to textWidth.
    const std::string agreed =
        std::string(measure) + "trace(diff('X\\rY', 'leading', 10)); trace(diff('X', 'rightMargin', 9));";
    // The texts of two lines show that a width is the widest line and no sum: an indent of 20
    // applies to both paragraphs and still adds 20. In the tab texts the X stands behind the last
    // tab, so the difference in width is how far the stops have moved it.
    const std::string indents = std::string(measure) +
                                "trace(diff('X', 'indent', 20)); trace(diff('X', 'blockIndent', 15)); "
                                "trace(diff('X', 'leftMargin', 7));\n"
                                "trace(diff('X\\rY', 'indent', 20)); trace(diff('X', 'bullet', true)); "
                                "trace(diff('X\\rY', 'bullet', true));\n"
                                "trace(diff('\\tX', 'tabStops', [100])); trace(diff('a\\tb\\tX', 'tabStops', "
                                "[30, 200]));";
    // Flash measures a line from the field's left edge: indents, margins and the bullet's
    // indent are in textWidth, and tabs stop every 36 pixels unless tabStops say otherwise.
    const char* const ruffle =
        "Ruffle differs: it leaves indents, margins and bullets out of textWidth and "
        "puts default tab stops elsewhere";
    // One entry for each diff traced above, in the same order, as width and then height. The tab
    // rows compare with the default stops: X after one tab moves from 36 to 100, which is 64;
    // after two tabs it moves from 72 to 200, which is 128. The second height is 0 throughout,
    // since none of these members changes the line count or the line height.
    const std::vector<std::string> indentLines = {"20 0", "15 0", "7 0",  "20 0",
                                                  "18 0", "18 0", "64 0", "128 0"};
    std::vector<Row> rows;
    // Both versions share their expected lines. The values set are whole and not negative, so the
    // different rounding in version 8 has no effect on them.
    for (int version : {7, 8}) {
        // Added to both row names, so that a failure tells which version it came from.
        const std::string v = " in SWF " + std::to_string(version);
        // The row ends without a note, unlike the next one, because here Ruffle gives the same
        // numbers.
        rows.push_back({"leading and the right margin measured" + v, version, agreed, {"0 10", "0 0"}});
        rows.push_back(
            {"indents, bullets and tab stops measured" + v, version, indents, indentLines, ruffle});
    }
    scripttable::RunTable(rows);
}

}  // namespace
