// Loading into clips: unloadMovie on a clip (its children go at once, the clip stays with its
// placement, drawing and script properties), _lockroot's default, ifFrameLoaded on a movie
// that is fully loaded, the bytes and _url of clips of every kind, and the unload handlers
// of content a load replaces. Rows that load files end themselves once the files have come.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "ClipMovies.h"
#include "ScriptTable.h"
#include "swf/Shape.h"
#include "swf/OutputStream.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"
#include "tools/asc/Compiler.h"

namespace {

// One of each thing an unload might take: a variable, a position, a child and a drawing. The line
// ends at (50, 50) and its stroke of 1 adds half a pixel on each side, so _width is 51; reading 51
// after unloadMovie shows that the drawing has stayed.
const std::string kClip =
    "var c = this.createEmptyMovieClip('c', 1); c.v = 1; c._x = 10; c.createEmptyMovieClip('k', 1);"
    "c.lineStyle(1); c.lineTo(50, 50);";

// _root of a clip inside clips, as the clips above it lock it.
const std::string kLockedClips =
    "var a = this.createEmptyMovieClip('a', 1); var b = a.createEmptyMovieClip('b', 1); trace(b._root);"
    "a._lockroot = true; trace(b._root); b._lockroot = true; trace(b._root);";

// The ways of unloading differ in time. After the clip's own unloadMovie or
// MovieClipLoader.unloadClip the child is gone by the next statement, so c.k is undefined. The
// global unloadMovie, given the clip or its path, leaves the child until the tick's scripts are
// done, so c.k is still a clip. Only a trace in the same script as the call can tell these apart.
TEST(PlayerClipLoadRows, MatchFlash) {
    // kLockedClips reads b._root with nothing locked, then with a locked, then with b locked too.
    // SWF 7 answers with the nearest locked clip, SWF 6 with _level0 each time. In the
    // waitForFrame row a skip of 1 would drop just the push of "skipped?", so tracing that text
    // shows that frame 5 counts as loaded.
    const std::vector<scripttable::Row> rows = {
        {"unloadMovie empties a clip at once and keeps it",
         8,
         kClip + "c.unloadMovie(); trace(c.v + ' ' + c.k + ' ' + c._x + ' ' + c._width + ' ' + c);",
         {"1 undefined 10 51 _level0.c"}},
        {"unloadMovie with a clip target",
         6,
         kClip + "unloadMovie(c); trace(c.v + ' ' + c.k + ' ' + c._x + ' ' + c.getBytesTotal());",
         {"1 _level0.c.k 10 0"},
         "Ruffle differs: unloads at once; Flash's recordings unload when the tick's scripts are done"},
        {"unloadMovie with a path",
         7,
         kClip + "unloadMovie('_root.c'); trace(typeof c.k + ' ' + c.getDepth());",
         {"movieclip 1"},
         "Ruffle differs: unloads at once; Flash's recordings unload when the tick's scripts are done"},
        {"MovieClipLoader.unloadClip",
         8,
         kClip + "trace(new MovieClipLoader().unloadClip(c)); trace(c.k + ' ' + c.v);",
         {"true", "undefined 1"}},
        {"_lockroot reads false",
         8,
         "trace(_root._lockroot + ' ' + this.createEmptyMovieClip('c', 1)._lockroot); c._lockroot = true; "
         "trace(c._lockroot + ' ' + _root);",
         {"false false", "true _level0"}},
        {"_lockroot in SWF 6", 6, "trace(_root._lockroot);", {"false"}},
        {"a clip's _lockroot makes it _root inside it from SWF 7",
         7,
         kLockedClips,
         {"_level0", "_level0.a", "_level0.a.b"}},
        {"a clip's _lockroot in SWF 6",
         6,
         kLockedClips,
         {"_level0", "_level0", "_level0"},
         "Ruffle differs: a clip's _lockroot counts in every version"},
        {"ifFrameLoaded of a fully loaded movie",
         5,
         "ifFrameLoaded(1) { trace('1'); } ifFrameLoaded(2) { trace('2'); } ifFrameLoaded(100) { "
         "trace('100'); }",
         {"1", "2", "100"}},
        {"WaitForFrame2 takes any value",
         6,
         "var k = 0; ifFrameLoaded(k) { trace('0'); } k = -1; ifFrameLoaded(k) { trace('-1'); } k = 'x';"
         " ifFrameLoaded(k) { trace('x'); } trace(_framesloaded + ' ' + _totalframes);",
         {"0", "-1", "x", "1 1"}},
        {"WaitForFrame skips as many actions as it says",
         4,
         "asm { waitForFrame 5, 1; push \"skipped?\"; trace; push \"after\"; trace }",
         {"skipped?", "after"}},
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

using clipmovies::Builder;
using clipmovies::ClipRow;
using clipmovies::LoadRow;
using scripttable::File;

// Files the rows load: a movie that tells _level0.arrived it has come, a PNG and a JPEG.
File Child() {
    // The trace stands before the call, so the "child" line comes ahead of what arrived traces.
    // The check on _level0.arrived lets a row that defines no such function, like the one that
    // waits for onLoadInit, load the same file.
    return {"clipload-child.swf",
            clipmovies::ChildMovie("this.createEmptyMovieClip('inner', 1); trace('child ' + this); "
                                   "if (_level0.arrived) _level0.arrived(this);")};
}
// Encodes a 10 x 8 picture of one colour in memory. The format has to be given to save because a
// QBuffer has no file name to choose an encoder by; the name is just what scripts load the picture
// as.
File Picture(const char* name, const char* format) {
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {name, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// The end of a row that ends itself (see LoadRow), for rows of several frames.
const std::string kDone = std::string("function done() { trace(\"") + scripttable::EndLine() + "\"); }\n";
// For rows built by ClipRow that also load something. The row comes in by value and is handed
// back, so the call can stand inside a table's initializer; files the row already had are
// replaced.
scripttable::Row WithFiles(scripttable::Row row, std::vector<File> files) {
    row.files = std::move(files);
    return row;
}

// A file's length, loaded and total.
std::string Bytes(const File& f) {
    // The two numbers are equal because the rows ask once the load has finished.
    return std::to_string(f.bytes.size()) + " " + std::to_string(f.bytes.size());
}

// "t" as a line: its name, bytes loaded and total and its _url's file name.
const std::string kClipShow =
    "function file(u) { return u.substr(u.lastIndexOf('/') + 1); }\n"
    "function show(t) { trace(t._name + ' ' + t.getBytesLoaded() + ' ' + t.getBytesTotal() + ' ' + "
    "file(t._url)); }\n";

// A clip that a script makes has 0 bytes, even inside loaded content, while a loaded clip reports
// its whole file. _url, however, follows the content around the clip: "made" inside m reads
// clipload-child.swf and "q" inside the picture's clip reads clipload-red.png.
TEST(PlayerClipLoadRows, BytesAndUrls) {
    // Built once and used both as the files served and for the expected sizes, so the lines stay
    // right if an encoder gives another length.
    const File child = Child(), png = Picture("clipload-red.png", "PNG"),
               jpeg = Picture("clipload-red.jpg", "JPEG");
    // The loads run one at a time to keep the traces in a fixed order: onLoadInit shows the clip,
    // then takes the next function off steps and calls it. The last load, m, calls done instead,
    // as steps is empty by then.
    const std::vector<scripttable::Row> rows = {
        ClipRow(
            "bytes of a clip made by a script, of a placed one and of the root", 8,
            [](Builder& m) {
                // The 8 bytes expected for x and a are this sprite's tags: 4 for the script (a
                // 2-byte header, the stop action and the end of the actions), 2 for ShowFrame and
                // 2 for the End tag.
                const auto s = m.Sprite({{.script = "stop();"}}, "sym");
                // The root's size changes with this very script, so the row checks that it is over
                // 100 and equal to the bytes loaded, not an exact number.
                m.Root(
                    {.places = {{s, 1, "x"}},
                     .script =
                         "var e = createEmptyMovieClip('e', 5); var a = attachMovie('sym', 'a', 6);\n"
                         "trace(e.getBytesLoaded() + ' ' + e.getBytesTotal() + ' ' + "
                         "e.createEmptyMovieClip('f', 1).getBytesTotal());\n"
                         "var t = _root.getBytesTotal();\n"
                         "trace((t > 100) + ' ' + (_root.getBytesLoaded() == t) + ' ' + x.getBytesTotal() + "
                         "' ' + x.getBytesLoaded() + ' ' + a.getBytesTotal());\n"
                         "trace((e._url == _root._url) + ' ' + (x._url == _root._url) + ' ' + (a._url == "
                         "_root._url));"});
            },
            // A sprite's bytes are its tags'.
            {"0 0 0", "true true 8 8 8", "true true true"}),
        LoadRow(
            "bytes and _url of loaded pictures and movies", 8,
            kClipShow + "var l = new MovieClipLoader(); var o = {}; l.addListener(o);\n"
                        "var p = createEmptyMovieClip('p', 1), j = createEmptyMovieClip('j', 2), m = "
                        "createEmptyMovieClip('m', 3);\n"
                        "var steps = [function () { l.loadClip('clipload-red.png', p); },\n"
                        "  function () { l.loadClip('clipload-red.jpg', j); },\n"
                        "  function () { l.loadClip('clipload-child.swf', m); }];\n"
                        "o.onLoadInit = function (t) { show(t); if (t == m) { show(m.inner); "
                        "show(m.createEmptyMovieClip('made', 2)); "
                        "show(p.createEmptyMovieClip('q', 1)); trace(file(_root._url).length > 0); done(); } "
                        "else steps.shift()(); };\n"
                        "steps.shift()();",
            {"p " + Bytes(png) + " clipload-red.png", "j " + Bytes(jpeg) + " clipload-red.jpg",
             "child _level0.m", "m " + Bytes(child) + " clipload-child.swf", "inner 0 0 clipload-child.swf",
             "made 0 0 clipload-child.swf", "q 0 0 clipload-red.png", "true"},
            {child, png, jpeg}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// The unload handlers of a clip's content when loadMovie replaces it, and of the clips inside.
TEST(PlayerClipLoadRows, UnloadHandlersOfReplacedContent) {
    const File child = Child();
    // Reaches the inner clip by three routes: p.x, _root.p.x and the variable k. Once p's content
    // is replaced, k no longer leads to a clip and gives empty text, which is why the "arrived"
    // line has two spaces in a row.
    const std::string who =
        "function who(at) { trace(at + ' ' + p.x + ' ' + _root.p.x + ' ' + k + ' ' + k._name + ' ' + k.v); "
        "}\n";
    // "asked" comes first in each row because loadMovie only requests the file: the old content is
    // unloaded after the script, and before the new movie's first frame traces "child". The clip
    // loaded into still has its v of 1 in onUnload and has lost it by "arrived". For the clip
    // inside p no "onUnload" line is listed, so the row fails if that handler runs.
    const std::vector<scripttable::Row> rows = {
        LoadRow(
            "onUnload of the clip loaded into", 8,
            "var c = createEmptyMovieClip('c', 1); c.v = 1; c.onUnload = function () { trace('onUnload ' + "
            "this.v); };\n"
            "function arrived(t) { trace('arrived ' + t + ' ' + c.v + ' ' + typeof c.onUnload); done(); }\n"
            "c.loadMovie('clipload-child.swf'); trace('asked');",
            {"asked", "onUnload 1", "child _level0.c", "arrived _level0.c undefined undefined"}, {child},
            "Ruffle differs: runs the replaced content's onClipEvent(unload) (the row below) but not its "
            "onUnload; "
            "ours keeps the two forms of the unload event together, as every removal the witness shows does"),
        LoadRow("onUnload of a clip inside the clip loaded into", 8,
                who +
                    "var p = createEmptyMovieClip('p', 1); var k = p.createEmptyMovieClip('x', 1); k.v = 1;\n"
                    "k.onUnload = function () { who('onUnload'); };\n"
                    "function arrived(t) { who('arrived'); done(); }\n"
                    "p.loadMovie('clipload-child.swf'); who('asked');",
                {"asked _level0.p.x _level0.p.x _level0.p.x x 1", "child _level0.p",
                 "arrived undefined undefined  undefined undefined"},
                {child}),
        WithFiles(
            ClipRow("onClipEvent(unload) of a placed clip loaded into", 8,
                    [](Builder& m) {
                        const auto s = m.Sprite({{.script = "stop();"}});
                        // The handler belongs to the placement, not to a script that sets
                        // onUnload. kDone goes in front because arrived calls done to end the row.
                        m.Root({.places = {{s, 1, "c", {{clipmovies::kUnload, "trace('unload ' + this);"}}}},
                                .script = kDone +
                                          "stop(); function arrived(t) { trace('arrived'); done(); }\n"
                                          "c.loadMovie('clipload-child.swf'); trace('asked');"});
                    },
                    {"asked", "unload _level0.c", "child _level0.c", "arrived"}),
            {child}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// A tag written as given.
class Raw : public swf::FTag {
  public:
    // body is the tag's content alone; the code and length are added by Write.
    Raw(int code, std::vector<std::uint8_t> body) : swf::FTag(code), body_(std::move(body)) {}
    void Write(swf::FOutputStream& stream) override {
        // A reader finds the next tag by this length, so it must match the bytes written below
        // exactly.
        stream.WriteTagHeader(code, body_.size());
        for (std::uint8_t b : body_) stream.WriteU8(b);
    }

  private:
    std::vector<std::uint8_t> body_;
};

// Adds a string as SWF stores it, ended by a zero. A zero inside the text would end it early and
// shift the fields after it.
void Put(std::vector<std::uint8_t>& body, const std::string& text) {
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
}
// Low byte first, as SWF stores 16-bit numbers: 300 (0x012c) becomes 0x2c, 0x01. The value must be
// 0 to 65535, as the casts drop higher bits silently.
void Put16(std::vector<std::uint8_t>& body, int value) {
    body.push_back(static_cast<std::uint8_t>(value & 0xff));
    body.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The lending movie: "lent", a clip of a 40 x 20 rectangle with a child "inner" (a 10 x 10
// one at (30, 10)), exported.
File Lender() {
    // Sizes and places are in twips, 20 to a pixel, so 800 x 400 is 40 x 20 and (600, 200) is (30,
    // 10). "inner" ends at 40 and 20, just where the rectangle does, so it does not change the
    // size of "lent".
    swf::FMovie m(8);
    auto rect = [&](int w, int h) {
        // The shape joins the movie during this call, so it stands ahead of the sprite that places
        // it.
        auto* shape = m.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h)));
        shape->AddRectangle(0, 0, w, h, shape->AddSolidFill(swf::FColor(200, 40, 40)), 0, 0);
        return shape->id;
    };
    auto inner = std::make_unique<swf::FSprite>();
    inner->PlaceObject(rect(200, 200), 1);
    inner->ShowFrame();
    // The movie takes over the sprite here, so the id is read from the pointer returned, not from
    // inner, which is now empty. This must happen before "lent" places it by that id.
    const std::uint16_t innerId = m.AddDefTag(std::move(inner))->id;
    auto lent = std::make_unique<swf::FSprite>();
    lent->PlaceObject(rect(800, 400), 1);
    lent->PlaceObject(innerId, 2, 600, 200, "inner");
    lent->ShowFrame();
    const std::uint16_t lentId = m.AddDefTag(std::move(lent))->id;
    // The body of an ExportAssets tag (56): the number of symbols, then an id and a name for each.
    // Importers ask by the name; the id holds only within this file.
    std::vector<std::uint8_t> exports;
    Put16(exports, 1);
    Put16(exports, lentId);
    Put(exports, "lent");
    m.Add(std::make_unique<Raw>(56, exports));
    m.ShowFrame();
    swf::FOutputStream out;
    m.WriteMovie(out, 100 * 20, 100 * 20, 24);
    return {"import-lender.swf", out.GetContent()};
}

// The row's movie imports "lent" from the lender (Lender's unless given) as 100 (and with missing, "gone"
// from a file that is not there as 101), places them, then runs the row's script in its next frame.
scripttable::Row ImportRow(std::string name, int version, std::string source,
                           std::vector<std::string> expected, bool missing = false, std::string note = {},
                           File lender = Lender()) {
    // The closure below copies this row before movie and files are set, so it carries just the
    // name, version, script and lines, and does not depend on the local row after the function
    // returns.
    scripttable::Row row{std::move(name), version, std::move(source), std::move(expected), std::move(note)};
    row.movie = [row, missing, url = lender.name] {
        swf::FMovie m(row.version);
        // ImportAssets2 (71) for SWF 8 and up, ImportAssets (57) before it.
        const int code = row.version >= 8 ? 71 : 57;
        auto import = [&](const char* url, int id, const char* symbol) {
            std::vector<std::uint8_t> body;
            Put(body, url);
            // Only tag 71 has these two bytes between the file name and the count; in tag 57 they
            // would be read as the count.
            if (code == 71) body.insert(body.end(), {1, 0});
            Put16(body, 1);
            Put16(body, id);
            Put(body, symbol);
            m.Add(std::make_unique<Raw>(code, body));
        };
        import(url.c_str(), 100, "lent");
        // 400 and 600 twips put it at (20, 30), the source of the _x of 20 that the rows expect.
        m.PlaceObject(100, 1, 400, 600, "placed");
        if (missing) {
            import("import-none.swf", 101, "gone");
            // Placed although its symbol never comes, so that a row can check that no clip named
            // "empty" appears.
            m.PlaceObject(101, 2, 0, 0, "empty");
        }
        m.ShowFrame();  // the import has come by the next frame
        // One DoAction tag (12) for each block of the script, in order, all in the second frame.
        for (const auto& block : scripttable::RowBlocks(row)) m.Add(std::make_unique<Raw>(12, block));
        m.ShowFrame();
        swf::FOutputStream out;
        m.WriteMovie(out, 100 * 20, 100 * 20, 24);
        return out.GetContent();
    };
    // The lender is moved only now, after the closure has taken its own copy of the name.
    row.files = {std::move(lender)};
    return row;
}

// A lender with a library of its own: "lent" (a 40 x 20 rectangle whose first frame attaches
// "helper", a 10 x 10 one, as "h") and "helper", both exported; the init actions of "lent"
// count their runs in _global.lentInits and register LentClass for it.
File LibraryLender() {
    // Only "lent" is placed by the importer; "helper" is reached by name from scripts. That makes
    // the lookup itself the thing under test: it succeeds only if the clip searches the library of
    // the movie it came from.
    swf::FMovie m(8);
    auto rect = [&](int w, int h) {
        auto* shape = m.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h)));
        shape->AddRectangle(0, 0, w, h, shape->AddSolidFill(swf::FColor(40, 40, 200)), 0, 0);
        return shape->id;
    };
    auto helper = std::make_unique<swf::FSprite>();
    helper->PlaceObject(rect(200, 200), 1);
    helper->ShowFrame();
    const std::uint16_t helperId = m.AddDefTag(std::move(helper))->id;
    auto lent = std::make_unique<swf::FSprite>();
    lent->PlaceObject(rect(800, 400), 1);
    // Standing before ShowFrame, this is the script of the sprite's first frame, so each instance
    // of "lent" makes its own "h", placed or attached.
    lent->Add(std::make_unique<Raw>(12, asc::CompileActions("this.attachMovie('helper', 'h', 5);", {})));
    lent->ShowFrame();
    const std::uint16_t lentId = m.AddDefTag(std::move(lent))->id;
    // A DoInitAction tag (59) starts with the id of the sprite it belongs to; the actions follow.
    std::vector<std::uint8_t> init;
    Put16(init, lentId);
    // The count goes from undefined to 1, and a second run would make it 2, which the rows would
    // show. Chaining the prototype to MovieClip.prototype keeps the clip methods on instances;
    // without it the frame script's this.attachMovie would not be found.
    const auto actions = asc::CompileActions(
        "_global.lentInits = (_global.lentInits == undefined ? 0 : _global.lentInits) + 1;"
        "_global.LentClass = function() { this.made = 'made'; };"
        "LentClass.prototype.__proto__ = MovieClip.prototype;"
        "LentClass.prototype.kind = function() { return 'lent class'; };"
        "Object.registerClass('lent', LentClass);",
        {});
    init.insert(init.end(), actions.begin(), actions.end());
    m.Add(std::make_unique<Raw>(59, init));
    std::vector<std::uint8_t> exports;
    // The count has to match the pairs that follow.
    Put16(exports, 2);
    Put16(exports, lentId);
    Put(exports, "lent");
    Put16(exports, helperId);
    Put(exports, "helper");
    m.Add(std::make_unique<Raw>(56, exports));
    m.ShowFrame();
    swf::FOutputStream out;
    m.WriteMovie(out, 100 * 20, 100 * 20, 24);
    return {"import-library.swf", out.GetContent()};
}

TEST(PlayerClipLoadRows, ImportedSymbolsKeepTheirMovie) {
    // The importer takes "lent" alone: "helper" is in the lender's library, not its own.
    auto row = [](std::string name, int version, std::string source, std::vector<std::string> expected) {
        return ImportRow(std::move(name), version, std::move(source), std::move(expected), false, {},
                         LibraryLender());
    };
    // The first row reads lentInits again after attachMovie and still expects 1, so another
    // instance must not run the init actions again. The widths of 10 are helper's 200 twips, and a
    // failed lookup by name would give undefined in their place.
    const std::vector<scripttable::Row> rows = {
        row("the lender's init actions run once, before the symbol is placed", 8,
            "trace(_global.lentInits + ' ' + placed.kind() + ' ' + placed.made);"
            "var a = attachMovie('lent', 'a', 10); trace(a.kind() + ' ' + _global.lentInits);",
            {"1 lent class made", "lent class 1"}),
        row("an imported clip attaches from its own movie's library", 8,
            "trace(placed.h._width + ' ' + placed.h._x);"
            "var b = placed.attachMovie('helper', 'b', 7); trace(b._width + ' ' + b);"
            "var e = placed.createEmptyMovieClip('e', 8); trace(e.attachMovie('helper', 'k', 1)._height);",
            {"10 0", "10 _level0.placed.b", "10"}),
        // (Ruffle leaves the class off the clip an SWF 6 movie places.)
        row("init actions and the lender's library in SWF 6", 6,
            "trace(_global.lentInits + ' ' + typeof LentClass + ' ' + placed.h._width);", {"1 function 10"}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

TEST(PlayerClipLoadRows, ImportedSymbols) {
    // Checks the placed clip and then an attached one, whose "inner" must have come along with the
    // import although the importer never names it.
    const std::string script =
        "trace(typeof placed); trace(placed._width + ' ' + placed._height + ' ' + placed._x);"
        "trace(placed.inner._x + ' ' + placed.inner._width);"
        "var a = attachMovie('lent', 'a', 10); trace(a._width + ' ' + a.inner._width);";
    const std::vector<std::string> expected = {"movieclip", "40 20 20", "30 10", "40 10"};
    // The third row adds a file that does not exist: the same first four lines are expected, so
    // the good import must not suffer from the bad one, and both the placed and the attached
    // "gone" give undefined.
    const std::vector<scripttable::Row> rows = {
        ImportRow("an imported symbol placed and attached (SWF 8)", 8, script, expected),
        ImportRow("an imported symbol placed and attached (SWF 6)", 6, script, expected),
        ImportRow("an imported symbol beside a missing one", 8,
                  script + "trace(typeof empty); trace(attachMovie('gone', 'g', 11));",
                  {"movieclip", "40 20 20", "30 10", "40 10", "undefined", "undefined"}, true,
                  "Ruffle differs: a failed import keeps it on the importing frame"),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
