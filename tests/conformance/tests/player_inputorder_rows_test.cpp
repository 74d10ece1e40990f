// The order input reaches scripts in: Key listeners hear Tab before the focus moves, the
// selection a field shows once focused, and key conditions of buttons after the listeners.
#include <gtest/gtest.h>

#include "tests/conformance/tests/InputTable.h"

namespace {

// Runs short scripted movies through key and mouse steps and checks the lines they trace, in
// order. The scripts attach handlers that trace when called, so the sequence of lines shows the
// sequence in which listeners, clips and buttons were reached. The string constants hold the
// handlers that several rows share, and they come first so that a row can add to them or switch
// something off. Both tests only build a table and hand it to inputtable::RunTable.
const char* const kHearKeysAndFocus =
    "Key.addListener({onKeyDown: function () { trace('down ' + Key.getCode() + ' ' + Selection.getFocus()); "
    "},"
    " onKeyUp: function () { trace('up ' + Selection.getFocus()); }});"
    "Selection.addListener({onSetFocus: function (o, n) { trace('set ' + o + ' ' + n); }});";

// Tab goes round btn, tf, tf2 and back to btn, which the expected focus names rely on. In the
// first row, the setFocus in the script traces "set null _level0.tf" before any key. The first Tab
// then reports "down 9" with tf still focused, moves the focus, and reports "up" with tf2.
TEST(PlayerInputOrderRows, TabAndKeys) {
    // The selection row prints begin, end and caret. "hello" gives 0 5 5 on focus and
    // setSelection(1, 2) gives 1 2 2, yet when Tab comes back round to tf it reads 0 5 5 again, so
    // gaining the focus selects everything anew. The button has no selection and reads -1 three
    // times. In the last row no script traces the "kb" lines; they come from the button's own key
    // conditions.
    const std::vector<inputtable::Row> rows = {
        {"Key listeners hear Tab before the focus moves",
         6,
         std::string(kHearKeysAndFocus) + "Selection.setFocus(tf);",
         "key press tab\nkey press tab",
         {"set null _level0.tf", "down 9 _level0.tf", "set _level0.tf _level0.tf2", "up _level0.tf2",
          "down 9 _level0.tf2", "set _level0.tf2 _level0.btn", "up _level0.btn"}},
        {"Tab with nothing focused: the listeners first, then the first object takes the focus",
         7,
         kHearKeysAndFocus,
         "key press tab",
         {"down 9 null", "set null _level0.btn", "up _level0.btn"}},
        {"setFocus and Tab select a field's whole text",
         6,
         "tf.text = 'hello'; tf2.text = 'abc'; Selection.setFocus(tf);"
         "trace(Selection.getBeginIndex() + ' ' + Selection.getEndIndex() + ' ' + Selection.getCaretIndex());"
         "Key.addListener({onKeyUp: function () { trace(Selection.getFocus() + ' ' + "
         "Selection.getBeginIndex() + ' ' +"
         " Selection.getEndIndex() + ' ' + Selection.getCaretIndex()); }});"
         "Selection.setSelection(1, 2);"
         "trace(Selection.getBeginIndex() + ' ' + Selection.getEndIndex() + ' ' + "
         "Selection.getCaretIndex());",
         "key press tab\nkey press tab\nkey press tab",
         {"0 5 5", "1 2 2", "_level0.tf2 0 3 3", "_level0.btn -1 -1 -1", "_level0.tf 0 5 5"}},
        {"a button's key conditions run after the Key listeners and the clips' handlers",
         6,
         "Key.addListener({onKeyDown: function () { trace('listener down ' + Key.getCode()); },"
         " onKeyUp: function () { trace('listener up'); }});"
         "_root.onKeyDown = function () { trace('root down'); }; Key.addListener(_root);",
         "key press left\nkey press a\nkey press enter",
         {"listener down 37", "root down", "kb <Left>", "listener up", "listener down 65", "root down",
          "kb a", "listener up", "listener down 13", "root down", "kb <Enter>", "listener up"},
         "",
         true},
    };
    inputtable::RunTable(rows);
}


// The root's handlers, a clip's and the Mouse listeners, each tracing its name.
const char* const kRootAsButton =
    "var names = ['onPress', 'onRelease', 'onReleaseOutside', 'onRollOver', 'onRollOut', 'onMouseDown',"
    " 'onMouseUp'];"
    "function watch(c, n) { c[n] = function () { trace(c._name + ' ' + n); }; }"
    "for (var i = 0; i < names.length; i++) watch(_root, names[i]);"
    "Mouse.addListener({onMouseDown: function () { trace('listener down'); },"
    " onMouseUp: function () { trace('listener up'); }});";

// watch() traces a clip's _name, a space and the handler's name, and the root puts nothing before
// the space, so its lines read " onPress" while those of mc begin with "mc".
TEST(PlayerInputOrderRows, TheRootAsAButton) {
    // While the root acts as a button, mc still hears onMouseDown but its onPress stays silent.
    // Moving from 20 20 to 70 20 gives no roll events either, as both points are over the root. In
    // the last row mc2 traces before mc, and btn's onPress must not appear because the pointer is
    // over mc.
    const std::vector<inputtable::Row> rows = {
        {"the root with handlers takes presses over what it shows, not over the empty stage",
         6,
         kRootAsButton,
         "move 20 20\npress\nrelease\nmove 230 150\npress\nrelease",
         {" onRollOver", " onMouseDown", "listener down", " onPress", " onMouseUp", "listener up", " onRelease",
          " onRollOut", " onMouseDown", "listener down", " onMouseUp", "listener up"},
         "Ruffle differs: the root never acts as a button"},
        {"the root disabled hears the mouse as any clip",
         6,
         std::string(kRootAsButton) + "_root.enabled = false;",
         "move 20 20\npress\nrelease",
         {" onMouseDown", "listener down", " onMouseUp", "listener up"}},
        {"the root as a button takes the presses of the clips and buttons it shows",
         6,
         std::string(kRootAsButton) + "mc.onPress = function () { trace('mc press'); };"
         "mc.onMouseDown = function () { trace('mc down'); };",
         "move 20 20\npress\nrelease\nmove 70 20\npress\nrelease",
         {" onRollOver", "mc down", " onMouseDown", "listener down", " onPress", " onMouseUp", "listener up",
          " onRelease", "mc down", " onMouseDown", "listener down", " onPress", " onMouseUp", "listener up",
          " onRelease"},
         "Ruffle differs: the root never acts as a button"},
        {"clips hear the mouse newest first, then the listeners, then the button under it",
         6,
         "Mouse.addListener({onMouseDown: function () { trace('listener down'); },"
         " onMouseUp: function () { trace('listener up'); }, onMouseMove: function () { trace('listener move'); "
         "}});"
         "mc.onMouseDown = function () { trace('mc down'); }; mc.onMouseUp = function () { trace('mc up'); };"
         "mc.onMouseMove = function () { trace('mc move'); }; mc.onRollOver = function () { trace('mc over'); };"
         "mc.onPress = function () { trace('mc press'); }; mc.onRelease = function () { trace('mc release'); };"
         "mc2.onMouseDown = function () { trace('mc2 down'); }; btn.onPress = function () { trace('btn press'); "
         "};",
         "move 20 20\npress\nrelease",
         {"mc move", "listener move", "mc over", "mc2 down", "mc down", "listener down", "mc press", "mc up",
          "listener up", "mc release"}},
    };
    inputtable::RunTable(rows);
}

}  // namespace
