// The order scripts run in over the timeline: frame scripts of parents and children, clip
// events and handlers, init actions, gotos inside scripts and targets.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ClipMovies.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using namespace clipmovies;
using scripttable::Row;

// A sprite exported as "sym" of class C, which traces its constructor and onLoad; its first
// frame traces "frame1".
std::uint16_t ClassSymbol(Builder& m) {
    // The third argument is the init script. It runs before the root's first frame script, so
    // "init" comes before "r1" even where the clip is placed a frame later. The constructor traces
    // this.p to show whether properties were there when it ran: "ctor b 1" for a clip attached
    // with {p: 1}, "ctor a undefined" for a placed one.
    return m.Sprite({{.script = "trace('frame1 ' + _name); stop();"}}, "sym",
                    "C = function () { trace('ctor ' + this._name + ' ' + this.p); };\n"
                    "C.prototype.onLoad = function () { trace('onLoad ' + this._name); };\n"
                    "C.prototype.onUnload = function () { trace('onUnload ' + this._name); };\n"
                    "Object.registerClass('sym', C); trace('init');");
}

// The name is written into each script as fixed text, not read from _name, so a line tells which
// placement's handlers ran. Where Events("b") goes over a taken depth, an "initialize b" in the
// output would mean a new clip was made.
std::vector<std::pair<std::uint32_t, std::string>> Events(const std::string& name) {
    return {{kInitialize, "trace('initialize " + name + "');"},
            {kConstruct, "trace('construct " + name + "');"},
            {kLoad, "trace('load " + name + "');"},
            {kUnload, "trace('unload " + name + "');"}};
}

// A clip of three frames, each tracing its number and the clip's name ("a1 a"...); it stops
// on the last.
std::uint16_t ThreeFrames(Builder& m, const std::string& tag) {
    // The string literal is left open on purpose: each frame adds its number and closes the quote.
    // Tag "a" gives trace('a1 ' + _name); for the first frame.
    const std::string trace = "trace('" + tag;
    return m.Sprite({{.script = trace + "1 ' + _name);"},
                     {.script = trace + "2 ' + _name);"},
                     {.script = trace + "3 ' + _name); stop();"}});
}

// A clip with an enterFrame clip event and, set by the first frame's script, an onEnterFrame
// method; two frames.
void EnterFrameEventAndMethod(Builder& m) {
    // The one frame is stopped, yet enterFrame still comes on every tick, so the repeated "ef"
    // lines don't depend on the clip playing.
    const auto s = m.Sprite({{.script = "stop();"}});
    // The clip is placed before the root's script runs, so the script can already set a method on
    // it by name. On the following ticks the clip event runs first, then the method, and both
    // before the root's own frame script: "ef", "oef", "r2".
    m.Root({.places = {{s, 1, "a", {{kEnterFrame, "trace('ef');"}}}},
            .script = "trace('r1'); a.onEnterFrame = function () { trace('oef'); };"});
    m.Root({.script = "trace('r2');"});
}

// The root with an onEnterFrame method its first frame's script sets; two frames.
void RootOnEnterFrame(Builder& m) {
    // Tracing the type of the method shows that it is stored in SWF 5 as well. The absence of
    // "oef" in that row therefore comes from the method not being called, not from the assignment
    // failing.
    m.Root({.script = "this.onEnterFrame = function () { trace('oef'); };\n"
                      "trace(typeof this + ' ' + typeof this.onEnterFrame);"});
    m.Root({.script = "trace('r2');"});
}

