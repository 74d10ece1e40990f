// The display list and the timeline as scripts see them: buttons among a clip's children,
// the order sibling clips run their frame scripts in, targets set by tellTarget, depths of
// what the timeline placed, attaching a name a later frame exports, and the focus of an
// object that goes away.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ClipMovies.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using scripttable::Row;

// A sprite of three frames tracing name1, name2, name3 (and stopping there).
std::uint16_t Counting(Builder& m, const std::string& name) {
    // The name is pasted between single quotes in the script, so it must not hold a quote itself.
    // Counting(m, "a") traces a1, a2, a3, one a frame, and the stop keeps the sprite from starting
    // over and adding lines.
    return m.Sprite({{.script = "trace('" + name + "1');"},
                     {.script = "trace('" + name + "2');"},
                     {.script = "trace('" + name + "3'); stop();"}});
}

TEST(PlayerDisplayListRows, ChildrenAndTimeline) {
    // The expected lines are compared in order, so they also fix when things run, not just what
    // they give. Several rows rest on a line coming before or after the frame's own r1, r2 or r3
    // trace.
    const std::vector<Row> rows = {
        ClipRow(
            "buttons are named children of their clip", 6,
            [](Builder& m) {
                const auto b = m.Button();
                const auto s = m.Sprite({{.places = {{b, 1}}, .script = "stop();"}});
                // Unnamed objects are numbered as they are made, children before the parent's next
                // sibling: the clip is instance1, the button inside it instance2, and the root's
                // own button instance3. Changing the order or the nesting renames them in the
                // expected lines.
                m.Root({.places = {{s, 1}, {b, 2}},
                        .script =
                            "trace(instance1); trace(instance1.instance2); trace(typeof instance1.instance2);"
                            "trace(instance1.instance2._name); trace(instance1.instance2._target); "
                            "trace(instance3);"
                            "for (var k in instance1) trace('k ' + k); trace(eval('instance1/instance2'));"
                            "trace(instance1.instance2._parent);"});
            },
            {"_level0.instance1", "_level0.instance1.instance2", "object", "instance2",
             "/instance1/instance2", "_level0.instance3", "k instance2", "_level0.instance1.instance2",
             "_level0.instance1"}),
        ClipRow("for..in lists a clip's clips, buttons and fields, the deepest first", 6,
                [](Builder& m) {
                    const auto b = m.Button();
                    const auto c = m.Sprite({{.script = "stop();"}});
                    const auto sh = m.Shape();
                    // The shape at depth 3 is neither listed nor numbered: the outer clip is
                    // instance1, the button at 1 instance2, and the clip at 5 instance3. The named
                    // kid and bb use up no number either.
                    const auto s =
                        m.Sprite({{.places = {{b, 1}, {c, 2, "kid"}, {sh, 3}, {b, 4, "bb"}, {c, 5}},
                                   .script = "stop();"}});
                    // The field v is set last yet listed first, ahead of the children. These
                    // follow from the highest depth down: the text field at 9, then 5, 4, 2 and 1.
                    m.Root({.places = {{s, 1}},
                            .script = "instance1.createTextField('tx', 9, 0, 0, 5, 5); instance1.v = 1;"
                                      "for (var k in instance1) trace(k + ' ' + typeof instance1[k]);"});
                },
                {"v number", "tx object", "instance3 movieclip", "bb object", "kid movieclip",
                 "instance2 object"}),
        ClipRow("siblings run their frame scripts newest first, before their parent's", 6,
                [](Builder& m) {
                    // This one traces _name rather than a fixed word, because it is attached
                    // twice, as e and as f.
                    m.Sprite({{.script = "trace(_name + '1');"},
                              {.script = "trace(_name + '2');"},
                              {.script = "trace(_name + '3'); stop();"}},
                             "e");
                    const auto a = Counting(m, "a"), b = Counting(m, "b"), c = Counting(m, "c"),
                               d = Counting(m, "d");
                    // The depths 1, 3, 2 differ on purpose from the order of placing, so the two
                    // orders can be told apart. First frames run as placed, a1 b1 c1. The next
                    // frame runs newest first, c2 b2 a2, where depth order would have put b first.
                    m.Root({.places = {{a, 1, "a"}, {b, 3, "b"}, {c, 2, "c"}}, .script = "trace('r1');"});
                    // The placed d runs its first frame before r2, whereas the clips attached by
                    // the script run theirs after it, e1 then f1. From then on f goes before e
                    // although its depth is lower, because it is newer.
                    m.Root({.places = {{d, 4, "d"}},
                            .script = "trace('r2'); attachMovie('e', 'e', 7); attachMovie('e', 'f', 5);"});
                    // A second clip named e at another depth does not disturb the first, which
                    // still traces e3 in the next frame.
                    m.Root({.script = "trace('r3'); createEmptyMovieClip('e', 10);"});
                    m.Root({.script = "trace('r4');"});
                },
                {"a1", "b1", "c1", "r1", "c2", "b2", "a2", "d1", "r2", "e1", "f1",
                 "f2", "e2", "d2", "c3", "b3", "a3", "r3", "f3", "e3", "d3", "r4"}),
        ClipRow("a target set by tellTarget lasts to the end of its block", 6,
                [](Builder& m) {
                    const auto in = m.Sprite({{.script = "stop();"}});
                    const auto s = m.Sprite({{.places = {{in, 1, "b"}}, .script = "stop();"}});
                    // Each clip has its own x, so a traced x tells whose variables are in use. The
                    // asm block leaves its target set, and the next frame's "r2 /" shows that it
                    // did not last.
                    m.Root({.places = {{s, 1, "a"}},
                            .script = "x = 'root'; a.x = 'a'; a.b.x = 'b';"
                                      "asm { settarget 'a'; push '_target'; getvariable; trace }"});
                    // A target that is not found falls back to the root, so x reads root. Paths
                    // are taken from the root and not from the current target: b after a gives /
                    // and not /a/b, while the full path a/b works even with a set.
                    m.Root({.script = "trace('r2 ' + _target);"
                                      "asm { settarget 'nothere'; push '_target'; getvariable; trace; push "
                                      "'x'; getvariable;"
                                      " trace; settarget '' }"
                                      "asm { settarget 'a'; settarget 'b'; push '_target'; getvariable; "
                                      "trace; settarget ''}"
                                      "asm { push 'a'; settarget2; push '_target'; getvariable; trace; push "
                                      "'a/b'; settarget2;"
                                      " push '_target'; getvariable; trace; push ''; settarget2; push "
                                      "'_target'; getvariable;"
                                      " trace }"
                                      "tellTarget('a') { trace(_target + ' ' + x); }"});
                    m.Root({.script = "trace('r3 ' + _target);"});
                },
                {"/a", "r2 /", "/", "root", "/", "/a", "/a/b", "/", "/a a", "r3 /"}),
        ClipRow("depths of what the timeline placed", 7,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    // A shape cannot be handed to a script, so asking for its depth, 2 - 16384 =
                    // -16382, gives the clip that holds it, _level0.
                    const auto sh = m.Shape();
                    const auto b = m.Button();
                    // The loop passes one depth beyond each end of what the timeline placed, and
                    // the gap at 4. A button answers getDepth, but swapDepths does not move it: it
                    // still reads -16381 afterwards and depth 7 stays empty.
                    m.Root(
                        {.places = {{s, 1, "a"}, {sh, 2}, {b, 3, "bt"}, {s, 5}},
                         .script =
                             "for (var d = -16385; d <= -16378; d++)"
                             " trace(d + ' ' + getInstanceAtDepth(d) + ' ' + typeof getInstanceAtDepth(d));"
                             "trace(bt.getDepth()); trace(getNextHighestDepth()); bt.swapDepths(7);"
                             "trace(bt.getDepth()); trace(getInstanceAtDepth(7));"});
                },
                {"-16385 undefined undefined", "-16384 undefined undefined", "-16383 _level0.a movieclip",
                 "-16382 _level0 movieclip", "-16381 _level0.bt object", "-16380 undefined undefined",
                 "-16379 _level0.instance1 movieclip", "-16378 undefined undefined", "-16381", "0", "-16381",
                 "undefined"}),
        ClipRow(
            "attachMovie knows a name once the frame exporting it has played", 6,
            [](Builder& m) {
                m.Root({.script = "var r = attachMovie('late', 'l1', 1); trace(r); trace(l1); trace('r1');"});
                // The place of this call matters: coming between two root frames, it makes the
                // second frame the one that exports the name. The init action then runs ahead of
                // that frame's script, and once only, though two clips are attached later.
                m.Sprite({{.script = "trace('late ' + this); stop();"}}, "late", "trace('init late');");
                m.Root({.script = "trace(attachMovie('late', 'l2', 2)); trace('r2');"});
                m.Root({.script = "trace(attachMovie('late', 'l3', 3)); trace('r3');"});
            },
            {"undefined", "undefined", "r1", "init late", "_level0.l2", "r2", "late _level0.l2", "_level0.l3",
             "r3", "late _level0.l3"},
            "Ruffle differs: it knows every exported name from the start, and runs the init actions then"),
        ClipRow("the focus leaves what the timeline takes off, by its own removal or a goto back", 6,
                [](Builder& m) {
                    const auto s = m.Sprite({{.script = "stop();"}});
                    // The goto in the third frame plays this frame again, so seen keeps the
                    // listener and the focus from being set twice. The second pass traces "r1
                    // null": the new a does not inherit the focus of the old one.
                    m.Root({.places = {{s, 1, "a"}},
                            .script = "if (!seen) { seen = true; Selection.addListener({onSetFocus: "
                                      "function (o, n) { trace('set ' + o + ' ' + n); }});"
                                      "a.focusEnabled = true; Selection.setFocus(a); }"
                                      "trace('r1 ' + Selection.getFocus());"});
                    // The removal at depth 1 happens before the script, so the listener hears a
                    // lose the focus ahead of the r2 line. On the second pass nothing has the
                    // focus and the listener is not called for it.
                    m.Root({.places = {{s, 3, "c"}},
                            .removes = {1},
                            .script = "trace('r2 ' + Selection.getFocus());"
                                      "c.focusEnabled = true; Selection.setFocus(c);"});
                    // Only the second frame places c, so going back to the first takes it off, and
                    // at once: the listener's line and "back null" come before the rest of the
                    // script is over. The flag back stops the goto from looping for ever.
                    m.Root({.script = "if (!back) { back = true; trace('r3 ' + Selection.getFocus());"
                                      "gotoAndPlay(1); trace('back ' + Selection.getFocus()); }"});
                },
                {"set null _level0.a", "r1 _level0.a", "set _level0.a null", "r2 null", "set null _level0.c",
                 "r3 _level0.c", "set _level0.c null", "back null", "r1 null", "r2 null", "set null _level0.c"}),
        ClipRow(
            "the focus leaves an object removed or hidden, and the listeners hear it", 6,
            [](Builder& m) {
                const auto b = m.Button();
                m.Sprite({{.places = {{b, 1, "button"}}, .script = "stop();"}}, "CB");
                // The clips need focusEnabled before they can take the focus; the button does not.
                // Hiding takes the focus away but does not bar it, since the hidden button gets it
                // again. Removing its parent e then takes it off as well.
                m.Root(
                    {.script =
                         "Selection.addListener({onSetFocus: function (o, n) { trace('set ' + o + ' ' + n); "
                         "}});"
                         "var c = createEmptyMovieClip('c', 1); c.focusEnabled = true; Selection.setFocus(c);"
                         "trace(Selection.getFocus()); c.removeMovieClip(); trace(Selection.getFocus());"
                         "var d = createEmptyMovieClip('d', 2); d.focusEnabled = true; Selection.setFocus(d);"
                         "d._visible = false; trace(Selection.getFocus());"
                         "var e = attachMovie('CB', 'e', 4); Selection.setFocus(e.button); "
                         "trace(Selection.getFocus());"
                         "e.button._visible = false; trace(Selection.getFocus()); "
                         "Selection.setFocus(e.button);"
                         "e.removeMovieClip(); trace(Selection.getFocus());"});
            },
            {"set null _level0.c", "_level0.c", "set _level0.c null", "null", "set null _level0.d",
             "set _level0.d null", "null", "set null _level0.e.button", "_level0.e.button",
             "set _level0.e.button null", "null", "set null _level0.e.button", "set _level0.e.button null",
             "null"}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
