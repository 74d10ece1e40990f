// Keys and the mouse on focused objects: a button's or clip's own _focusrect, the key
// events of a focused clip or button, Enter and Space pressing it, selecting a field's text
// with the mouse, and Enter in multiline and single-line fields.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "platform/swfplayer/Player.h"
#include "tests/conformance/tests/InputMovie.h"
#include "tests/conformance/tests/InputTable.h"

namespace {

// Traces the focus and the selection after each key.
const char* const kTraceSelection =
    "Key.addListener({onKeyUp: function () { trace(Selection.getFocus() + \" \" + Selection.getBeginIndex() +"
    " \" \" + Selection.getEndIndex() + \" \" + Selection.getCaretIndex()); }});";
// The typeof beside each focus argument tells a null from an object and a button ("object") from a
// clip ("movieclip"). mc's button handlers also make it a stop for Tab, so the first Tab reaches
// mc here. btn has no onKeyUp and no onKillFocus, so no such lines can be expected of it.
const char* const kHandlers =
    "mc.onPress = function () { trace(\"mc press\"); }; mc.onRelease = function () { trace(\"mc release\"); "
    "};"
    "mc.onKeyDown = function () { trace(\"mc down \" + Key.getCode()); };"
    "mc.onKeyUp = function () { trace(\"mc up \" + Key.getCode()); };"
    "mc.onSetFocus = function (o) { trace(\"mc set \" + o + \" \" + typeof o); };"
    "mc.onKillFocus = function (o) { trace(\"mc kill \" + o + \" \" + typeof o); };"
    "btn.onSetFocus = function (o) { trace(\"btn set \" + o + \" \" + typeof o); };"
    "btn.onPress = function () { trace(\"btn press\"); }; btn.onRelease = function () { trace(\"btn "
    "release\"); };"
    "btn.onKeyDown = function () { trace(\"btn down \" + Key.getCode()); };";

// The selection rows read their result through the onKeyUp listener, so "key press shift" after a
// click is there to make it trace, not to change the selection. A focused object hears a key only
// while it has the focus: the Tab that brings mc the focus gives it "up 9" without a "down 9", and
// the Tab that leaves gives it "down 9" without an "up 9". Enter and Space trace press and release
// together, between the key's down and up.
TEST(PlayerKeysRows, FocusedObjectsKeysAndSelecting) {
    // In "hello world again" the words cover 0 to 5, 6 to 11 and 12 to 17, so a double press past
    // the end of the text selects the last one, 12 17 17. A press with Shift at the start, after
    // one that left the anchor at 2, gives 0 2 0: the anchor is now the end and the caret sits at
    // the beginning. escape() makes the return typed by Enter visible as %0D; in the single-line
    // field Enter must not even call onChanged.
    const std::vector<inputtable::Row> rows = {
        {"_focusrect is the movie's before SWF 6",
         5,
         "trace(mc._focusrect); mc._focusrect = false; trace(mc._focusrect); trace(_root._focusrect);",
         "",
         {"1", "0", "0"}},
        {"_focusrect of a button or clip is its own from SWF 6, the root's is the movie's",
         6,
         "trace(mc._focusrect); trace(btn._focusrect); mc._focusrect = false; trace(mc._focusrect);"
         "trace(_root._focusrect); trace(_focusrect); _root._focusrect = null; trace(_root._focusrect);",
         "",
         {"null", "null", "false", "true", "true", "true"}},
        {"_focusrect set, cleared by null, and the movie's set on its own",
         8,
         "mc._focusrect = 5; trace(mc._focusrect); mc._focusrect = null; trace(mc._focusrect);"
         "mc._focusrect = \"a\"; trace(mc._focusrect); _focusrect = false; trace(_focusrect);"
         "trace(_root._focusrect); trace(btn._focusrect);",
         "",
         {"true", "null", "true", "false", "false", "null"}},
        {"a clip focused by Tab hears its keys, Enter and Space press it, Tab moves on",
         6,
         std::string(kHandlers) + "Key.addListener({onKeyUp: function () { trace(Selection.getFocus()); }});",
         "key press tab\nkey press a\nkey press enter\nkey press space\nkey press tab\nkey press enter\n"
         "key press b",
         {"mc set null null",
          "mc up 9",
          "_level0.mc",
          "mc down 65",
          "mc up 65",
          "_level0.mc",
          "mc down 13",
          "mc press",
          "mc release",
          "mc up 13",
          "_level0.mc",
          "mc down 32",
          "mc press",
          "mc release",
          "mc up 32",
          "_level0.mc",
          "mc down 9",
          "mc kill _level0.btn object",
          "btn set _level0.mc movieclip",
          "_level0.btn",
          "btn down 13",
          "btn press",
          "btn release",
          "_level0.btn",
          "btn down 66",
          "_level0.btn",
          "btn down 123"}},
        {"a clip focused by setFocus hears its keys before the Key listeners, a click beside takes "
         "the focus",
         6,
         "mc.focusEnabled = true; Key.addListener({onKeyDown: function () { trace(\"listener down\"); },"
         " onKeyUp: function () { trace(\"listener up\"); }});"
         "mc.onKeyDown = function () { trace(\"mc down \" + Key.getCode()); };"
         "mc.onKeyUp = function () { trace(\"mc up \" + Key.getCode()); };"
         "mc.onRelease = function () { trace(\"mc release\"); }; trace(Selection.setFocus(mc));",
         "key press a\nkey press enter\nclick 5 150\nkey press b",
         {"true", "mc down 65", "listener down", "mc up 65", "listener up", "mc down 13", "listener down",
          "mc release", "mc up 13", "listener up", "listener down", "listener up"}},
        {"a press places the caret",
         6,
         std::string("tf.text = \"hello world again\";") + kTraceSelection,
         "click 24 80\nkey press shift\nclick 12 80\nkey press shift",
         {"_level0.tf 2 2 2", "_level0.tf 0 0 0"}},
        // Ruffle times a double click by the wall clock, and on a loaded machine the rig's two
        // clicks can come too far apart for it; ours counts movie ticks.
        {"a second press at the same place selects the word",
         6,
         std::string("tf.text = \"hello world again\";") + kTraceSelection,
         "click 24 80\nkey press shift\nclick 12 80\nkey press shift\nclick 34 80\nclick 34 80\nkey press "
         "shift\nclick 200 80\nclick 200 80\nkey press shift",
         {"_level0.tf 2 2 2", "_level0.tf 0 0 0", "_level0.tf 0 5 5", "_level0.tf 12 17 17"},
         "Ruffle differs: it may take the two presses as two single ones (see above)"},
        {"dragging and Shift with a press extend the selection",
         6,
         std::string("tf.text = \"hello world again\";") + kTraceSelection,
         "move 24 80\npress\nmove 140 80\nrelease\nkey press shift\nmove 12 80\nkey down shift\npress\n"
         "release\nkey up shift",
         {"_level0.tf 2 17 17", "_level0.tf 0 2 0"},
         "Ruffle differs: neither dragging nor a press with Shift extends the selection"},
        {"a selectable dynamic field takes a press and the focus, selectable false refuses it",
         6,
         std::string("tf2.type = \"dynamic\"; tf2.text = \"hello world again\"; tf.selectable = false;"
                     "tf.text = \"abc def\";") +
             kTraceSelection,
         "click 24 110\nkey press shift\nclick 30 80\nkey press shift",
         {"_level0.tf2 2 2 2", "null -1 -1 -1"}},
        {"Enter types a new line in a multiline field, nothing in a single-line one",
         6,
         "tf.multiline = true; tf.onChanged = function () { trace(escape(tfv)); };"
         "tf2.onChanged = function () { trace(escape(tf2v)); }; Selection.setFocus(tf);",
         "key press a\nkey press enter\nkey press b\nkey press tab\nkey press c\nkey press enter\nkey press "
         "d",
         {"a", "a%0D", "a%0Db", "c", "cd"}},
    };
    inputtable::RunTable(rows);
}

// What a movie of the input tables draws after its script (and a Tab when asked); with
// where it differs from the frame before the Tab.
struct Drawn {
    // The last picture rendered: after the Tab if one was sent, otherwise after the first step.
    QImage frame;
    // The smallest rectangle around all differing pixels; it stays empty without a Tab or when the
    // Tab changes nothing.
    QRect changedByTab;
};

// Plays the script for one step, renders, and with tab set sends the key and renders again to
// compare the two pictures pixel by pixel.
Drawn Draw(const std::string& script, bool tab) {
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static rather than locals of one call.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // A process may have only one application object, so the first call makes it and later calls
    // find it; it is kept until the process ends.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    swfplayer::Player player;
    player.LoadBytes(inputtable::InputMovie(6, script, false));
    player.Step();
    // A new QImage holds uninitialised pixels, so Render has to paint the whole of it for the
    // comparison below to mean anything.
    auto frame = [&] {
        QImage image(player.MovieSize(), QImage::Format_RGB32);
        player.Render(image);
        return image;
    };
    Drawn drawn{frame(), {}};
    if (!tab) return drawn;
    // There is no Step between the two pictures, so what differs comes from the key and not from
    // the movie moving on.
    player.KeyDown(9, 0);
    player.KeyUp(9);
    const QImage after = frame();
    // Uniting single pixels gives only the outer bounds: a thin frame and a filled box of the same
    // size yield the same rectangle.
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != drawn.frame.pixel(x, y)) drawn.changedByTab |= QRect(x, y, 1, 1);
    drawn.frame = after;
    return drawn;
}