// Each row gives a title, the SWF version, a function that builds the movie, the exact trace lines
// in order and, where the two players part, a note on Ruffle. Each Root call adds one frame to the
// root, so the lines also show on which frame something happened.
TEST(PlayerTimelineRows, OrderOfScripts) {
    const std::vector<Row> rows = {
        ClipRow("a child's frame scripts before its parent's", 6,
                [](Builder& m) {
                    // Two frames on both timelines show that the order holds on later ticks too,
                    // not just when the child is first placed.
                    const auto s = m.Sprite({{.script = "trace('c1');"}, {.script = "trace('c2'); stop();"}});
                    m.Root({.places = {{s, 1, "c"}}, .script = "trace('r1');"});
                    m.Root({.script = "trace('r2');"});
                },
                {"c1", "r1", "c2", "r2"}),
        ClipRow("a placed clip of a registered class", 7,
                [](Builder& m) {
                    const auto s = ClassSymbol(m);
                    m.Root({.script = "trace('r1');"});
                    // Placing the clip on the second frame keeps the init script's line apart from
                    // the clip's own. The expected order is initialize and construct events, the
                    // class constructor, the load event, onLoad, the clip's frame script, and last
                    // the root's "r2".
                    m.Root({.places = {{s, 1, "a", Events("a")}}, .script = "trace('r2');"});
                    // The removal comes before this frame's script: the unload clip event, then
                    // the class's onUnload, then "r3".
                    m.Root({.removes = {1}, .script = "trace('r3');"});
                },
                {"init", "r1", "initialize a", "construct a", "ctor a undefined", "load a", "onLoad a",
                 "frame1 a", "r2", "unload a", "onUnload a", "r3"}),
        ClipRow("an attached clip of a registered class", 7,
                [](Builder& m) {
                    // The returned id isn't needed, since attachMovie finds the symbol by its
                    // exported name "sym".
                    ClassSymbol(m);
                    // The constructor runs inside the attachMovie call, with p already set, so
                    // "ctor b 1" comes before "attached". onLoad and the clip's first frame script
                    // wait until the root's script has ended.
                    m.Root(
                        {.script =
                             "trace('r1'); var b = attachMovie('sym', 'b', 5, {p: 1}); trace('attached');"});
                },
                {"init", "r1", "ctor b 1", "attached", "onLoad b", "frame1 b"}),
        ClipRow(
            "a duplicated clip: construct at once, initialize after the script", 6,
            [](Builder& m) {
                const auto s = m.Sprite({{.script = "stop();"}});
                // These handlers read _name instead of using Events, because the copy takes over
                // the original's handlers and only the clip's own name tells "movie" from "foo".
                m.Root({.places = {{s,
                                    1,
                                    "movie",
                                    {{kInitialize, "trace('initialize ' + _name);"},
                                     {kConstruct, "trace('construct ' + _name);"},
                                     {kLoad, "trace('load ' + _name);"}}}}});
                // "construct foo" falls between "dup" and "done", so that event runs inside the
                // call, while initialize and load wait for the script's end. For a placed clip
                // initialize comes first; here the two are the other way round.
                m.Root({.script = "trace('dup'); duplicateMovieClip('movie', 'foo', 10); trace('done');"});
            },
            {"initialize movie", "construct movie", "load movie", "dup", "construct foo", "done",
             "initialize foo", "load foo"},
            "Ruffle differs: runs the copy's initialize and construct events both after the script"),
        ClipRow("enterFrame events and onEnterFrame", 6, EnterFrameEventAndMethod,
                {"r1", "ef", "oef", "r2", "ef", "oef"}),
        // Clips of SWF 5 movies know only clip events: a method named for an event is not
        // called (Flash's recording unloadmovie-simple-5 runs no onEnterFrame).
        ClipRow("the root's onEnterFrame, SWF 5", 5, RootOnEnterFrame, {"movieclip function", "r2"}),
        ClipRow("the root's onEnterFrame, SWF 6", 6, RootOnEnterFrame,
                {"movieclip function", "oef", "r2", "oef"}),
        // A placement that names another character at a taken depth swaps graphics only: a
        // clip there plays on (no unload, no new clip's events), a clip over a shape is not made.
        ClipRow(
            "another clip placed over a clip", 6,
            [](Builder& m) {
                const auto a = ThreeFrames(m, "a"), b = ThreeFrames(m, "b");
                m.Root({.places = {{a, 1, "a", Events("a")}}, .script = "trace('r1 ' + a._totalframes);"});
                // The final true marks the placement as one that changes what is at the depth. The
                // clip keeps its name and its frame count: "a2 a" comes as if nothing had been
                // placed, and a._currentframe is 2.
                m.Root(
                    {.places = {{b, 1, "", Events("b"), true}}, .script = "trace('r2 ' + a._currentframe);"});
                // The clip leaves before it can reach its third frame, so "a3 a" is not expected.
                // "unload a" shows that the handlers from the first placement are still the ones
                // in force.
                m.Root({.removes = {1}, .script = "trace('r3');"});
            },
            {"initialize a", "construct a", "load a", "a1 a", "r1 3", "a2 a", "r2 2", "unload a", "r3"}),
        ClipRow("a clip placed over a shape, a shape over a clip", 6,
                [](Builder& m) {
                    const auto shape = m.Shape(), a = ThreeFrames(m, "a"), b = ThreeFrames(m, "b");
                    m.Root({.places = {{shape, 1}, {a, 2, "a", Events("a")}}, .script = "trace('r1');"});
                    // Both directions are tried in one frame. No "b1" line may appear for the clip
                    // put over the shape, and the clip under the new shape keeps its path and goes
                    // on to "a3 a".
                    m.Root({.places = {{b, 1, "", Events("b"), true}, {shape, 2, "", {}, true}},
                            .script = "trace('r2 ' + a);"});
                },
                {"initialize a", "construct a", "load a", "a1 a", "r1", "a2 a", "r2 _level0.a", "a3 a"}),
    };
    // Some rows expect lines after the last root frame's script, such as "a3 a" in a movie of two
    // root frames, so the run has to go on past that frame.
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// A clip "c" of three frames (labelled "one", "two", "three") tracing "c1", "c2", "c3"; it
// stops on each.
std::uint16_t ThreeFrames(Builder& m) {
    // Since every frame stops, the clip moves only when a script sends it somewhere, and each "c"
    // line after the first can be traced to one goto.
    return m.Sprite({{.script = "trace('c1'); stop();", .label = "one"},
                     {.script = "trace('c2'); stop();", .label = "two"},
                     {.script = "trace('c3'); stop();", .label = "three"}});
}

TEST(PlayerTimelineRows, GotosAndTargets) {
    const std::vector<Row> rows = {
        ClipRow("goto frame numbers", 6,
                [](Builder& m) {
                    const auto s = ThreeFrames(m);
                    // Each call starts from the frame the last one left, so the order matters.
                    // Zero, negatives, fractions, NaN and true leave the clip where it is; 99 goes
                    // to the last frame. Numbers wrap at 32 bits: 4294967297 becomes 1, while
                    // 4294967296 becomes 0 and does nothing. Strings such as ' 3' and '2.5' don't
                    // count as numbers. The frame scripts follow the whole root script, and the
                    // goto to 99 adds no "c3".
                    m.Root(
                        {.places = {{s, 1, "c"}},
                         .script =
                             "function f(n) { c.gotoAndStop(n); trace(n + ': ' + c._currentframe); }\n"
                             "f(2); f(0); f(-1); f(1.7); f(2.2); f(99); f(4294967297); f(4294967296);\n"
                             "f('1'); f('two'); f('TWO'); f(' 3'); f('2.5'); f('nosuch'); f(NaN); f(true);\n"
                             "f(1.4); f(2.6); f(1); f(1.5); f(2.5); f(-4294967295);"});
                },
                {"c1",
                 "2: 2",
                 "0: 2",
                 "-1: 2",
                 "1.7: 2",
                 "2.2: 2",
                 "99: 3",
                 "4294967297: 1",
                 "4294967296: 1",
                 "1: 1",
                 "two: 2",
                 "TWO: 2",
                 " 3: 2",
                 "2.5: 2",
                 "nosuch: 2",
                 "NaN: 2",
                 "true: 2",
                 "1.4: 2",
                 "2.6: 2",
                 "1: 1",
                 "1.5: 1",
                 "2.5: 1",
                 "-4294967295: 1",
                 "c2",
                 "c1",
                 "c2",
                 "c1"}),
        ClipRow(
            "goto actions in a script run the frame's script after it", 6,
            [](Builder& m) {
                const auto s = ThreeFrames(m);
                // Every goto that changes the frame queues that frame's script, even if a later
                // goto leaves the frame again: 2, 3, back to 2, then 3 give "c2", "c3", "c2",
                // "c3". The second nextFrame is already at the last frame and queues nothing.
                // _currentframe changes at once, before the queued scripts run.
                m.Root({.places = {{s, 1, "c"}},
                        .script =
                            "c.gotoAndStop(2); trace('after'); c.gotoAndStop(3); c.prevFrame();\n"
                            "trace(c._currentframe); c.nextFrame(); c.nextFrame(); trace(c._currentframe);"});
            },
            {"c1", "after", "2", "3", "c2", "c3", "c2", "c3"}),
        ClipRow("a goto back places the removed clip again", 6,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    m.Root({.places = {{s, 1, "x", {{kLoad, "trace('load ' + _name);"}}}},
                            .script = "trace('r1 ' + x);"});
                    // The variable again lets the goto happen once; without it the root would loop
                    // between the two frames for good. After the goto, x can be named in "r1"
                    // before its load event has run, the reverse of the first pass.
                    m.Root({.removes = {1},
                            .script = "trace('r2 ' + x); if (!again) { again = true; gotoAndPlay(1); }"});
                },
                {"load x", "r1 _level0.x", "r2 ", "r1 _level0.x", "load x", "r2 "}),
        ClipRow("tellTarget and targets", 6,
                [](Builder& m) {
                    const auto s = ThreeFrames(m);
                    // A target that isn't found doesn't skip the block: it runs on the root, hence
                    // "/". The goto inside the first block moves c, not the root, which the later
                    // '/c' block confirms with 2. A clip reference works as well as a path.
                    m.Root({.places = {{s, 1, "c"}},
                            .script =
                                "tellTarget('c') { trace(_target); gotoAndStop(2); }\n"
                                "tellTarget('nosuch') { trace(_target); }\n"
                                "tellTarget(c) { trace(_target); }\n"
                                "tellTarget('/c') { trace(_currentframe); }\n"
                                "trace(_target); trace(_level0 == _root); trace(_level1); trace(_parent);"});
                },
                {"c1", "/c", "/", "/c", "2", "/", "true", "undefined", "undefined", "c2"}),
        ClipRow(
            "the path of a removed clip", 6,
            [](Builder& m) {
                const auto s = m.Sprite({{.script = "stop();"}});
                // The empty clip has no unload handler, so it is gone within the same script. A
                // reference to it still has the type "movieclip" but turns into an empty string,
                // and its name and variables read as undefined.
                m.Root({.places = {{s, 1, "x"}},
                        .script =
                            "var r = createEmptyMovieClip('r', 1); r.v = 1; var k = x; r.removeMovieClip();\n"
                            "trace(r); trace(typeof r); trace(r._name); trace(r.v); trace(k);"});
                m.Root({.removes = {1}, .script = "trace(k); trace(typeof k); trace(k._name);"});
            },
            {"", "movieclip", "undefined", "undefined", "_level0.x", "", "movieclip", "undefined"}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

// What a script sees of a clip "x" that has gone with unload handlers waiting: "who" traces
// it by name, by path and by the reference k taken before.
const std::string kWho =
    "function who(at) { trace(at + ' ' + x + ' ' + _root.x + ' ' + eval('/x') + ' ' + k + ' ' + k._name + ' "
    "' + "
    "k.v + ' ' + k.getDepth()); }\n";
// Append this only after k is set. The function is made in the root's script, so it finds who by
// its plain name, whereas the clip events on placements have to write _root.who.
const std::string kHandler = "k.onUnload = function () { who('onUnload'); };\n";
// Its line while it is still there, at a script depth.
std::string Seen(const std::string& at, int depth) {
    // The 1 is k.v, so a row using this must set k.v = 1 first. That value also tells the old clip
    // from a new one of the same name.
    return at + " _level0.x _level0.x _level0.x _level0.x x 1 " + std::to_string(depth);
}

// A removed clip that still has unload handlers to run moves to script depth -32769 - d, where d
// is its depth before. Created at 1 it goes to -32770; placed by the timeline at 1, which scripts
// see as -16383, it goes to -16386. Until it is really gone, names, paths and references still
// reach it. Afterwards who prints its label and seven spaces, since undefined joins as an empty
// string in SWF 6.
TEST(PlayerTimelineRows, RemovedClipsWithUnloadHandlers) {
    const std::vector<Row> rows = {
        ClipRow("removeMovieClip", 6,
                [](Builder& m) {
                    // The handler doesn't run inside removeMovieClip: "r1" comes first and still
                    // sees the clip, already at its leaving depth.
                    m.Root({.script = kWho + "var k = createEmptyMovieClip('x', 1); k.v = 1;\n" + kHandler +
                                      "k.removeMovieClip(); who('r1');"});
                    m.Root({.script = "who('r2');"});
                    m.Root({.script = "who('r3');"});
                },
                {Seen("r1", -32770), Seen("onUnload", -32770), "r2       ", "r3       "}),
        ClipRow("removeMovieClip without handlers", 6,
                [](Builder& m) {
                    // With no handler to wait for, the clip isn't kept at all, and "r1" in the
                    // same script already finds nothing.
                    m.Root({.script = kWho + "var k = createEmptyMovieClip('x', 1); k.v = 1;\n"
                                             "k.removeMovieClip(); who('r1');"});
                    m.Root({.script = "who('r2');"});
                },
                {"r1       ", "r2       "}),
        ClipRow("the timeline takes it off", 6,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    m.Root({.places = {{s, 1, "x", {{kUnload, "_root.who('clip event');"}}}},
                            .script = kWho + "var k = x; k.v = 1;\n" + kHandler});
                    // Here both handlers run before the root's script, yet "r2" still sees the
                    // clip. It goes only after this frame, so "r3" is the first to find nothing.
                    m.Root({.removes = {1}, .script = "who('r2');"});
                    m.Root({.script = "who('r3');"});
                },
                {Seen("clip event", -16386), Seen("onUnload", -16386), Seen("r2", -16386), "r3       "}),
        ClipRow("the timeline puts another in its place", 6,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    m.Root({.places = {{s, 1, "x", {{kUnload, "_root.who('clip event');"}}}},
                            .script = kWho + "var k = x; k.v = 1;\n"});
                    // Both clips are called x for the length of this frame, and the name still
                    // finds the old one, with v at 1. In the next frame k, taken from the old
                    // clip, leads to the new one by its path: v is empty and the depth is 2 -
                    // 16384 = -16382.
                    m.Root({.places = {{s, 2, "x"}}, .removes = {1}, .script = "who('r2');"});
                    m.Root({.script = "who('r3');"});
                },
                {Seen("clip event", -16386), Seen("r2", -16386),
                 "r3 _level0.x _level0.x _level0.x _level0.x x  -16382"}),
        ClipRow(
            "a goto takes it off", 6,
            [](Builder& m) {
                const auto s = m.Sprite({{.script = "stop();"}});
                // On the first pass k is not set yet, so the block is skipped and play goes on to
                // the frame that places x. Only the return by goto runs it.
                m.Root({.script = kWho + "if (k) { who('r1'); gotoAndPlay(3); }"});
                // The goto takes x off at once, so "goto" already reports the leaving depth, but
                // the handlers wait for this script to end. They run before the script of the
                // frame gone to, which still sees the clip.
                m.Root({.places = {{s, 1, "x", {{kUnload, "_root.who('clip event');"}}}},
                        .script = "var k = x; k.v = 1;\n" + kHandler + "gotoAndPlay(1); who('goto');"});
            },
            {Seen("goto", -16386), Seen("clip event", -16386), Seen("onUnload", -16386), Seen("r1", -16386)}),
        ClipRow(
            "unloadMovie of its parent", 6,
            [](Builder& m) {
                // x, _root.x and /x are empty from the start because the clip is inside p, not on
                // the root. Unloading cuts p.x at once, while k still works and keeps its depth of
                // 1, since x itself was not moved to a leaving depth.
                m.Root({.script =
                            kWho +
                            "var p = createEmptyMovieClip('p', 1); var k = p.createEmptyMovieClip('x', 1); "
                            "k.v = 1;\n" +
                            kHandler + "p.unloadMovie(); who('r1'); trace(p.x);"});
                m.Root({.script = "who('r2'); trace(p.x);"});
            },
            {"r1    _level0.p.x x 1 1", "undefined", "onUnload    _level0.p.x x 1 1", "r2       ",
             "undefined"},
            "Ruffle differs: drops the clips inside at once, without their unload handlers; ours runs them "
            "as for any "
            "other removal (unsure what Flash does: it empties the clip a frame later, where Ruffle does it "
            "at once)"),
        ClipRow(
            "a removed clip keeps only the clips inside that lead to handlers", 6,
            [](Builder& m) {
                // a.a has no handler and leads to none, so it goes at once and its line is just ":
                // ". a stays because a.b inside it has one, and onUnload can still trace its
                // parent. Only a moves, from 0 to -32769; a.b keeps depth 1.
                m.Root({.script = "createEmptyMovieClip('a', 0); a.createEmptyMovieClip('a', 0); "
                                  "a.createEmptyMovieClip('b', 1);\n"
                                  "a.b.onUnload = function () { trace(this); trace(this._parent); };\n"
                                  "a.removeMovieClip(); trace(a + ': ' + a.getDepth()); "
                                  "trace(a.a + ': ' + a.a.getDepth()); trace(a.b + ': ' + a.b.getDepth()); "
                                  "trace('r1');"});
            },
            {"_level0.a: -32769", ": ", "_level0.a.b: 1", "r1", "_level0.a.b", "_level0.a"},
            "Ruffle differs: keeps every clip inside, a.a and a.b moved to leaving depths"),
        ClipRow("a clip inside a removed clip", 6,
                [](Builder& m) {
                    // This row has its own who, since the shared one looks for x on the root and
                    // would not show p or p.x.
                    m.Root(
                        {.script =
                             "var p = createEmptyMovieClip('p', 1); var k = p.createEmptyMovieClip('x', 1); "
                             "k.v = 1;\nfunction who(at) { trace(at + ' ' + p + ' ' + p.x + ' ' + k + ' ' + "
                             "k.v); }\n" +
                             kHandler + "p.removeMovieClip(); who('r1');"});
                    m.Root({.script = "who('r2');"});
                },
                {"r1 _level0.p _level0.p.x _level0.p.x 1", "onUnload _level0.p _level0.p.x _level0.p.x 1",
                 "r2    "}),
        ClipRow(
            "a removed clip and a clip inside, both with handlers", 6,
            [](Builder& m) {
                // Handlers run from the inside out: x at depth 1, y at depth 2, then p. p.x still
                // has its path in p's handler, so the inner clips are kept until the outer one is
                // done.
                m.Root(
                    {.script =
                         "var p = createEmptyMovieClip('p', 1); var k = p.createEmptyMovieClip('x', 1); "
                         "var q = p.createEmptyMovieClip('y', 2); q.onUnload = function () { trace('y'); };\n"
                         "p.onUnload = function () { trace('p ' + p.x); };\n"
                         "k.onUnload = function () { trace('x ' + p.x); }; p.removeMovieClip(); "
                         "trace('r1');"});
            },
            {"r1", "x _level0.p.x", "y", "p _level0.p.x"}),
        ClipRow(
            "a clip removed, then the clip it is in", 6,
            [](Builder& m) {
                // The inner clip is already leaving when p goes. Its handler must run only once,
                // and p has to stay reachable until then, as the path _level0.p.x in that line
                // shows.
                m.Root({.script =
                            "var p = createEmptyMovieClip('p', 1); var k = p.createEmptyMovieClip('x', 1);\n"
                            "k.onUnload = function () { trace('x ' + p + ' ' + p.x); };\n"
                            "k.removeMovieClip(); p.removeMovieClip(); trace('r1 ' + p + ' ' + p.x);"});
                m.Root({.script = "trace('r2 ' + p + ' ' + p.x);"});
            },
            {"r1 _level0.p _level0.p.x", "x _level0.p _level0.p.x", "r2  "},
            "Ruffle differs: runs the inner clip's onUnload a second time when the clip it is in goes"),
        ClipRow("swapDepths, then removeMovieClip", 6,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    // Flash's removeMovieClip does nothing to a clip at a negative depth, where
                    // the timeline puts its clips, so swapDepths(5) comes first. The leaving depth
                    // follows from the new depth: -32769 - 5 = -32774. The unload event given by
                    // the placement still runs, before onUnload.
                    m.Root({.places = {{s, 1, "x", {{kUnload, "_root.who('clip event');"}}}},
                            .script = kWho + "var k = x; k.v = 1;\n" + kHandler +
                                      "k.swapDepths(5); k.removeMovieClip(); who('r1');"});
                    m.Root({.script = "who('r2');"});
                },
                {Seen("r1", -32774), Seen("clip event", -32774), Seen("onUnload", -32774), "r2       "}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
