// Members of the host classes by version: TextSnapshot over a clip's static text,
// ExternalInterface's helpers, PrintJob, the ASnative tables and the events of a picture
// loaded into a level, each row run in our player and in Ruffle.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tests/conformance/tests/ClipMovies.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using scripttable::Row;

// A clip c holding two static texts: "Hello" over "World" at depth 1, "ab" at depth 2.
clipmovies::Build Texts(const std::string& script) {
    // The returned function runs after Texts has returned, so it captures its own copy of the
    // script. A captured reference would dangle once the row's temporary string is gone.
    return [script](Builder& m) {
        // The snapshot rows count characters straight through both texts, without the line breaks:
        // Hello is 0 to 4, World is 5 to 9 and the next text's ab is 10 and 11, twelve in all.
        // Changing a word here moves the indices those rows expect.
        const auto first = m.StaticText({L"Hello", L"World"});
        const auto second = m.StaticText({L"ab"});
        const auto c = m.Sprite({{.places = {{first, 1}, {second, 2}}, .script = "stop();"}});
        // The instance name c is what the scripts use to reach the clip from the root, where they
        // run.
        m.Root({.places = {{c, 1, "c"}}, .script = script});
    };
}

// A range runs from its start up to but not including its end, yet holds at least one character:
// getText(3, 3) gives the "l" at 3. A start of -5 is taken as 0 and an end of 99 as 12. Without an
// end the range runs to the last character, so getText(8) gives "ld" and "ab". With line ends, a
// newline (%0A) stands after Hello and after World but not after the last line.
TEST(PlayerHostMembersRows, TextSnapshotOverStaticText) {
    // findText matches across a line break, so 'oW' is found at 4, while 'world' is found at 5
    // just when case is ignored. In the selection row, setSelected(1, 3) marks characters 1 and 2
    // and setSelected(11, 11) marks 11, which together read "elb". getSelected asks whether some
    // character of the range is marked: 3 to 5 has none, 0 to 12 has three. In the last row the
    // third argument is how far from a letter a point may lie: at 160 with 50 allowed, the nearest
    // is Hello's last letter, 4.
    const std::vector<Row> rows = {
        ClipRow("count, text and ranges", 8,
                Texts("var ts = c.getTextSnapshot(); trace(ts.getCount());\n"
                      "trace(ts.getText(0, 5)); trace(ts.getText(3, 3)); trace(ts.getText(-5, 2)); "
                      "trace(ts.getText(10, 99));"),
                {"12", "Hello", "l", "He", "ab"}),
        ClipRow("the end of a range left out, and line ends", 8,
                Texts("var ts = c.getTextSnapshot(); trace(ts.getText(8)); trace(escape(ts.getText(0, 12, "
                      "true)));"),
                {"ldab", "Hello%0AWorld%0Aab"},
                "Ruffle differs: gives undefined without an end and ends only the last line of each text"),
        ClipRow("findText", 8,
                Texts("var ts = c.getTextSnapshot();\n"
                      "trace(ts.findText(0, 'world', false)); trace(ts.findText(0, 'world', true)); "
                      "trace(ts.findText(5, 'o', false)); trace(ts.findText(0, 'oW', true)); "
                      "trace(ts.findText(0, 'x', false));"),
                {"5", "-1", "6", "4", "-1"}),
        ClipRow(
            "selection", 8,
            Texts(
                "var ts = c.getTextSnapshot(); trace(ts.setSelected(1, 3, true)); "
                "trace(ts.setSelected(11, 11, true));\n"
                "trace(ts.getSelected(0, 1) + ' ' + ts.getSelected(2, 2) + ' ' + ts.getSelected(3, 5) + ' ' "
                "+ ts.getSelected(0, 12));\n"
                "trace(ts.getSelectedText(false)); ts.setSelected(0, 12, false); "
                "trace(ts.getSelectedText(false) == '');"),
            {"undefined", "undefined", "false true false true", "elb", "true"},
            "Ruffle differs: has no selection in a snapshot"),
        ClipRow("hitTestTextNearPos", 8,
                Texts("var ts = c.getTextSnapshot();\n"
                      "trace(ts.hitTestTextNearPos(40, 20, 0)); trace(ts.hitTestTextNearPos(40, 70)); "
                      "trace(ts.hitTestTextNearPos(400, 20, 0)); trace(ts.hitTestTextNearPos(160, 20, 50));"),
                {"1", "6", "-1", "4"}, "Ruffle differs: hitTestTextNearPos finds nothing"),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// Escaping covers the five characters <, >, &, " and ', and gives undefined for a number.
// Unescaping must replace &amp; before &lt;, since the row expects &amp;lt; to become &lt; and
// then a plain <. _jsQuoteString puts a backslash before a quote and a backslash, and writes a
// newline as backslash and n. The scripts are escaped once for C++ and once more for ActionScript,
// so four backslashes in the source are one in the string.
TEST(PlayerHostMembersRows, ExternalInterfaceHelpers) {
    const char* note = "Ruffle differs: has only the public members";
    // A std::string rather than a char pointer, because the rows join it to literals with +, which
    // two bare pointers do not allow.
    const std::string ei = "var E = flash.external.ExternalInterface;\n";
    // An object's members are written with the latest added first, so b comes before a, while an
    // array goes by index. A function becomes <null/>. The second argument of _argumentsToXML is
    // the index to start from, so with 1 the leading number is dropped. On the way back, adding 1
    // to the result for 2.5 shows that it is a number: a string would give 2.51. In the last row
    // the object is its own member, so the conversion has no end to reach; the script is stopped
    // and "not reached" must not appear.
    const std::vector<Row> rows = {
        {"escaping for XML and JavaScript",
         8,
         ei + "trace(E._escapeXML('<a href=\"x\">&\\'</a>')); "
              "trace(E._unescapeXML('&lt;b&gt;&amp;lt;&quot;&apos;'));\n"
              "trace(E._escapeXML(5)); trace(E._jsQuoteString('a\"b\\\\c\\nd'));",
         {"&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;", "<b><\"'", "undefined", "a\\\"b\\\\c\\nd"},
         note},
        {"values as XML",
         8,
         ei + "trace(E._toXML('a<b')); trace(E._toXML(1.5)); trace(E._toXML(undefined)); "
              "trace(E._toXML(null)); "
              "trace(E._toXML(true));\n"
              "trace(E._toXML([1, 'x'])); var o = {}; o.a = 1; o.b = [false]; trace(E._toXML(o));\n"
              "trace(E._toXML(function () {})); trace(E._argumentsToXML([1, 'a', null], 1));\n"
              "trace(E._objectToXML({})); trace(E._arrayToXML([]));",
         {"<string>a&lt;b</string>", "<number>1.5</number>", "<undefined/>", "<null/>", "<true/>",
          "<array><property id=\"0\"><number>1</number></property><property id=\"1\"><string>x</string>"
          "</property></array>",
          "<object><property id=\"b\"><array><property id=\"0\"><false/></property></array></property>"
          "<property id=\"a\"><number>1</number></property></object>",
          "<null/>", "<arguments><string>a</string><null/></arguments>", "<object></object>",
          "<array></array>"},
         note},
        {"XML back to values",
         8,
         ei +
             "function as(s) { var x = new XML(); x.ignoreWhite = true; x.parseXML(s); return "
             "E._toAS(x.firstChild); "
             "}\n"
             "trace(as('<number>2.5</number>') + 1); trace(as('<string>a&amp;lt;b</string>')); "
             "trace(as('<true/>') + ' ' + as('<false/>') + ' ' + as('<null/>') + ' ' + as('<undefined/>'));\n"
             "var a = as('<array><property id=\"0\"><number>1</number></property><property "
             "id=\"1\"><string>x</string>"
             "</property></array>'); trace(a instanceof Array); trace(a.length + ' ' + a[1]);\n"
             "var o = as('<object><property id=\"k\"><string>v</string></property></object>'); trace(o.k);\n"
             "var x = new XML(); x.parseXML('<arguments><number>3</number><true/></arguments>'); "
             "trace(E._argumentsToAS(x.firstChild));",
         {"3.5", "a<b", "true false null undefined", "true", "2 x", "v", "3,true"},
         note},
        {"what reaches the container does nothing here",
         8,
         ei + "trace(typeof E._callIn + typeof E._callOut + typeof E._evalJS + typeof E._addCallback);\n"
              "trace(E._callOut('<invoke name=\"f\" returntype=\"xml\"><arguments></arguments></invoke>'));\n"
              "trace(E._evalJS('1')); trace(E._addCallback('f', function () {}));",
         {"functionfunctionfunctionfunction", "undefined", "undefined", "false"},
         note},
        {"a value that holds itself ends the script",
         8,
         ei + "var o = {}; o.o = o; trace('before'); trace(E._toXML(o)); trace('not reached');",
         {"before"},
         note},
    };
    scripttable::RunTable(rows);
}

// A native function taken from a table has no object of its own. The scripts store it as the
// property f of a String, Array, Number or Boolean object and call it there, so that object
// becomes its this. The strings and numbers are made with new because a plain value would not keep
// the property.
TEST(PlayerHostMembersRows, ASnativeTables) {
    const char* note = "Ruffle differs: has no such ASnative tables";
    // The array lines depend on their order, as each call changes the same array: adding 9 returns
    // the new length 4, joining gives 3-1-2-9, sorting 1,2,3,9, reversing 9,3,2,1, and taking off
    // the last element returns 1. Adding 1 tells the conversions apart: (251, 0) makes a string,
    // so 12 and 1 read 121, while (106, 2) makes a number, so they give 13. The Key row expects
    // false and 0 because no key has been pressed.
    const std::vector<Row> rows = {
        {"String's and Array's tables",
         6,
         "var s = new String('abc'); s.f = ASnative(251, 3); trace(s.f()); s.f = ASnative(251, 5); "
         "trace(s.f(1));\n"
         "s.f = ASnative(251, 8); trace(s.f('c')); s.f = ASnative(251, 12); trace(s.f('b').length); "
         "s.f = ASnative(251, 13); trace(s.f(1, 1));\n"
         "trace(ASnative(251, 14)(65, 66)); trace(ASnative(251, 0)(12) + 1);\n"
         "var a = [3, 1, 2]; a.f = ASnative(252, 1); trace(a.f(9)); a.f = ASnative(252, 7); "
         "trace(a.f('-'));\n"
         "a.f = ASnative(252, 10); a.f(); trace(a); a.f = ASnative(252, 11); a.f(); trace(a);\n"
         "a.f = ASnative(252, 2); trace(a.f()); trace(ASnative(252, 0)(4).length);",
         {"ABC", "b", "2", "2", "b", "AB", "121", "4", "3-1-2-9", "1,2,3,9", "9,3,2,1", "1", "4"},
         note},
        {"Number's and Boolean's tables",
         6,
         "var n = new Number(255); n.f = ASnative(106, 1); trace(n.f(16)); n.f = ASnative(106, 0); "
         "trace(typeof n.f());\n"
         "trace(ASnative(106, 2)('12') + 1); var b = new Boolean(true); b.f = ASnative(107, 1); "
         "trace(b.f()); "
         "trace(ASnative(107, 2)(1));",
         {"ff", "number", "13", "true", "true"},
         note},
        {"Key's and Mouse's tables",
         6,
         "trace(ASnative(800, 2)(65)); trace(ASnative(800, 1)()); trace(typeof ASnative(800, 0)); "
         "trace(typeof ASnative(800, 3)); trace(typeof ASnative(5, 0) + typeof ASnative(5, 1));",
         {"false", "0", "function", "function", "functionfunction"},
         note},
    };
    scripttable::RunTable(rows);
}

TEST(PlayerHostMembersRows, PrintJobByVersion) {
    // One script serves both versions, so a difference in the result comes from the version alone.
    // In version 6 the class is there but its methods are not, and calling the undefined start
    // gives undefined without ending the script.
    const std::string probe =
        "trace(typeof PrintJob); var p = new PrintJob(); trace(typeof p.start + ' ' + typeof p.addPage + ' ' "
        "+ "
        "typeof p.send); trace(p.start());";
    const std::vector<Row> rows = {
        {"PrintJob in a movie of version 7",
         7,
         probe,
         {"function", "function function function", "false"},
         "Ruffle differs: start gives undefined"},
        {"PrintJob in a movie of version 6",
         6,
         probe,
         {"function", "undefined undefined undefined", "undefined"}},
    };
    scripttable::RunTable(rows);
}

// A picture into a level: a listener hears the same events as for a movie; a level's unload
// handlers run before it goes.
TEST(PlayerHostMembersRows, Levels) {
    // The PNG row traces this size, "10 8", as the level's _width and _height once the picture has
    // loaded.
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose extension could tell it.
    image.save(&buffer, "PNG");
    const scripttable::File png = {"hosts-blue.png", std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    // The handlers are made inside hear so that each closure keeps its own name. Numbers are
    // traced as n because the byte counts depend on how the PNG was encoded. The size is read in
    // onLoadInit, when the picture is in place, and done() is called there and in onLoadError, so
    // a failed load ends the run too.
    const std::string listener =
        "var l = new MovieClipLoader(); var o = {};\n"
        "function arg(a) { return typeof a == 'number' ? 'n' : String(a); }\n"
        "function hear(name) { o[name] = function () { var s = name; for (var i = 0; i < arguments.length; "
        "i++) "
        "s += ' ' + arg(arguments[i]); trace(s); if (name == 'onLoadInit' || name == 'onLoadError') { "
        "trace(_level3._width + ' ' + _level3._height); done(); } }; }\n"
        "hear('onLoadStart'); hear('onLoadProgress'); hear('onLoadComplete'); hear('onLoadInit'); "
        "hear('onLoadError');\n"
        "l.addListener(o);\n";
    // The child sets its handlers before it calls arrived() on _level0, because arrived() asks for
    // the unload at once. Each handler also traces the type of its own clip, to show that the clip
    // can still be reached while the handler runs.
    const scripttable::File child = {
        "hosts-level.swf",
        clipmovies::ChildMovie("this.onUnload = function () { trace('root unload ' + typeof _level5); };\n"
                               "var k = this.createEmptyMovieClip('k', 1); k.onUnload = function () { "
                               "trace('k unload ' + typeof _level5.k); };\n"
                               "_level0.arrived();")};
    // unloadMovieNum does not remove the level at once: typeof _level5 is still movieclip right
    // after the call, and the root's handler and then k's run later. The frame handler waits for
    // the level to go and tests asked as well, since _level5 is also undefined before the child
    // has loaded. In the PNG row, loadClip's own "true" comes before the first event, so loading
    // starts after the call returns.
    const std::vector<Row> rows = {
        clipmovies::LoadRow(
            "a level's unload handlers, then the level is gone", 8,
            "var asked = false; function arrived() { unloadMovieNum(5); asked = true; trace('asked ' + "
            "typeof _level5); }\n"
            "_root.onEnterFrame = function () { if (asked && _level5 == undefined) { trace('gone'); "
            "delete this.onEnterFrame; done(); } };\n"
            "loadMovieNum('hosts-level.swf', 5);",
            {"asked movieclip", "root unload movieclip", "k unload movieclip", "gone"}, {child},
            "Ruffle differs: runs only the level's own unload handler and keeps the level"),
        clipmovies::LoadRow("a PNG into a level", 8, listener + "trace(l.loadClip('hosts-blue.png', 3));",
                            {"true", "onLoadStart _level3", "onLoadProgress _level3 n n",
                             "onLoadComplete _level3 n", "onLoadInit _level3", "10 8"},
                            {png}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// _level0 holds the player's version as a variable of its own, listed by for..in.
TEST(PlayerHostMembersRows, VersionOnLevel0) {
    // The space after $version in the search keeps a longer name that begins the same way from
    // matching. The value itself is not compared, just its type, so the row does not depend on the
    // version a player reports.
    const std::vector<Row> rows = {
        {"$version on _level0",
         6,
         "var s = ''; for (var k in _level0) s += k + ' '; trace(s.indexOf('$version ') >= 0);\n"
         "trace(typeof $version); trace(_level0.hasOwnProperty('$version'));",
         {"true", "string", "true"}},
    };
    scripttable::RunTable(rows);
}

// PrintJob's class and its prototype's members as each version sees them.
TEST(PlayerHostMembersRows, PrintJobPrototypeByVersion) {
    const char* const source =
        "var names = ['start', 'addPage', 'send', 'orientation', 'pageWidth', 'pageHeight', 'paperWidth', "
        "'paperHeight'];\n"
        "trace(typeof PrintJob); var p = PrintJob.prototype; var s = ''; for (var i = 0; i < names.length; "
        "i++) s += typeof p[names[i]] + ' '; trace(s);\n"
        "var e = ''; for (var k in p) e += k + ' '; trace(e); var j = new PrintJob(); trace(typeof j + ' ' + "
        "j.orientation + ' ' + j.pageWidth);";
    // The methods come with version 7; the page sizes are the prototype's own read-only
    // properties, listed, undefined until a job starts.
    const char* const sizes = "orientation pageWidth pageHeight paperWidth paperHeight ";
    std::vector<Row> rows;
    // The second line holds eight types: three methods, then five sizes that are undefined in each
    // version. The third lists the sizes alone, so the methods stay hidden from for..in. In the
    // last line, undefined joined to a string is empty before version 7, which leaves "object" and
    // two spaces.
    for (int version = 5; version <= 8; ++version)
        rows.push_back(
            {"PrintJob's prototype in SWF " + std::to_string(version),
             version,
             source,
             {"function",
              std::string(version >= 7 ? "function function function" : "undefined undefined undefined") +
                  " undefined undefined undefined undefined undefined ",
              sizes, version >= 7 ? "object undefined undefined" : "object  "},
             "Ruffle differs: gives the page sizes as zeros"});
    scripttable::RunTable(rows);
}

// A silent MPEG-1 layer III file of 20 frames (mono, 44.1 kHz, 128 kbit/s) after an ID3v2.3
// tag with a title and an artist.
scripttable::File SilentMp3() {
    std::vector<std::uint8_t> tag;
    // Writes a text frame: a four-letter id without its closing null, a size of four bytes with
    // the highest first, two flag bytes, an encoding byte and the text.
    auto frame = [&](const char* id, const std::string& text) {
        tag.insert(tag.end(), id, id + 4);
        // The size counts the encoding byte but not the frame's ten-byte header: "Quiet" gives 5 +
        // 1 = 6.
        const std::uint32_t size = std::uint32_t(text.size() + 1);
        for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(std::uint8_t(size >> shift));
        tag.insert(tag.end(), {0, 0, 0});  // flags, then ISO-8859-1
        tag.insert(tag.end(), text.begin(), text.end());
    };
    frame("TIT2", "Quiet");
    frame("TPE1", "Nobody");
    std::vector<std::uint8_t> bytes = {'I', 'D', '3', 3, 0, 0};
    const std::size_t n = tag.size();
    // The tag's size goes in four bytes of seven bits each, unlike the full bytes of a frame's
    // size, so no byte has its top bit set and none can look like the start of an MPEG frame. It
    // leaves out the ten-byte header: the two frames take 16 + 17 = 33 bytes, written 0, 0, 0, 33.
    // A size of 200 would be written 0, 0, 1, 72.
    for (int shift = 21; shift >= 0; shift -= 7) bytes.push_back(std::uint8_t((n >> shift) & 0x7F));
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    for (int i = 0; i < 20; ++i) {
        const std::size_t start = bytes.size();
        bytes.insert(bytes.end(), {0xFF, 0xFB, 0x90, 0xC4});
        // A frame at this rate takes 144 * 128000 / 44100 = 417 bytes, rounded down, and that
        // includes the four header bytes just added. With another length the next header would not
        // be where a decoder looks for it.
        bytes.resize(start + 417, 0);
    }
    return {"hosts-quiet.mp3", bytes};
}

// Sound's duration and position, by method and by property, before and after a load, and
// the ID3 event, as each version sees them.
TEST(PlayerHostMembersRows, SoundDurationPositionAndId3ByVersion) {
    // SWF 5 has no loadSound, so the script tests for it and calls done() itself, as no onLoad
    // would come to end the run. The trace right after loadSound shows that the duration is still
    // undefined then and is known by onLoad.
    const std::string source =
        "var s = new Sound(); trace(typeof s.loadSound + ' ' + s.getDuration() + ' ' + s.duration + ' ' + "
        "s.getPosition() + ' ' + s.position);\n"
        "s.onID3 = function () { trace('id3 ' + this.id3.songname + ' ' + this.id3.TIT2 + ' ' + "
        "this.id3.artist); };\n"
        "s.onLoad = function (ok) { trace('load ' + ok + ' ' + this.getDuration() + ' ' + this.duration + ' "
        "' "
        "+ this.getPosition() + ' ' + this.position); done(); };\n"
        "if (s.loadSound) { s.loadSound('hosts-quiet.mp3', false); trace(s.getDuration() + ' ' + "
        "s.duration); } else done();";
    // 20 frames of 1152 samples at 44100 a second last 522.4 ms, traced as 522. The position stays
    // 0 because the sound is loaded but not started. A change to SilentMp3's frame count or tag
    // texts must be made here too.
    const std::vector<std::string> loaded = {"id3 Quiet Quiet Nobody", "load true 522 522 0 0"};
    // Takes the lines that differ by version and adds those shared from SWF 6 on. The head is
    // passed by value, so it can be extended and returned.
    auto lines = [&](std::vector<std::string> head) {
        head.insert(head.end(), loaded.begin(), loaded.end());
        return head;
    };
    // The first lines differ just in how undefined joins a string: empty up to SWF 6, which leaves
    // bare spaces, and the word itself from SWF 7.
    const std::vector<Row> rows = {
        clipmovies::LoadRow("Sound's duration, position and onID3 in SWF 5", 5, source, {"undefined    "},
                            {}),
        clipmovies::LoadRow("Sound's duration, position and onID3 in SWF 6", 6, source,
                            lines({"function    ", " "}), {SilentMp3()}),
        clipmovies::LoadRow(
            "Sound's duration, position and onID3 in SWF 7", 7, source,
            lines({"function undefined undefined undefined undefined", "undefined undefined"}),
            {SilentMp3()}),
        clipmovies::LoadRow(
            "Sound's duration, position and onID3 in SWF 8", 8, source,
            lines({"function undefined undefined undefined undefined", "undefined undefined"}),
            {SilentMp3()}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// A picture is not sound, though MPEG frames follow its header: loadSound fails, as for a WAV
// file, rather than play what a search for frames finds in it.
TEST(PlayerHostMembersRows, SoundOfAPictureFailsToLoad) {
    // A GIF signature and the start of a header for a picture of 1 by 1, with no picture data
    // after it.
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0};
    const std::vector<std::uint8_t> mp3 = SilentMp3().bytes;
    // The same MP3 bytes load as a sound in the test above, so the header in front is what must
    // make this load fail.
    gif.insert(gif.end(), mp3.begin(), mp3.end());
    const scripttable::File picture{"hosts-sound.gif", gif};
    std::vector<Row> rows;
    // Starts at 6 because the script calls loadSound without testing for it, and SWF 5 does not
    // have it.
    for (int version = 6; version <= 8; ++version)
        rows.push_back(clipmovies::LoadRow(
            "loadSound of a GIF in SWF " + std::to_string(version), version,
            "var s = new Sound(); s.onLoad = function (ok) { trace('load ' + ok); done(); };\n"
            "s.loadSound('hosts-sound.gif', false);",
            {"load false"}, {picture},
            "Ruffle differs: plays the MPEG frames it finds after the picture's header"));
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
