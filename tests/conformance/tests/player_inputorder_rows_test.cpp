// The order input reaches scripts in: Key listeners hear Tab before the focus moves, the
// selection a field shows once focused, and key conditions of buttons after the listeners.
#include <gtest/gtest.h>

#include "tests/conformance/tests/InputTable.h"

namespace {

const char* const kHearKeysAndFocus =
    "Key.addListener({onKeyDown: function () { trace('down ' + Key.getCode() + ' ' + Selection.getFocus()); "
    "},"
    " onKeyUp: function () { trace('up ' + Selection.getFocus()); }});"
    "Selection.addListener({onSetFocus: function (o, n) { trace('set ' + o + ' ' + n); }});";

TEST(PlayerInputOrderRows, TabAndKeys) {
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

}  // namespace
