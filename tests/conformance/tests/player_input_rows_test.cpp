// Keys and the mouse as movies hear them: Key and Mouse listeners, clip events, buttons
// and clips acting as buttons, and the order they are told in.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/swfplayer/Player.h"
#include "tests/conformance/tests/InputMovie.h"
#include "tests/conformance/tests/InputTable.h"

namespace {

// A listener object that traces each of its events with the values named.
const char* const kKeyLog =
    "var l = new Object();"
    "l.onKeyDown = function () { trace(\"down \" + Key.getCode() + \" \" + Key.getAscii() + \" \" +"
    " Key.isDown(Key.getCode())); };"
    "l.onKeyUp = function () { trace(\"up \" + Key.getCode() + \" \" + Key.getAscii() + \" \" +"
    " Key.isDown(Key.getCode())); };"
    "Key.addListener(l);";

// watch is a function so that each handler keeps its own c and n. A handler made directly in the
// loop would read names[i] when called, after i has passed the end.
const char* const kClipLog =
    "var names = [\"onPress\", \"onRelease\", \"onReleaseOutside\", \"onRollOver\", \"onRollOut\","
    " \"onDragOver\", \"onDragOut\"];"
    "function watch(c, n) { c[n] = function () { trace(c._name + \" \" + n); }; }"
    "for (var i = 0; i < names.length; i++) { watch(mc, names[i]); watch(btn, names[i]); }";

// In the movie, (20, 20) lies on the clip mc, (70, 20) on the button btn and (200, 150) on
// neither. The clip's origin is at (10, 10), which is why a mouse at 25, 35 reads 15, 25 in the
// clip's own space.
TEST(PlayerInputRows, KeysMouseAndButtons) {
    // Key.getCode() names the key and Key.getAscii() the character, so a and A share the code 65
    // but give 97 and 65. While the mouse is held, the object first pressed keeps the press: over
    // btn, btn hears onDragOver, but the release goes to mc as onReleaseOutside, and then btn
    // hears a fresh onRollOver. The rows ending in true also expect the movie's button key
    // conditions, traced as kb; b has none, so just the listener answers. Mouse.hide and
    // Mouse.show return the state before the call, hence 1, 0, 0, 1.
    const std::vector<inputtable::Row> rows = {
        {"a key listener hears code, character and isDown",
         6,
         kKeyLog,
         "key press a",
         {"down 65 97 true", "up 65 97 false"}},
        {"shift and a capital",
         6,
         kKeyLog,
         "key down shift\nkey press A\nkey up shift",
         {"down 16 0 true", "down 65 65 true", "up 65 65 false", "up 16 0 false"}},
        {"arrows and enter have no character",
         6,
         kKeyLog,
         "key press left\nkey press enter",
         {"down 37 0 true", "up 37 0 false", "down 13 13 true", "up 13 13 false"}},
        {"listeners in the order added; added again keeps its place",
         6,
         "var a = {onKeyDown: function () { trace(\"a\"); }};"
         "var b = {onKeyDown: function () { trace(\"b\"); }};"
         "Key.addListener(a); Key.addListener(b); Key.addListener(a);",
         "key press x",
         {"a", "b"}},
        {"a removed listener hears nothing",
         6,
         "var a = {onKeyDown: function () { trace(\"a\"); }}; Key.addListener(a);"
         "trace(Key.removeListener(a)); trace(Key.removeListener(a));",
         "key press x",
         {"true", "false"}},
        {"mouse listeners and the mouse position",
         6,
         "var m = new Object();"
         "m.onMouseMove = function () { trace(\"move\"); };"
         "m.onMouseDown = function () { trace(\"down\"); };"
         "m.onMouseUp = function () { trace(\"up\"); };"
         "Mouse.addListener(m);",
         "move 20 30\npress\nrelease",
         {"move", "down", "up"}},
        {"a clip's _xmouse is in its own space",
         6,
         "Mouse.addListener({onMouseDown: function () { trace(mc._xmouse + \" \" + mc._ymouse); }});",
         "move 25 35\npress\nrelease",
         {"15 25"}},
        {"a click on a clip acting as a button",
         6,
         kClipLog,
         "move 20 20\npress\nrelease\nmove 200 150",
         {"mc onRollOver", "mc onPress", "mc onRelease", "mc onRollOut"}},
        {"a click on a button",
         6,
         kClipLog,
         "move 70 20\npress\nrelease\nmove 200 150",
         {"btn onRollOver", "btn onPress", "btn onRelease", "btn onRollOut"}},
        {"dragged out and back, then released outside",
         6,
         kClipLog,
         "move 20 20\npress\nmove 200 150\nmove 20 20\nmove 200 150\nrelease",
         {"mc onRollOver", "mc onPress", "mc onDragOut", "mc onDragOver", "mc onDragOut",
          "mc onReleaseOutside"}},
        {"pressed on one, released on another",
         6,
         kClipLog,
         "move 20 20\npress\nmove 70 20\nrelease",
         {"mc onRollOver", "mc onPress", "mc onDragOut", "btn onDragOver", "mc onReleaseOutside",
          "btn onRollOver"}},
        {"mouse listeners before the clip's own handler",
         6,
         "mc.onPress = function () { trace(\"press\"); };"
         "mc.onMouseDown = function () { trace(\"clip down\"); };"
         "Mouse.addListener({onMouseDown: function () { trace(\"listener down\"); }});",
         "move 20 20\npress\nrelease",
         {"clip down", "listener down", "press"}},
        {"a disabled clip hears no press",
         6,
         std::string(kClipLog) + "mc.enabled = false;",
         "move 20 20\npress\nrelease",
         {}},
        {"key listeners, then button key conditions",
         6,
         "Key.addListener({onKeyDown: function () { trace(\"listener \" + Key.getCode()); }});",
         "key press left\nkey press a\nkey down shift\nkey press A\nkey up shift\nkey press b",
         {"listener 37", "kb <Left>", "listener 65", "kb a", "listener 16", "listener 65", "kb A",
          "listener 66"},
         "",
         true},
        {"enter and tab as button keys",
         6,
         "",
         "key press enter\nkey press tab",
         {"kb <Enter>", "kb <Tab>"},
         "",
         true},
        {"Mouse.hide and show say whether the cursor was shown",
         6,
         "trace(Mouse.hide()); trace(Mouse.hide()); trace(Mouse.show()); trace(Mouse.show());",
         "",
         {"1", "0", "0", "1"},
         "Ruffle differs: answers whether the cursor was hidden"},
        {"Caps Lock toggles",
         6,
         "trace(Key.isToggled(20)); Key.addListener({onKeyUp: function () { trace(Key.isToggled(20)); }});",
         "key press capslock\nkey press capslock",
         {"false", "true", "false"}},
        {"the wheel's delta",
         6,
         "Mouse.addListener({onMouseWheel: function (d) { trace(d); }});",
         "move 20 20\nwheel -3\nwheel 3",
         {"-3", "3"}},
    };
    inputtable::RunTable(rows);
}

TEST(PlayerInput, UseHandCursorOnButtonsAndClips) {
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static and outlast the test.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // A process may have just one application object, so one is made only if no other test has
    // done so. It is not deleted here, which leaves it for later tests.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    // A script with whether the hand cursor is expected over the button and over the clip.
    struct Case {
        const char* script;
        bool overButton, overClip;
    };
    // The button shows the hand without a handler of its own, while the clip gets one here so that
    // it acts as a button. Setting useHandCursor on Button.prototype reaches btn by inheritance
    // but not mc, which is a MovieClip, so that case expects false and true.
    const Case cases[] = {
        {"mc.onPress = function () {};", true, true},
        {"mc.onPress = function () {}; btn.useHandCursor = false; mc.useHandCursor = false;", false, false},
        {"mc.onPress = function () {}; Button.prototype.useHandCursor = false;", false, true},
        // The root with handlers takes the pointer over all it shows.
        {"_root.onRelease = function () {};", true, true},
        {"_root.onRelease = function () {}; _root.useHandCursor = false;", false, false},
    };
    // Each case gets a new player, since a change to Button.prototype or to the root would
    // otherwise carry over into the next case.
    for (const Case& c : cases) {
        swfplayer::Player player;
        player.LoadBytes(inputtable::InputMovie(6, c.script, false));
        // With the view as large as the movie, the points given to MouseMove can be read as movie
        // coordinates.
        player.SetViewSize(player.MovieSize());
        // The step comes before the mouse moves so that the script has set its handlers and flags
        // by the time the pointer is tested.
        player.Step();
        player.MouseMove(QPointF(70, 20));
        // EXPECT rather than ASSERT lets the remaining checks go on after a failure, and the
        // script is printed to tell which case it was.
        EXPECT_EQ(player.Scripts()->HandCursor(), c.overButton) << c.script;
        player.MouseMove(QPointF(20, 20));
        EXPECT_EQ(player.Scripts()->HandCursor(), c.overClip) << c.script;
    }
}

}  // namespace