// Sends a Tab, which focuses the button first, and takes any change in the picture as the focus
// rectangle.
TEST(PlayerKeys, TheFocusRectangleFollowsTheObjectsOwnFocusrect) {
    struct Case {
        const char* script;
        bool shown;
    };
    // The button's own value decides when it has one, otherwise the movie's does. Hence false on
    // mc changes nothing here, true on btn wins over the movie's false, and null on btn hands the
    // choice back to the movie.
    const Case cases[] = {
        {"", true},
        {"btn._focusrect = false;", false},
        {"mc._focusrect = false;", true},
        {"_focusrect = false;", false},
        {"_focusrect = false; btn._focusrect = true;", true},
        {"btn._focusrect = false; btn._focusrect = null;", true},
    };
    for (const Case& c : cases) {
        const QRect changed = Draw(c.script, true).changedByTab;  // Tab: the button first
        EXPECT_EQ(!changed.isEmpty(), c.shown) << c.script;
        if (c.shown) {
            // QRect takes a width and a height, so this covers the pixels 60 to 99 across and 10
            // to 49 down.
            EXPECT_EQ(changed, QRect(60, 10, 40, 40)) << c.script << ": just inside the button";
        }
    }
    // A script's focus shows it too; the mouse's does not.
    const QImage plain = Draw("", false).frame;
    // No Tab is sent here, so the rectangle can come only from the script's setFocus.
    const QImage focused = Draw("Selection.setFocus(btn);", false).frame;
    // Halfway down the left side, the pixel at 61 is yellow and the one at 63 is as in the plain
    // picture: the rectangle is a thin border, which the bounds checked above could not tell from
    // a filled box.
    EXPECT_EQ(focused.pixel(61, 30), qRgb(255, 255, 0));
    EXPECT_EQ(focused.pixel(63, 30), plain.pixel(63, 30));
}

// Compares the same text with and without a selection, so the changed pixels are those the
// selection draws.
TEST(PlayerKeys, TheSelectionShowsInverted) {
    const std::string text = "tf.text = \"hello world\"; ";
    const QImage plain = Draw(text, false).frame;
    // setFocus selects the whole text, so setSelection has to come after it to narrow the
    // selection to the five letters of "hello".
    const QImage selected = Draw(text + "Selection.setFocus(tf); Selection.setSelection(0, 5);", false).frame;
    QRect changed;
    int dark = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != selected.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
                // The comparison adds 1 for each changed pixel whose grey value, from 0 to 255, is
                // below 64.
                dark += qGray(selected.pixel(x, y)) < 64;
            }
    // contains() is false for a null rectangle, so this also fails when nothing changed at all.
    EXPECT_TRUE(QRect(10, 70, 60, 21).contains(changed)) << "over the first word only";
    // A caret alone would also change pixels, but far fewer across than this.
    EXPECT_GT(changed.width(), 15);
    // More than half of the bounds must be dark: for bounds of 30 by 14, over 210 pixels. Dark
    // letters on a light ground would not fill that much.
    EXPECT_GT(dark, changed.width() * changed.height() / 2) << "a dark box behind light letters";
}

}  // namespace
