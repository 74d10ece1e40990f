// Clips as scripts see them in our player (the script host over the display list): their
// objects, target paths, the numbered properties and the classes of the display list and
// input, each row run in our player and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

// Runs short scripts from three tables and checks the lines they trace. A row gives its name, the
// SWF version it runs as, the script, the lines expected in order and, for some, a note on where
// Ruffle differs. Each test builds its own rows and hands them to RunTable, so a new case is one
// more row. The version matters: the same script that sets _name to undefined reads back empty
// text in SWF 6 and "undefined" in SWF 7.
TEST(PlayerClipRows, ClipObjectsAndTargetPaths) {
    // In the valueOf rows each "v" marks one call: 'x' + o and o + 1 make one each, o + o makes
    // two, and an "s" would show that toString had been asked. In the last row m keeps the old
    // class, so the two comparisons tell whether createEmptyMovieClip looked up _global.MovieClip
    // when it was called or held on to the built-in one.
    const std::vector<Row> rows = {
        {"a clip's type",
         6,
         "trace(typeof _root); trace(typeof this); trace(_root instanceof MovieClip); trace(this == _root);",
         {"movieclip", "movieclip", "true", "true"}},
        {"a clip as text is its target path",
         6,
         "trace(_root); trace(_level0); trace(targetPath(_root)); trace(_root._target); trace(_root._name == "
         "'');",
         {"_level0", "_level0", "_level0", "/", "true"}},
        {"variables are the clip's members",
         6,
         "var a = 3; trace(_root.a); _root.b = 4; trace(b); trace(this.b);",
         {"3", "4", "4"}},
        {"a root has no parent",
         6,
         "trace(_root._parent); trace(typeof _parent); trace(_root._root == _root);",
         {"undefined", "undefined", "true"}},
        {"a name set to undefined in SWF 6",
         6,
         "_name = undefined; trace(_name); trace(_root);",
         {"", "_level0"}},
        {"a name set to undefined in SWF 7",
         7,
         "_name = undefined; trace(_name); trace(_root);",
         {"undefined", "_level0"}},
        // A clip that valueOf gives is taken as it is: its path as text, NaN as a number, and
        // the object's toString is not asked.
        {"a valueOf giving a clip in SWF 5",
         5,
         "var o = {valueOf: function () { trace('v'); return _root; }, toString: function () { trace('s'); "
         "return 'S'; }};\n"
         "trace('x' + o); trace(o + 1); trace(o + o);",
         {"v", "x_level0", "v", "NaN", "v", "v", "NaN"},
         "Ruffle differs: asks the object's toString for its text and valueOf twice more"},
        {"a valueOf giving a clip in SWF 8",
         8,
         "var o = {valueOf: function () { trace('v'); return _root; }, toString: function () { trace('s'); "
         "return 'S'; }};\n"
         "trace('x' + o); trace(o + 1); trace(o + o);",
         {"v", "x_level0", "v", "NaN", "v", "v", "NaN"},
         "Ruffle differs: asks the object's toString for its text and valueOf twice more"},
        {"a clip made after the global MovieClip was replaced takes the new class's prototype",
         7,
         "var m = MovieClip; _global.MovieClip = function () {}; var c = this.createEmptyMovieClip('c', 1);"
         "trace(c.__proto__ == m.prototype); trace(c.__proto__ == MovieClip.prototype);",
         {"false", "true"}},
    };
    scripttable::RunTable(rows);
}

TEST(PlayerClipRows, NumberedProperties) {
    // 'abc', undefined and 'false' have no number value here, so the property keeps what it had:
    // _x stays 15 and _visible stays true. A rotation is brought into the range -180 to 180, so
    // 270 reads -90.
    const std::vector<Row> rows = {
        {"by index and by name",
         6,
         "trace(getProperty(_root, _x)); setProperty(_root, _x, 15); trace(_root._x); trace(_x);\n"
         "_root._x = 'abc'; trace(_x); _root._xscale = -50; trace(_root._xscale);\n"
         "_root._rotation = 270; trace(_rotation); trace(_currentframe); trace(_totalframes);",
         {"0", "15", "15", "15", "-50", "-90", "1", "1"}},
        {"names in any case in SWF 7", 7, "_root._x = 7; trace(_root._X); trace(_X);", {"7", "7"}},
        {"values that are not numbers change nothing",
         6,
         "_root._alpha = 50; _root._alpha = undefined; trace(_root._alpha); _root._alpha = null; "
         "trace(_alpha);\n"
         "_root._alpha = '30'; trace(_alpha); _root._alpha = true; trace(_alpha);",
         {"50", "50", "29.6875", "0.78125"}},
        {"_visible takes numbers",
         6,
         "_visible = undefined; trace(_visible); _visible = 'false'; trace(_visible); _visible = 0; "
         "trace(_visible);",
         {"true", "true", "false"}},
        {"_visible in SWF 4 is a number", 4, "trace(getProperty('', _visible));", {"1"}},
        {"read-only properties",
         6,
         "_root._target = 'q'; trace(_target); _root._totalframes = 9; trace(_totalframes);\n"
         "_root._currentframe = 3; trace(_currentframe);",
         {"/", "1", "1"}},
    };
    scripttable::RunTable(rows);
}

// The Key row expects no key to be held or pressed yet, hence false and 0.
TEST(PlayerClipRows, InputAndSoundClasses) {
    // A Sound made without a target works on the global volume, so the second Sound reads the 40
    // set through the first. The row begins by expecting 100, so it needs a player whose volume
    // has not been touched.
    const std::vector<Row> rows = {
        {"the classes",
         6,
         "trace(typeof MovieClip.prototype.gotoAndPlay); trace(typeof _root.play); trace(typeof Button);\n"
         "trace(typeof TextField); trace(typeof Sound);",
         {"function", "function", "function", "function", "function"}},
        {"Key and Stage",
         6,
         "trace(Key.LEFT); trace(Key.isDown(37)); trace(Key.getCode()); trace(typeof Key.addListener);\n"
         "trace(Stage.width);",
         {"37", "false", "0", "function", "100"}},
        {"Mouse listeners, each once",
         6,
         "var o = {}; Mouse.addListener(o); trace(Mouse._listeners.length); Mouse.addListener(o);\n"
         "trace(Mouse._listeners.length); trace(Mouse.removeListener(o)); trace(Mouse.removeListener(o));",
         {"1", "1", "true", "false"}},
        {"the global volume",
         6,
         "var s = new Sound(); trace(s.getVolume()); s.setVolume(40); trace(s.getVolume());\n"
         "trace(new Sound().getVolume());",
         {"100", "40", "40"}},
    };
    scripttable::RunTable(rows);
}

}  // namespace
