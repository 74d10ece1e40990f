// Loading as movies see it: the text of loaded files by version and System.useCodepage,
// MovieClipLoader's events for pictures and movies, loadVariables into a path whose clip
// comes later, SharedObject.getSize, the sandbox a movie's use-network flag puts it
// in and the Sound members each version sees. Rows that load files end themselves once
// they came.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "ClipMovies.h"
#include "ScriptTable.h"

namespace {

using clipmovies::LoadRow;
using scripttable::File;

// The view carries its own length. A plain literal turned into a view ends at its first NUL byte,
// so a file that holds NULs needs the length spelled out, as the UTF-16 files below do with 6 and
// 8.
File Text(const char* name, std::string_view text) {
    return {name, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// "ÄÖÜ" in UTF-8, as a variable.
File Umlauts() {
    // The two readings of these bytes tell the decoders apart. As UTF-8 the value is three
    // characters, 196 214 220; taken one byte at a time it is six, 195 132 195 150 195 156.
    return Text("loads-umlauts.txt", "v=\xC3\x84\xC3\x96\xC3\x9C");
}

// The character codes of what a LoadVars takes in, as one line.
const std::string kCodes =
    "function codes(s) { var r = ''; for (var i = 0; i < s.length; i++) r += s.charCodeAt(i) + ' '; return "
    "r; "
    "}\n";

// Rows whose lines are what Flash Player's own recordings show, not compared with Ruffle.
const char* const kAsFlashRecorded = "as Flash Player records it; not run in Ruffle";

// The rows trace character codes instead of the text itself, so a wrong decoding shows as other
// numbers whatever encoding the trace output has. codes() puts a space after each number, which is
// why every expected line here ends in one.
TEST(PlayerLoadsRows, LoadedText) {
    const File umlauts = Umlauts();
    // Valid UTF-8 beside a byte that is not: a Latin-1 "é" in a second variable.
    const File mixed = Text("loads-mixed.txt", "v=\xC3\x84\xC3\x96\xC3\x9C&w=caf\xE9");
    // Opening script of the LoadVars rows. kCodes comes first because the handler calls codes(),
    // and the handler is set before a row appends its l.load(...) call. done() is called only once
    // the file has come, so the row's line is already traced by then.
    const std::string load =
        kCodes +
        "var l = new LoadVars(); l.onLoad = function (ok) { trace(ok + ' ' + codes(this.v)); "
        "done(); };\n";
    // The SWF 5 rows hook onData and so get the undecoded file: 118 61 in front is "v=". The
    // byte-order mark row loads four files one after another, each onData starting the next, so
    // the order of its lines is fixed. In loads-be.txt the characters are c, NUL, d, and only 99
    // is expected. Literals are split after a hex escape where the next letter is a or b, because
    // those are hex digits and the escape would swallow them.
    const std::vector<scripttable::Row> rows = {
        LoadRow("UTF-8 text in SWF 6", 6, load + "l.load('loads-umlauts.txt');", {"true 196 214 220 "},
                {umlauts}),
        LoadRow("UTF-8 text in SWF 8", 8, load + "l.load('loads-umlauts.txt');", {"true 196 214 220 "},
                {umlauts}),
        // SWF 5 sees LoadVars but none of its methods: the load native is taken by number.
        LoadRow("the code page in SWF 5", 5,
                kCodes + "var l = {}; l.load = ASnative(301, 0); l.onData = function (s) { trace(codes(s)); "
                         "done(); };\nl.load('loads-umlauts.txt');",
                {"118 61 195 132 195 150 195 156 "}, {umlauts},
                "Ruffle differs: decodes UTF-8 in SWF 5, where Flash (and Ruffle's own loadVariables) takes "
                "the code page"),
        LoadRow("SWF 5 reads no byte-order mark", 5,
                kCodes + "var l = {}; l.load = ASnative(301, 0); l.onData = function (s) { trace(codes(s)); "
                         "done(); };\nl.load('loads-bom.txt');",
                {"239 187 191 97 "},
                {Text("loads-bom.txt",
                      "\xEF\xBB\xBF"
                      "a")},
                kAsFlashRecorded),
        LoadRow("byte-order marks from SWF 6, the text ending at a NUL", 6,
                kCodes +
                    "var l = {}; l.load = ASnative(301, 0); var files = ['loads-le.txt', 'loads-be.txt', "
                    "'loads-nul.txt'];\n"
                    "l.onData = function (s) { trace(codes(s)); if (files.length) this.load(files.shift()); "
                    "else done(); };\nl.load('loads-bom.txt');",
                {"97 ", "98 233 ", "99 ", "100 "},
                {Text("loads-bom.txt",
                      "\xEF\xBB\xBF"
                      "a"),
                 Text("loads-le.txt", std::string_view("\xFF\xFE"
                                                       "b\0\xE9\0",
                                                       6)),
                 Text("loads-be.txt", std::string_view("\xFE\xFF\0c\0\0\0d", 8)),
                 Text("loads-nul.txt", std::string_view("d\0e", 3))},
                "Ruffle differs: reads these files otherwise"),
        LoadRow("System.useCodepage in SWF 6", 6,
                "System.useCodepage = true;\n" + load + "l.load('loads-umlauts.txt');",
                {"true 195 132 195 150 195 156 "}, {umlauts},
                "Ruffle differs: guesses the file's encoding where Flash takes the system's code page"),
        LoadRow("valid UTF-8 stays UTF-8 beside a byte that is not", 6, load + "l.load('loads-mixed.txt');",
                {"true 196 214 220 "}, {mixed}),
        LoadRow("loadVariables decodes UTF-8 in SWF 6", 6,
                kCodes +
                    "var c = createEmptyMovieClip('c', 1); c.onData = function () { trace(codes(this.v)); "
                    "done(); };\n"
                    "loadVariables('loads-mixed.txt', c);",
                {"196 214 220 "}, {mixed}),
    };
    // Tables whose rows wait for a file or a later frame pass RunLonger, and their rows end with
    // done(). Tables that trace everything at once, such as SharedObjectSize, do neither. A new
    // row that loads something has to follow the first pattern.
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// Encodes a small plain picture in memory, so the rows need no picture file beside the test. The
// name and the format are separate arguments: the extension in the name does not choose the
// encoding.
File Picture(const char* name, const char* format) {
    QImage image(10, 8, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill is what makes the picture the same on
    // each run.
    image.fill(QColor(40, 200, 40));
    QByteArray bytes;
    // The buffer writes straight into bytes without owning it, so bytes has to be declared first
    // and outlive it. The return below copies the content out before both go.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {name, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// A listener that traces every event with its arguments (numbers as "n": byte counts, and
// onLoadComplete's HTTP status, which Ruffle's server gives as 200 and a file on disk as 0)
// and ends the row at onLoadInit or onLoadError.
const std::string kListener =
    "var l = new MovieClipLoader(); var o = {};\n"
    "function arg(a) { return typeof a == 'number' ? 'n' : String(a); }\n"
    "function hear(name) { o[name] = function () { var s = name; for (var i = 0; i < arguments.length; i++) "
    "s += ' ' + arg(arguments[i]); trace(s); if (name == 'onLoadInit' || name == 'onLoadError') done(); }; "
    "}\n"
    "hear('onLoadStart'); hear('onLoadProgress'); hear('onLoadComplete'); hear('onLoadInit'); "
    "hear('onLoadError');\n"
    "l.addListener(o);\n";

// Each row first traces what loadClip answers, then the events in the order they arrive. The
// missing picture still answers true, because the failure is known only later and comes as
// onLoadError. The number of onLoadProgress lines counts as well: these small files are expected
// to give exactly one.
TEST(PlayerLoadsRows, MovieClipLoaderEvents) {
    const File png = Picture("loads-green.png", "PNG"), jpeg = Picture("loads-green.jpg", "JPEG");
    // The child traces itself, so its line shows both when its first frame ran and where it
    // landed: "child _level4" for the row that loads it into level 4.
    const File child = {"loads-child.swf", clipmovies::ChildMovie("trace('child ' + this);")};
    // The target is given in three ways, as a clip object, as the path '_root.p' and as the level
    // number 4. The listener is told the resolved clip each time, so the first two both read
    // _level0.p and the last reads _level4.
    const std::vector<scripttable::Row> rows = {
        LoadRow("a PNG into a clip", 8,
                kListener + "var p = createEmptyMovieClip('p', 1); trace(l.loadClip('loads-green.png', p));",
                {"true", "onLoadStart _level0.p", "onLoadProgress _level0.p n n",
                 "onLoadComplete _level0.p n", "onLoadInit _level0.p"},
                {png}),
        LoadRow("a JPEG into a clip named by its path", 7,
                kListener + "createEmptyMovieClip('p', 1); trace(l.loadClip('loads-green.jpg', '_root.p'));",
                {"true", "onLoadStart _level0.p", "onLoadProgress _level0.p n n",
                 "onLoadComplete _level0.p n", "onLoadInit _level0.p"},
                {jpeg}),
        LoadRow("a movie into a level", 8, kListener + "trace(l.loadClip('loads-child.swf', 4));",
                {"true", "child _level4", "onLoadStart _level4", "onLoadProgress _level4 n n",
                 "onLoadComplete _level4 n", "onLoadInit _level4"},
                {child},
                "Ruffle differs: tells onLoadStart to onLoadComplete before the movie's first frame; Flash "
                "Player tells them after it"),
        LoadRow("a missing picture", 8,
                kListener + "var p = createEmptyMovieClip('p', 1); trace(l.loadClip('loads-none.png', p));",
                {"true", "onLoadError _level0.p URLNotFound"}, {},
                "Ruffle differs: logs an error for the missing file, which fails the rig's run"),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// What the loading classes answer and when their work is done, by version.
TEST(PlayerLoadsRows, LoadingMembersAndTiming) {
    // Used by the text field row alone. That row has no load handler to wait on, so it polls every
    // 10 ms until t.v is set, and clears the interval before tracing so that its line comes once.
    const File umlauts = Umlauts();
    // In the addRequestHeader row only whole pairs of strings survive: ['A', 'B', 'C'] adds A and
    // B and drops the odd C, and both the number 1 and a lone 'K' add nothing, leaving K,V,A,B. In
    // the last row c.x is still 1 right after loadMovie and in the first onEnterFrame. In the
    // second it is undefined, which SWF 6 joins into a string as nothing, hence the two spaces in
    // "2  true".
    const std::vector<scripttable::Row> rows = {
        LoadRow(
            "SWF 5 sees LoadVars but none of its methods", 5,
            "var v = new LoadVars(); trace(typeof v); trace(typeof v.load); trace(typeof ASnative(301, 3)); "
            "done();",
            {"object", "undefined", "function"}, {}, kAsFlashRecorded),
        LoadRow("decode answers false with nothing to decode", 8,
                "var v = new LoadVars(); trace(v.decode()); trace(v.decode('a=1')); trace(v.a); done();",
                {"false", "undefined", "1"}, {}, kAsFlashRecorded),
        LoadRow("addRequestHeader keeps pairs of strings", 8,
                "var v = new LoadVars(); v.addRequestHeader('K', 'V'); v.addRequestHeader(['A', 'B', 'C']);\n"
                "v.addRequestHeader('K', 1); v.addRequestHeader('K'); trace(v._customHeaders);\n"
                "v._customHeaders = 'x'; v.addRequestHeader('K', 'V'); trace(v._customHeaders);\n"
                "var x = new XML(); x._customHeaders = {push: function () { trace('push ' + arguments); }};\n"
                "x.addRequestHeader('K', 'V'); done();",
                {"K,V,A,B", "x", "push K,V"}, {}, kAsFlashRecorded),
        LoadRow("MovieClipLoader from SWF 7", 6, "trace(typeof MovieClipLoader); done();", {"undefined"}, {},
                kAsFlashRecorded),
        LoadRow(
            "getProgress of a clip, a path and nothing", 7,
            "var l = new MovieClipLoader(); var p = l.getProgress(this); trace(p.bytesLoaded > 0); "
            "trace(p);\n"
            "trace(l.getProgress()); createEmptyMovieClip('e', 1); trace(l.getProgress('/e').bytesTotal);\n"
            "p.f = l.getProgress; trace(p.f(this)); done();",
            {"true", "[type Object]", "undefined", "0", "undefined"}, {}, kAsFlashRecorded),
        LoadRow("loadVariables into a text field", 6,
                kCodes + "createTextField('t', 1, 0, 0, 50, 20); loadVariables('loads-umlauts.txt', 't');\n"
                         "var i = setInterval(function () { if (t.v != undefined) { clearInterval(i); "
                         "trace(codes(t.v)); done(); } }, 10);",
                {"196 214 220 "}, {umlauts}, kAsFlashRecorded),
        LoadRow("loadMovie with no address empties the clip when the frame's work is done", 6,
                "var c = createEmptyMovieClip('c', 1); c.x = 1; loadMovie('', c); trace(c.x); var n = 0;\n"
                "onEnterFrame = function () { trace(++n + ' ' + c.x + ' ' + (c == _root.c)); if (n == 2) { "
                "delete onEnterFrame; done(); } };",
                {"1", "1 1 true", "2  true"}, {}, kAsFlashRecorded),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// The first row names '_root.later' before that clip exists and creates it later in the same
// script, so its line comes only if the path is looked up when the data arrives. The second row is
// the control: its clip and its onData are there before the call. Both trace this, which proves
// the variables went to the named clip and not to the root.
TEST(PlayerLoadsRows, VariablesForAClipThatComesLater) {
    const File umlauts = Umlauts();
    const std::vector<scripttable::Row> rows = {
        LoadRow("a path made after the call", 6,
                kCodes + "loadVariables('loads-umlauts.txt', '_root.later');\n"
                         "var c = createEmptyMovieClip('later', 1); c.onData = function () { trace('data ' + "
                         "this + ' ' + codes(this.v)); done(); };",
                {"data _level0.later 196 214 220 "}, {umlauts},
                "Ruffle differs: looks the target up when asked and loads nothing for a path that names no "
                "clip yet"),
        LoadRow("a clip there when asked", 6,
                kCodes + "var c = createEmptyMovieClip('now', 1); c.onData = function () { trace('data ' + "
                         "this + ' ' + codes(this.v)); done(); };\n"
                         "loadVariables('loads-umlauts.txt', 'now');",
                {"data _level0.now 196 214 220 "}, {umlauts}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// Both rows run the same script, and only the SWF version differs. Version 7 has no FileAttributes
// tag and is expected to land in localWithFile; version 8 carries the tag with use-network set and
// is expected in localWithNetwork.
TEST(PlayerLoadsRows, SandboxOfTheUseNetworkFlag) {
    // Our writer gives movies from version 8 a FileAttributes tag with only use-network set.
    const char* note = "Ruffle differs: plays from a web address, in the remote sandbox";
    // These rows take no files and trace at once, so they are written as plain rows instead of
    // through LoadRow, in the order name, version, script, expected lines, note.
    const std::vector<scripttable::Row> rows = {
        {"a movie without FileAttributes reads local files",
         7,
         "trace(System.security.sandboxType);",
         {"localWithFile"},
         note},
        {"a movie with use-network set",
         8,
         "trace(System.security.sandboxType);",
         {"localWithNetwork"},
         note},
    };
    scripttable::RunTable(rows);
}

// clear() comes first so that data kept from an earlier run cannot add to the sizes, and the
// opening 0 confirms the object starts empty. The clear() at the end leaves nothing stored for the
// next run.
TEST(PlayerLoadsRows, SharedObjectSize) {
    // All sizes go into one line, so the steps between them are what to read. 'hello' under s adds
    // 12 (44 to 56): 3 for the name with its length, 1 for the type, 7 for the text with its
    // length and 1 to end the entry. A function adds nothing, so 122 appears twice. u and n add 5
    // each and are read together as 132. d.me adds just 8, where d.o itself added 27, because a
    // second mention of the same object is written as a reference.
    const std::vector<scripttable::Row> rows = {
        {"getSize as the data grows",
         8,
         "var so = SharedObject.getLocal('loadssize'); so.clear(); var d = so.data; var s = '' + "
         "so.getSize();\n"
         "d.a = 1; s += ' ' + so.getSize(); d.s = 'hello'; s += ' ' + so.getSize(); d.t = true; s += ' ' + "
         "so.getSize();\n"
         "d.o = {x: 1, y: 'z'}; s += ' ' + so.getSize(); d.arr = [1, 'b']; s += ' ' + so.getSize();\n"
         "d.f = function () {}; s += ' ' + so.getSize(); d.u = undefined; d.n = null; s += ' ' + "
         "so.getSize();\n"
         "d.when = new Date(0); s += ' ' + so.getSize(); d.me = d.o; s += ' ' + so.getSize(); trace(s); "
         "so.clear();",
         {"0 44 56 62 89 122 122 132 150 158"}},
    };
    scripttable::RunTable(rows);
}

// The first line looks at the prototype, the second at a live object. typeof always yields a word,
// but the second line also joins plain values, and up to SWF 6 undefined joins as an empty string.
// That gives "function" and three spaces in SWF 6, and the word undefined three times in SWF 8.
const std::string kSoundMembers =
    "var p = Sound.prototype; var names = ['getDuration', 'setDuration', 'getPosition', 'setPosition', "
    "'loadSound', 'getBytesLoaded', 'duration', 'position', 'id3', 'onID3', 'checkPolicyFile'];\n"
    "var s = ''; for (var i = 0; i < names.length; i++) s += typeof p[names[i]] + ' '; trace(s);\n"
    "var o = new Sound(); trace(typeof o.getDuration + ' ' + o.getDuration() + ' ' + o.getPosition() + ' ' + "
    "o.duration);";

// The split is between SWF 5, where no method is visible, and SWF 6, where the first six names are
// functions. The five names from duration on stay undefined on the prototype in all three
// versions, so they are not to be added there.
TEST(PlayerLoadsRows, SoundMembersByVersion) {
    // Literals that stand side by side join into one expected line, and only a comma starts the
    // next. The first line of each row therefore holds eleven words, one for each entry in names,
    // with a space after the last.
    const std::vector<scripttable::Row> rows = {
        {"Sound's members, SWF 5",
         5,
         kSoundMembers,
         {"undefined undefined undefined undefined undefined undefined undefined undefined undefined "
          "undefined "
          "undefined ",
          "undefined   "}},
        {"Sound's members, SWF 6",
         6,
         kSoundMembers,
         {"function function function function function function undefined undefined undefined undefined "
          "undefined ",
          "function   "}},
        {"Sound's members, SWF 8",
         8,
         kSoundMembers,
         {"function function function function function function undefined undefined undefined undefined "
          "undefined ",
          "function undefined undefined undefined"}},
    };
    scripttable::RunTable(rows);
}

// A level asked for twice before the frame ends is loaded once, from the last request,
// whichever way each asked for it; each version alike.
TEST(PlayerLoadsRows, LevelAskedForTwice) {
    // Called by the loaded movie through _level0, so the row hears of each child that runs. Only
    // 'b' ends the row, and it also reads _level5.name to check who holds the level. The expected
    // lines are thus "b" twice; if the first request ran as well, an extra "a" would show.
    const char* const arrived =
        "function arrived(s) { trace(s); if (s == 'b') { trace(_level5.name); done(); } }\n";
    // Flash loads a level once a frame, from the last request.
    const char* const ruffle =
        "Ruffle differs: its two fetches race, so the first movie sometimes arrives and runs before the "
        "second replaces it";
    std::vector<scripttable::Row> rows;
    // Two rows for each of the four versions, so eight in all.
    for (int version = 5; version <= 8; ++version) {
        // The children are built in the same version as the row, so parent and child follow the
        // same rules. Each sets its name before calling arrived(), because arrived() reads it back
        // from the level.
        const std::vector<File> children = {
            {"levels-a.swf", clipmovies::ChildMovie("var name = 'a'; _level0.arrived(name);", version)},
            {"levels-b.swf", clipmovies::ChildMovie("var name = 'b'; _level0.arrived(name);", version)}};
        // The suffix keeps the row names apart, since the same two rows are added for every
        // version.
        const std::string v = " in SWF " + std::to_string(version);
        // Adding two C string pointers does not compile, so the second part is wrapped in
        // std::string to make this a concatenation.
        rows.push_back(LoadRow(
            "loadMovieNum twice" + v, version,
            arrived + std::string("loadMovieNum('levels-a.swf', 5); loadMovieNum('levels-b.swf', 5);"),
            {"b", "b"}, children, ruffle));
        // The same level is named once by the path '_level5' and once by the number 5. Both have
        // to count as the same target, or the first request would not be replaced and 'a' would
        // arrive.
        rows.push_back(LoadRow(
            "loadMovie into _level5, then loadMovieNum" + v, version,
            arrived + std::string("loadMovie('levels-a.swf', '_level5'); loadMovieNum('levels-b.swf', 5);"),
            {"b", "b"}, children, ruffle));
    }
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// A MovieClipLoader's load into a level that another request replaces before it came (the
// last request wins): its listener hears nothing of it, as Flash drops the replaced request
// before its load begins; a loader whose request is the last hears of its own load. The
// row ends six frames after the level's movie came, time for any event to follow.
TEST(PlayerLoadsRows, MovieClipLoaderLevelAskedForAgain) {
    // Each listener line starts with the loader's tag, so a row can tell which loader heard what.
    // hear() is a function of its own so that every handler keeps its own name; a closure written
    // inside the loop would see only the last one. arrived() counts six frames before done(), so
    // an event that should not come still has time to show up and fail the row.
    const std::string heard =
        "function arg(a) { return typeof a == 'number' ? 'n' : String(a); }\n"
        "function hear(who, name) { return function () { var s = who + ' ' + name; for (var i = 0; i < "
        "arguments.length; i++) s += ' ' + arg(arguments[i]); trace(s); }; }\n"
        "function listener(who) { var o = {}; var names = ['onLoadStart', 'onLoadProgress', "
        "'onLoadComplete', 'onLoadInit', 'onLoadError']; for (var k = 0; k < names.length; k++) o[names[k]] "
        "= hear(who, names[k]); return o; }\n"
        "function arrived(s) { trace(s); var n = 0; _level0.onEnterFrame = function () { if (++n == 6) { "
        "delete this.onEnterFrame; done(); } }; }\n"
        "var l = new MovieClipLoader(); l.addListener(listener('l'));\n";
    // Each child reports its own tag, which tells apart the movie asked for through the loader,
    // 'ya', from the one that competes with it, 'other'.
    const std::vector<File> children = {
        {"mcl-level-ya.swf", clipmovies::ChildMovie("_level0.arrived('ya');")},
        {"mcl-level-other.swf", clipmovies::ChildMovie("_level0.arrived('other');")}};
    // The events of a load that went through, as loader l hears them. The rows below add them
    // after the child's own line, because the child's first frame runs before the loader's events
    // are told.
    const std::vector<std::string> ownLoad = {"l onLoadStart _level5", "l onLoadProgress _level5 n n",
                                              "l onLoadComplete _level5 n", "l onLoadInit _level5"};
    const char* const ruffle =
        "Ruffle differs: tells a loader whose load another request replaced every event for what came, "
        "has MovieClipLoader in SWF 6, and its two fetches race";
    std::vector<scripttable::Row> rows;
    // SWF 6 is included to show the loader's absence: MovieClipLoader is undefined there, loadClip
    // traces undefined and requests nothing, and the loadMovieNum movie arrives in both rows.
    for (int version = 6; version <= 8; ++version) {
        const std::string v = " in SWF " + std::to_string(version);
        const bool loader = version >= 7;  // none before
        // From SWF 7 loadClip answers true even though its request is about to be replaced, so the
        // answer says nothing about the load. After "other" no line starting with l may follow.
        rows.push_back(LoadRow("loadClip, then loadMovieNum into its level" + v, version,
                               heard + "trace(l.loadClip('mcl-level-ya.swf', 5)); "
                                       "loadMovieNum('mcl-level-other.swf', 5);",
                               {loader ? "true" : "undefined", "other"}, children, ruffle));
        // The loader asks last here. In SWF 7 and 8 the lines are true, ya and then the four
        // events; in SWF 6 they are just undefined and other, which is why the events are appended
        // only when the class exists.
        std::vector<std::string> last = {loader ? "true" : "undefined", loader ? "ya" : "other"};
        if (loader) last.insert(last.end(), ownLoad.begin(), ownLoad.end());
        rows.push_back(LoadRow("loadMovieNum, then loadClip into its level" + v, version,
                               heard + "loadMovieNum('mcl-level-other.swf', 5); "
                                       "trace(l.loadClip('mcl-level-ya.swf', 5));",
                               last, children, ruffle));
    }
    // This row does not trace what loadClip returns, so its first line is the arriving child and
    // not "true".
    std::vector<std::string> second = {"other"};
    // Swaps the loader's tag by replacing the first character: "l onLoadStart _level5" becomes "m
    // onLoadStart _level5". This works only while the tag in ownLoad is a single letter.
    for (const std::string& line : ownLoad) second.push_back("m" + line.substr(1));
    // Both loaders are listened to, but only m, whose request is the last, may be heard. A line
    // starting with l would mean the replaced load had still been reported.
    rows.push_back(LoadRow("two loaders into one level in SWF 8", 8,
                           heard + "var m = new MovieClipLoader(); m.addListener(listener('m'));\n"
                                   "l.loadClip('mcl-level-ya.swf', 5); "
                                   "m.loadClip('mcl-level-other.swf', 5);",
                           second, children, ruffle));
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
