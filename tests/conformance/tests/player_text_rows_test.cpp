// Text fields as scripts see them in our player: createTextField, the fields' properties,
// text and HTML, TextFormat over ranges, scrolling and variables, each row run in our
// player and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// A field of 100 x 50 pixels at (10, 20) named t, made by every row.
std::string Field(const std::string& body) {
    // The variable t takes createTextField's result, so this is for rows of version 8: earlier
    // versions return undefined, and the assignment would then put undefined under the very name
    // the row goes on to use. The body starts on a script line of its own and can count on t being
    // 100 pixels wide, at depth 1 and at x 10, as the first row's expected values do.
    return "var t = this.createTextField('t', 1, 10, 20, 100, 50);\n" + body;
}

// The same field, found by its name (createTextField gives nothing before version 8).
std::string NamedField(const std::string& body) {
    // Nothing is assigned here; the body finds the field because its instance name resolves on the
    // timeline that made it. That works in the version 6 and 7 rows too. A row that needs
    // something in place before the field, such as the clip m for a variable named 'm.v', puts its
    // own statements in front of this text.
    return "this.createTextField('t', 1, 10, 20, 100, 50);\n" + body;
}

// A row is a name, the movie's version, a script, the lines it must trace and, where Ruffle gives
// something else, a note saying how. The expected strings follow the order in which the trace
// calls run, not the order they are written in: a handler's line comes where the handler is
// called, as with the onScroller lines that come before 'after'. A trace added to a script needs
// its string at the same place in the list.
TEST(PlayerTextRows, TextFields) {
    // Colours are traced as decimal numbers, so 0x123456 is expected as 1193046. A doubled
    // backslash in these literals reaches the script as an escape of its own, while a plain
    // newline just ends a line of script. Text with breaks goes through escape so that they can be
    // seen, a carriage return as %0D. The htmlText strings are compared whole, order of attributes
    // included: a nested FONT names only what changes, so after the red text of size 20 the inner
    // one has SIZE and COLOR but no FACE.
    const std::vector<Row> rows = {
        {"a new field's properties",
         8,
         Field("trace(typeof t); trace(t == _root.t); trace(t._x); trace(t._width); trace(t.text == '');\n"
               "trace(t.getDepth()); trace(t.type); trace(t.autoSize); trace(t.html); trace(t.border);\n"
               "trace(t.borderColor); trace(t.backgroundColor); trace(t.wordWrap); trace(t.multiline);\n"
               "trace(t.selectable); trace(t.variable); trace(t.maxChars); trace(t.length);"),
         {"object", "true", "10", "100", "true", "1", "dynamic", "none", "false", "false", "0", "16777215",
          "false", "false", "true", "null", "null", "0"}},
        {"property names in any case before version 7",
         6,
         "this.createTextField('t', 1, 0, 0, 100, 50); t.TEXT = 'x'; trace(t.text); trace(t.Text); "
         "trace(t.HTML);",
         {"x", "x", "false"}},
        {"property names by case from version 7",
         7,
         "this.createTextField('t', 1, 0, 0, 100, 50); t.TEXT = 'x'; trace(t.text == ''); trace(t.TEXT);",
         {"true", "x"}},
        {"createTextField's result before version 8",
         7,
         "trace(this.createTextField('t', 1, 0, 0, 10, 10)); trace(typeof t); trace(t instanceof TextField);",
         {"undefined", "object", "true"}},
        {"newlines in text",
         8,
         Field("t.text = 'a\\nb'; trace(t.text.length); trace(t.text.charCodeAt(1)); trace(t.length);"),
         {"3", "13", "3"},
         "Ruffle differs: keeps a newline as it is"},
        {"htmlText of a plain field",
         8,
         Field("t.text = 'x<b>'; trace(t.htmlText); t.htmlText = '<b>y</b>'; trace(t.text);"),
         {"x<b>", "<b>y</b>"}},
        {"HTML text",
         8,
         Field("t.html = true; t.htmlText = '<b>bold</b> &amp; plain'; trace(t.text); trace(t.htmlText);"),
         {"bold & plain",
          "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
          "LETTERSPACING=\"0\" "
          "KERNING=\"0\"><B>bold</B> &amp; plain</FONT></P>"}},
        {"HTML paragraphs, fonts and links",
         8,
         Field("t.html = true; t.multiline = true;\n"
               "t.htmlText = \"<p align='center'><font color='#ff0000' size='20'>red</font> <a "
               "href='http://x/'>link</a></p><p>two</p>\";\n"
               "trace(escape(t.text)); trace(t.htmlText);"),
         {"red%20link%0Dtwo",
          "<P ALIGN=\"CENTER\"><FONT FACE=\"Times New Roman\" SIZE=\"20\" COLOR=\"#FF0000\" "
          "LETTERSPACING=\"0\" "
          "KERNING=\"0\">red<FONT SIZE=\"12\" COLOR=\"#000000\"> <A HREF=\"http://x/\" "
          "TARGET=\"\">link</A></FONT></FONT></P><P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" "
          "SIZE=\"12\" "
          "COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">two</FONT></P>"},
         "Ruffle differs: keeps the last paragraph's break and writes an empty FONT after it"},
        {"attribute values are written back as they were read",
         8,
         Field("t.html = true; t.htmlText = \"<a href='a?x=1&amp;y=2&lt;' target='_b&amp;'>ab</a>\";\n"
               "trace(t.getTextFormat(0).url); trace(t.htmlText == t.htmlText); var h = t.htmlText;\n"
               "t.htmlText = h; trace(t.htmlText == h); trace(h.substr(h.indexOf('<A'), 45));"),
         {"a?x=1&amp;y=2&lt;", "true", "true", "<A HREF=\"a?x=1&amp;y=2&lt;\" TARGET=\"_b&amp;\">"}},
        {"malformed HTML",
         8,
         Field("t.html = true; t.htmlText = '<b>unclosed <i>x</b> y</p></font><'; trace(t.text);\n"
               "t.htmlText = 'a<br>b&bogus;c&#65;'; trace(escape(t.text));"),
         {"unclosed x y", "ab%26bogus%3BcA"}},
        {"line breaks in a multiline field",
         8,
         Field("t.html = true; t.multiline = true; t.htmlText = 'a<br>b<BR/>c'; trace(escape(t.text));"),
         {"a%0Db%0Dc"}},
        {"the other properties' defaults",
         8,
         Field("trace(t.antiAliasType); trace(t.gridFitType); trace(t.sharpness); trace(t.thickness);\n"
               "trace(t.scroll); trace(t.maxscroll); trace(t.hscroll); trace(t.maxhscroll); "
               "trace(t.bottomScroll);\n"
               "trace(t.embedFonts); trace(t.condenseWhite); trace(t.password); trace(t.textWidth);"),
         {"normal", "pixel", "0", "0", "1", "1", "0", "0", "1", "false", "false", "false", "0"}},
        {"settings that take names",
         8,
         Field(
             "t.autoSize = true; trace(t.autoSize); t.autoSize = 'center'; trace(t.autoSize);\n"
             "t.autoSize = 'bogus'; trace(t.autoSize); t.type = 'input'; trace(t.type); t.type = 'x';\n"
             "trace(t.type); t.antiAliasType = 'advanced'; trace(t.antiAliasType); t.gridFitType = 'none';\n"
             "trace(t.gridFitType); t.sharpness = 1000; trace(t.sharpness);"),
         {"left", "center", "none", "input", "input", "advanced", "none", "1000"}},
        {"colours",
         8,
         Field(
             "t.text = 'abc'; t.textColor = 0xff0000; trace(t.textColor); trace(t.getTextFormat(1).color);\n"
             "t.borderColor = 0x123456; trace(t.borderColor); t.backgroundColor = 'x'; "
             "trace(t.backgroundColor);"),
         {"16711680", "16711680", "1193046", "0"}},
        {"replaceText",
         8,
         Field("t.text = 'hello world'; t.replaceText(0, 5, 'bye'); trace(t.text); t.replaceText(4, 99, "
               "'all');\n"
               "trace(t.text); t.replaceText(-1, 2, 'x'); trace(t.text);"),
         {"bye world", "bye all", "bye all"},
         "Ruffle differs: takes a start before the text as its start"},
        {"removeTextField",
         8,
         "this.createTextField('u', 2, 0, 0, 10, 10); trace(typeof u); u.removeTextField(); trace(typeof u);",
         {"object", "undefined"}},
        {"a field's _width is its size",
         8,
         Field("t._width = 40; trace(t._width); trace(t._xscale); t._height = 30; trace(t._height);"),
         {"40", "100", "30"}},
        {"the variable takes the text",
         8,
         Field("t.variable = 'v'; trace(t.variable); t.text = 'typed'; trace(v);"),
         {"v", "typed"}},
        {"a variable bound later shows at once",
         8,
         Field("var v = 'hi'; t.variable = 'v'; trace(t.text); t.text = 'init'; t.variable = 'w'; trace(w);\n"
               "v = 'again'; t.variable = 'v'; trace(t.text);"),
         {"hi", "undefined", "again"}},
        {"a field sized to its text",
         8,
         Field("t.autoSize = 'left'; t.text = 'hello there'; trace(t._width == t.textWidth + 4);\n"
               "trace(t._x); t.autoSize = 'right'; var x = t._x; t.text = 'a'; trace(t._x > x);"),
         {"true", "10", "true"}},
        {"onScroller",
         8,
         Field("t.multiline = true; t.text = '1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10';\n"
               "t.onScroller = function(f) { trace('scroller ' + (f == t) + ' ' + f.scroll); };\n"
               "var l = {onScroller: function(f) { trace('listener ' + f.scroll); }}; t.addListener(l);\n"
               "t.scroll = 2; t.removeListener(l); t.scroll = 3; trace('after');"),
         {"scroller true 2", "listener 2", "scroller true 3", "after"},
         "Ruffle differs: calls no onScroller for a scroll a script sets"},
        {"the font list",
         8,
         "trace(TextField.getFontList() instanceof Array);",
         {"true"},
         "Ruffle differs: gives no array"},
        {"scrolling",
         8,
         Field("t.multiline = true; t.text = '1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10';\n"
               "trace(t.scroll); trace(t.maxscroll > 3); t.scroll = 3; trace(t.scroll); t.scroll = 100;\n"
               "trace(t.scroll == t.maxscroll); t.scroll = -5; trace(t.scroll); trace(t.bottomScroll > 1);"),
         {"1", "true", "3", "true", "1", "true"}},
    };
    // What hangs on a font's measures is checked by relation rather than by number: the width is
    // textWidth + 4, maxscroll is more than 3, and a right-aligned field that shrinks has its x
    // grow. Values out of range are held to the nearest end where the player does so: scroll 100
    // becomes maxscroll and -5 becomes 1, and replaceText(4, 99, 'all') stops at the end of 'bye
    // world' to give 'bye all'. A start of -1 changes nothing.
    scripttable::RunTable(rows);
}

// What changes with the movie's version, and what Flash Player's recordings show of fields'
// setters, focus and variables.
TEST(PlayerTextRows, FieldsByVersion) {
    // Several scripts appear under two versions on purpose, and their expected values must not be
    // made alike. From 'abcd', replaceText(1, 2, '') removes nothing in version 7 but gives 'acd'
    // in version 8, so the later calls give 'aZbcd!' and 'aZcd!'. The odd position comes from
    // 32-bit twips: 107374182.4 * 20 is 2147483648, one more than the largest signed value, and
    // wraps to -107374182.4. A width of -5 or NaN leaves the old width, and Infinity gives 0.
    const std::vector<Row> rows = {
        {"before version 6 a field's name reads as its timeline",
         5,
         "this.createTextField('t', 1, 0, 0, 10, 10); trace(t); t.x = 1; trace(x); trace(typeof t);",
         {"_level0", "1", "movieclip"}},
        {"replaceText is seen from version 7",
         6,
         NamedField("t.text = 'abc'; t.replaceText(0, 1, 'x'); trace(t.text); trace(typeof t.replaceText);"),
         {"abc", "undefined"}},
        {"replaceText in version 7: an empty string removes nothing, a range before the text does nothing",
         7,
         NamedField("t.text = 'abcd'; t.replaceText(1, 2, ''); trace(t.text); t.replaceText(-1, 2, 'x'); "
                    "trace(t.text);\n"
                    "t.replaceText(1, 1, 'Z'); trace(t.text); t.replaceText(9, 12, '!'); trace(t.text);"),
         {"abcd", "abcd", "aZbcd", "aZbcd!"},
         "Ruffle differs: removes text for an empty string, takes a start before the text as its start"},
        {"replaceText in version 8",
         8,
         Field("t.text = 'abcd'; t.replaceText(1, 2, ''); trace(t.text); t.replaceText(-1, 2, 'x'); "
               "trace(t.text);\n"
               "t.replaceText(1, 1, 'Z'); trace(t.text); t.replaceText(9, 12, '!'); trace(t.text);"),
         {"acd", "acd", "aZcd", "aZcd!"},
         "Ruffle differs: takes a start before the text as its start"},
        {"replaced text takes the format after the range, new text then the first character's",
         8,
         Field("t.text = 'abc'; var f = new TextFormat(); f.size = 20; t.setTextFormat(2, 3, f);\n"
               "t.replaceText(0, 2, 'X'); trace(t.getTextFormat(0).size); trace(t.getNewTextFormat().size);"),
         {"20", "20"},
         "Ruffle differs: leaves the new-text format as it was"},
        {"a removed field's object reads as a clip",
         7,
         NamedField("var b = t; t.removeTextField(); trace(typeof b); trace(typeof t); trace(b.text);"),
         {"movieclip", "undefined", "undefined"},
         "Ruffle differs: a removed field's object reads as an object with an empty text"},
        {"any field takes the focus from a script, its text selected",
         6,
         NamedField("t.text = 'hello'; t.selectable = false; trace(Selection.setFocus(t)); "
                    "trace(Selection.getFocus());\n"
                    "trace(Selection.getBeginIndex() + ' ' + Selection.getEndIndex() + ' ' + "
                    "Selection.getCaretIndex());"),
         {"true", "_level0.t", "0 5 5"}},
        {"the object losing the focus hears of it while it still has it",
         7,
         "this.createTextField('a', 1, 0, 0, 50, 20); this.createTextField('b', 2, 0, 30, 50, 20);\n"
         "a.onKillFocus = function (n) { trace('kill ' + Selection.getFocus() + ' ' + n); };\n"
         "b.onSetFocus = function (o) { trace('set ' + Selection.getFocus() + ' ' + o); };\n"
         "Selection.setFocus(a); Selection.setFocus(b);",
         {"kill _level0.a _level0.b", "set _level0.b _level0.a"},
         "Ruffle differs: moves the focus before onKillFocus"},
        {"the movie's _focusrect takes numbers only",
         6,
         "_focusrect = NaN; trace(_focusrect); _focusrect = 'x'; trace(_focusrect); _focusrect = '0'; "
         "trace(_focusrect);\n"
         "_focusrect = {}; trace(_focusrect); _focusrect = 2; trace(_focusrect);",
         {"true", "true", "false", "false", "true"}},
        {"the movie's _focusrect before version 6",
         5,
         "_focusrect = 'x'; trace(_focusrect); _focusrect = 0; trace(_focusrect); _focusrect = 'yes'; "
         "trace(_focusrect);",
         {"1", "0", "0"}},
        {"a field's width and position in twips of 32 bits",
         7,
         NamedField("t._width = -5; trace(t._width); t._width = Infinity; trace(t._width); t._width = 50; "
                    "t._width = NaN;\n"
                    "trace(t._width); t._x = Infinity; trace(t._x); t._x = 107374182.4; trace(t._x);"),
         {"100", "0", "50", "0", "-107374182.4"},
         "Ruffle differs: takes a width less than none, holds positions at their lowest"},
        {"a variable in another clip shows at once, one in an object when bound",
         7,
         "this.createEmptyMovieClip('m', 2); m.v = 1;\n" +
             NamedField(
                 "t.variable = 'm.v'; trace(t.text); m.v = 2; trace(t.text); var o = {v: 3}; t.variable = "
                 "'o.v';\n"
                 "trace(t.text); o.v = 4; trace(t.text); t.text = 5; trace(o.v);"),
         {"1", "2", "3", "3", "5"}},
        {"flags and names ask an object for its value first",
         7,
         NamedField(
             "var o = {valueOf: function () { trace('valueOf'); return false; }};\n"
             "t.border = o; trace(t.border); t.type = o; trace(t.type); t.maxChars = o; trace(t.maxChars);"),
         {"valueOf", "true", "valueOf", "dynamic", "valueOf", "valueOf", "null"},
         "Ruffle differs: asks a flag's or a name's object for no value, maxChars's once"},
        {"an empty restrict rule",
         7,
         NamedField(
             "t.restrict = ''; trace(t.restrict); t.restrict = 'abc'; t.restrict = ''; trace(t.restrict == "
             "'');"),
         {"null", "true"},
         "Ruffle differs: reads an empty rule as null"},
        {"each of CR and LF is a break",
         8,
         Field("t.text = 'a\\r\\nb'; trace(t.length); trace(escape(t.text));"),
         {"4", "a%0D%0Db"},
         "Ruffle differs: keeps LF after CR"},
        {"an empty HTML field has no markup",
         8,
         Field("t.html = true; t.htmlText = ''; trace(t.htmlText.length);"),
         {"0"}},
        {"TextField.StyleSheet is seen from version 7",
         6,
         "trace(TextField.StyleSheet); trace(new TextField.StyleSheet());",
         {"undefined", "undefined"}},
        {"createTextField as a native",
         8,
         "var f = ASnative(104, 200); trace(f('m', 1, 0, 0, 10, 10)); trace(typeof m);",
         {"_level0.m", "object"},
         "Ruffle differs: has no native at (104, 200)"},
    };
    // Some of these rows hang on when something happens. The field bound to 'm.v' follows the
    // clip's variable from 1 to 2, but one bound to 'o.v' reads the object once: it stays at 3
    // after o.v becomes 4, yet writing the text still sets o.v to 5. In the focus row, onKillFocus
    // runs while a still has the focus and onSetFocus once b has it. The object given to maxChars
    // is asked for its value twice, hence the two 'valueOf' lines before null.
    scripttable::RunTable(rows);
}

// A null member of a TextFormat means not set, and that works both ways. Given to a field, a
// format changes just the members it sets: one with only a size of 20 leaves the font at Times New
// Roman. Read from a range, null means the characters differ: with the first five letters of
// 'hello world' bold, bold is true over 0 to 5 and null over 0 to 11.
TEST(PlayerTextRows, TextFormats) {
    // Formats are joined into one line to check many members at once, so a value's place in the
    // string tells which member it is. The two commas that end 'false,false,false,,' stand for an
    // empty url and an empty target, while null is written out as a word. Constructor arguments
    // given as undefined or null both read back as null. With a single index a format covers one
    // character: setTextFormat(6, f) makes character 6 italic and leaves 7 as it was.
    const std::vector<Row> rows = {
        {"a new format holds nulls",
         8,
         "var f = new TextFormat(); trace(f.font); trace(f.size); trace(f.align); trace(f.tabStops); "
         "trace(f.bold);",
         {"null", "null", "null", "null", "null"}},
        {"the constructor's arguments",
         8,
         "var f = new TextFormat('Arial', 20, 0xFF0000, true, undefined, null, 'u', 't', 'right', 1, 2, 3, "
         "4);\n"
         "trace([f.font, f.size, f.color, f.bold, f.italic, f.underline, f.url, f.target].join());\n"
         "trace([f.align, f.leftMargin, f.rightMargin, f.indent, f.leading].join());",
         {"Arial,20,16711680,true,null,null,u,t", "right,1,2,3,4"}},
        {"a new field's format",
         8,
         Field("var f = t.getNewTextFormat();\n"
               "trace([f.font, f.size, f.color, f.bold, f.italic, f.underline, f.url, f.target].join());\n"
               "trace([f.align, f.leftMargin, f.rightMargin, f.indent, f.leading, f.blockIndent, "
               "f.bullet].join());\n"
               "trace(f.tabStops.length); trace(f.kerning); trace(f.letterSpacing);"),
         {"Times New Roman,12,0,false,false,false,,", "left,0,0,0,0,0,false", "0", "false", "0"}},
        {"formats over ranges",
         8,
         Field(
             "t.text = 'hello world'; var f = new TextFormat(); f.bold = true; t.setTextFormat(0, 5, f);\n"
             "trace(t.getTextFormat(0, 5).bold); trace(t.getTextFormat(0, 11).bold); "
             "trace(t.getTextFormat(6).bold);\n"
             "trace(t.getTextFormat().font); f = new TextFormat(); f.italic = true; t.setTextFormat(6, f);\n"
             "trace(t.getTextFormat(6).italic); trace(t.getTextFormat(7).italic);"),
         {"true", "null", "false", "Times New Roman", "true", "false"}},
        {"paragraph formats take the whole paragraph",
         8,
         Field("t.multiline = true; t.text = 'ab\\rcd'; var f = new TextFormat(); f.align = 'center';\n"
               "t.setTextFormat(0, 1, f); trace(t.getTextFormat(1).align); trace(t.getTextFormat(3).align);"),
         {"center", "left"},
         "Ruffle differs: sets paragraph members on the range only"},
        {"the new-text format",
         8,
         Field("var f = new TextFormat(); f.size = 20; t.setNewTextFormat(f); t.text = 'x';\n"
               "trace(t.getTextFormat(0).size); trace(t.getNewTextFormat().font);"),
         {"20", "Times New Roman"}},
        {"an empty field's format has nothing set",
         8,
         Field(
             "var f = new TextFormat(); f.size = 30; t.setNewTextFormat(f); trace(t.getTextFormat().size);"),
         {"null"}},
        {"getTextExtent measures",
         8,
         "var e = new TextFormat('_sans', 12).getTextExtent('abc'); trace(typeof e.width); trace(e.width > "
         "0);",
         {"number", "true"}},
    };
    // In the paragraph row the text 'ab', a return and 'cd' has its characters at 0 to 4. Centring
    // the range 0 to 1 also centres character 1, since alignment belongs to the whole paragraph,
    // while character 3 in the next paragraph stays left. An empty field has no characters to read
    // a format from, so its size is null even though the format for new text has been set to 30.
    scripttable::RunTable(rows);
}

// Style sheets hold copies. Changing the object after setStyle, or the object that getStyle
// returned, leaves the stored colour at #00FF00, so a script must call setStyle again to change a
// style. The values in a style are strings as the CSS gives them, and transform is what turns them
// into a TextFormat's types: '#FF0000' becomes 16711680, '20' becomes the number 20 and a
// fontWeight of 'bold' becomes true.
TEST(PlayerTextRows, StyleSheetsAndSnapshots) {
    // Rows put this text in front of their own, which gives them s and ok. It is built to try the
    // parser: a comment between rules, one rule for two selectors, and a last declaration closed
    // by the brace without a semicolon. The space before that brace stays in the value, so 'bold '
    // with its space is expected. The selectors p, .big and h count as three style names.
    const std::string sheet =
        "var s = new TextField.StyleSheet();\n"
        "var ok = s.parseCSS('p { color: #FF0000; font-size: 12px; } /* note */ .big, h { font-weight: bold "
        "}');\n";
    // CSS with an unclosed rule is refused as a whole: parseCSS gives false and no style is kept,
    // not even the one that had been started. In the styled field, the span's class 'big' finds
    // the style named '.big', so character 0 is bold in spite of the space after the value, and
    // character 1, outside the span, is not.
    const std::vector<Row> rows = {
        {"CSS read into styles",
         8,
         sheet + "trace(ok); var p = s.getStyle('p'); trace(p.color); trace(p.fontSize); "
                 "trace(s.getStyle('.big').fontWeight);\n"
                 "trace(s.getStyle('h').fontWeight); trace(s.getStyleNames().length);",
         {"true", "#FF0000", "12px", "bold ", "bold ", "3"}},
        {"CSS that is not well formed",
         8,
         "var s = new TextField.StyleSheet(); trace(s.parseCSS('p { color: red')); "
         "trace(s.getStyleNames().length);",
         {"false", "0"}},
        {"styles set, copied and cleared",
         8,
         "var s = new TextField.StyleSheet(); var o = {color: '#00FF00'}; s.setStyle('x', o); o.color = "
         "'no';\n"
         "trace(s.getStyle('x').color); s.getStyle('x').color = 'no'; trace(s.getStyle('x').color);\n"
         "s.clear(); trace(s.getStyleNames().length);",
         {"#00FF00", "#00FF00", "0"}},
        {"a style as a format",
         8,
         "var s = new TextField.StyleSheet();\n"
         "var f = s.transform({color: '#FF0000', fontSize: '20', fontWeight: 'bold', textAlign: 'center'});\n"
         "trace(f.color); trace(f.size); trace(f.bold); trace(f.align); trace(f instanceof TextFormat);",
         {"16711680", "20", "true", "center", "true"}},
        {"a field styled by its sheet",
         8,
         Field(sheet + "t.html = true; t.styleSheet = s; t.htmlText = \"<span class='big'>x</span>y\";\n"
                       "trace(t.text); trace(t.getTextFormat(0).bold); trace(t.getTextFormat(1).bold);"),
         {"xy", "true", "false"},
         "Ruffle differs: does not style a span by its class"},
        {"a clip without static text",
         8,
         "var ts = this.getTextSnapshot(); trace(typeof ts); trace(ts.getCount()); trace(ts.findText(0, 'a', "
         "false));\n"
         "trace(ts.getText(0, 10) == ''); trace(ts.getSelectedText(false) == ''); trace(ts.getSelected(0, "
         "1));",
         {"object", "0", "-1", "true", "true", "false"},
         "Ruffle differs: has no selection in a snapshot"},
    };
    // The last row covers a timeline with no static text, where a snapshot is still an object: its
    // count is 0, a search gives -1 and nothing is selected. Empty strings are traced as a
    // comparison with '', here and in the first table, so that the expected list holds a plain
    // true instead of a blank line.
    scripttable::RunTable(rows);
}

}  // namespace
