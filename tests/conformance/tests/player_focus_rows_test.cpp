// The keyboard focus and input fields: Selection, the objects' focus handlers, clicks and
// Tab moving the focus, and what the user types into a field (its variable, onChanged,
// maxChars, restrict, the editing keys).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "platform/swfplayer/Player.h"
#include "tests/conformance/tests/InputMovie.h"
#include "tests/conformance/tests/InputTable.h"

namespace {

// onChanged traces the field's variable.
const char* const kWatchTf = "tf.onChanged = function (f) { trace(f._name + \" \" + tfv); };";

// Each row gives a name, the SWF version, a script, the user's input as one step per line, and the
// expected trace lines. The scripts work on objects the movie already has: the fields tf and tf2,
// the button btn and the clip mc. The variable tfv follows what is typed into tf, which is how
// kWatchTf can print the text after each change.
TEST(PlayerFocusRows, SelectionFocusAndTyping) {
    // In the caret row, typing abcd moves the caret from 1 to 4. Releasing the left key (code 37)
    // selects 1 to 3, giving "1 3 3", and x then replaces bc, which leaves axd with the caret at
    // 2. In the editing row, left puts the caret between b and c, so backspace removes b, and home
    // with delete removes a. With restrict "^a-c" a typed a is refused but its capital is allowed,
    // so A goes in.
    const std::vector<inputtable::Row> rows = {
        {"nothing has the focus at first",
         6,
         "trace(Selection.getFocus()); trace(Selection.getBeginIndex()); trace(Selection.getCaretIndex());",
         "",
         {"null", "-1", "-1"}},
        {"setFocus by path and by object",
         6,
         "trace(Selection.setFocus(\"tf\")); trace(Selection.getFocus()); trace(Selection.setFocus(tf2));"
         "trace(Selection.getFocus()); trace(Selection.setFocus(null)); trace(Selection.getFocus());",
         "",
         {"true", "_level0.tf", "true", "_level0.tf2", "true", "null"}},
        {"what setFocus refuses",
         6,
         "trace(Selection.setFocus(mc)); trace(Selection.setFocus(\"nothing\")); trace(Selection.getFocus());"
         "trace(Selection.setFocus(btn)); trace(Selection.getFocus());",
         "",
         {"false", "false", "null", "true", "_level0.btn"}},
        {"focus handlers and listeners, in order",
         6,
         "tf.onSetFocus = function (old) { trace(\"tf set \" + old); };"
         "tf.onKillFocus = function (now) { trace(\"tf kill \" + now); };"
         "tf2.onSetFocus = function (old) { trace(\"tf2 set \" + old); };"
         "Selection.addListener({onSetFocus: function (o, n) { trace(\"listener \" + o + \" \" + n); }});"
         "Selection.setFocus(tf); Selection.setFocus(tf2);",
         "",
         {"tf set null", "listener null _level0.tf", "tf kill _level0.tf2", "tf2 set _level0.tf",
          "listener _level0.tf _level0.tf2"}},
        {"typing into the focused field",
         6,
         std::string(kWatchTf) + "Selection.setFocus(tf);",
         "key press h\nkey press i",
         {"tf h", "tf hi"}},
        {"a click gives a field the focus",
         6,
         std::string(kWatchTf),
         "click 50 80\nkey press o\nkey press k",
         {"tf o", "tf ok"}},
        {"the editing keys",
         6,
         std::string(kWatchTf) + "Selection.setFocus(tf);",
         "key press a\nkey press b\nkey press c\nkey press left\nkey press backspace\nkey press home\n"
         "key press delete\nkey press end\nkey press d",
         {"tf a", "tf ab", "tf abc", "tf ac", "tf c", "tf cd"}},
        {"the caret and the selection",
         6,
         "Selection.setFocus(tf);"
         "tf.onChanged = function () { trace(Selection.getBeginIndex() + \" \" + Selection.getEndIndex() + "
         "\" \" +"
         " Selection.getCaretIndex()); };"
         "Key.addListener({onKeyUp: function () { if (Key.getCode() == 37) { Selection.setSelection(1, 3);"
         " trace(Selection.getBeginIndex() + \" \" + Selection.getEndIndex() + \" \" + "
         "Selection.getCaretIndex()); }"
         " }});",
         "key press a\nkey press b\nkey press c\nkey press d\nkey press left\nkey press x\n",
         {"1 1 1", "2 2 2", "3 3 3", "4 4 4", "1 3 3", "2 2 2"}},
        {"maxChars holds the text",
         6,
         std::string(kWatchTf) + "tf.maxChars = 2; Selection.setFocus(tf);",
         "key press a\nkey press b\nkey press c",
         {"tf a", "tf ab"}},
        {"restrict to ranges",
         6,
         std::string(kWatchTf) + "tf.restrict = \"0-9\"; Selection.setFocus(tf);",
         "key press a\nkey press 1\nkey press b\nkey press 2",
         {"tf 1", "tf 12"},
         "Ruffle differs: onChanged comes for refused characters too"},
        {"restrict with ^ excludes, and a refused letter comes in its other case",
         6,
         std::string(kWatchTf) + "tf.restrict = \"^a-c\"; Selection.setFocus(tf);",
         "key press a\nkey press d\nkey press c\nkey press 5",
         {"tf A", "tf Ad", "tf AdC", "tf AdC5"}},
        {"restrict takes the other letter case",
         6,
         std::string(kWatchTf) + "tf.restrict = \"A-Z\"; Selection.setFocus(tf);",
         "key press a\nkey press b",
         {"tf A", "tf AB"}},
        {"Tab goes round the fields and buttons by position",
         6,
         "Key.addListener({onKeyUp: function () { trace(Selection.getFocus()); }});",
         "key press tab\nkey press tab\nkey press tab\nkey press tab\nkey down shift\nkey press tab\nkey up "
         "shift",
         {"_level0.btn", "_level0.tf", "_level0.tf2", "_level0.btn", "_level0.tf2", "_level0.tf2"}},
        {"tabIndex orders Tab and leaves out the others",
         6,
         "tf2.tabIndex = 1; tf.tabIndex = 2;"
         "Key.addListener({onKeyUp: function () { trace(Selection.getFocus()); }});",
         "key press tab\nkey press tab\nkey press tab",
         {"_level0.tf2", "_level0.tf", "_level0.tf2"}},
        {"replaceSel replaces the focused field's selection",
         6,
         "Selection.setFocus(tf); Key.addListener({onKeyUp: function () { if (Key.getCode() != 37) return;"
         " Selection.setSelection(1, 2); tf.replaceSel(\"XY\"); trace(tfv + \" \" + "
         "Selection.getCaretIndex()); }});",
         "key press a\nkey press b\nkey press c\nkey press left",
         {"aXYc 3"}},
        {"tabEnabled false leaves a button out",
         6,
         "btn.tabEnabled = false; Key.addListener({onKeyUp: function () { trace(Selection.getFocus()); }});",
         "key press tab",
         {"_level0.tf"}},
    };
    // The Tab rows trace from onKeyUp, when the key press has already moved the focus, so each
    // line names the new holder. In the row that goes round by position, _level0.tf2 comes twice
    // at the end: once for releasing Tab with shift held, and once for releasing shift itself,
    // which moves nothing.
    inputtable::RunTable(rows);
}

// Where two frames differ, in movie pixels; empty when they are the same.
QRect Changed(const QImage& a, const QImage& b) {
    // Starts as a null rectangle, which adds nothing to a union, so equal images give an empty
    // result.
    QRect changed;
    // The loops run over the size of a, so b must be at least as large; the callers pass two
    // frames of the same movie size.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    // This is the bounding box, including equal pixels in between: differences at (2, 3) and (10,
    // 5) give x 2 to 10 and y 3 to 5.
    return changed;
}

// One player goes through the whole sequence, and each later frame is compared with the same
// unfocused one. The steps build on each other: the second Tab reaches the field only because the
// first stopped at the button.
TEST(PlayerFocus, TheCaretAndTheFocusRectangleShow) {
    // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
    // lives, which is longer than this test.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so an existing one is reused, and a new one is
    // left in place for the tests that follow.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    swfplayer::Player player;
    player.LoadBytes(inputtable::InputMovie(6, "", false));
    player.Step();
    // A new QImage has uninitialised pixels, so comparing frames relies on Render painting the
    // whole image.
    auto frame = [&] {
        QImage image(player.MovieSize(), QImage::Format_RGB32);
        player.Render(image);
        return image;
    };
    const QImage plain = frame();
    player.KeyDown(9, 0);  // Tab: the button first
    player.KeyUp(9);
    const QRect rectangle = Changed(plain, frame());
    // The box covers x 55 to 104 and y 5 to 54. QRect::contains is false for a null rectangle, so
    // drawing nothing fails, and the width of 40 rules out a small mark.
    EXPECT_TRUE(QRect(55, 5, 50, 50).contains(rectangle) && rectangle.width() >= 40)
        << "on the button's edge";
    player.KeyDown(9, 0);  // then the field: its caret, no rectangle
    player.KeyUp(9);
    // Compared with the plain frame, not the last one, so a focus rectangle left on the button
    // would stretch this area far outside the field.
    const QRect caret = Changed(plain, frame());
    EXPECT_TRUE(QRect(10, 70, 10, 20).contains(caret) && caret.height() > 5) << "at the field's start";
    // The first argument is the key code and the second the character typed, which is 0 for Tab.
    player.KeyDown(72, 'h');
    player.KeyUp(72);
    // The changed area now takes in the letter and the moved caret, so its right edge must pass
    // that of the caret alone.
    EXPECT_GT(Changed(plain, frame()).right(), caret.right()) << "after the typed letter";
}

// Flash's rectangle: three pixels of yellow just inside the bounds (its own recordings show
// it so), gone once the mouse moves
// (a move to where it already is changes nothing); a click puts the caret at the character.
TEST(PlayerFocus, TheRectangleItsWidthAndTheMouse) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    swfplayer::Player player;
    // The text gives the clicks below characters to choose between.
    player.LoadBytes(inputtable::InputMovie(6, "tf.text = \"hello world\";", false));
    // View and movie have the same size, so mouse positions are movie pixels.
    player.SetViewSize(player.MovieSize());
    // The pointer is parked before the first frame, so the later move to (200, 150) is no move at
    // all.
    player.MouseMove(QPointF(200, 150));
    player.Step();
    auto frame = [&] {
        QImage image(player.MovieSize(), QImage::Format_RGB32);
        player.Render(image);
        return image;
    };
    const QImage plain = frame();
    player.KeyDown(9, 0);
    player.KeyUp(9);
    const QImage tabbed = frame();
    // Row 30 crosses the button's left edge: x 60, 61 and 62 must be yellow, while 63 and 59 on
    // either side must look as before.
    for (int x : {60, 61, 62}) EXPECT_EQ(tabbed.pixel(x, 30), qRgb(255, 255, 0)) << x;
    EXPECT_EQ(tabbed.pixel(63, 30), plain.pixel(63, 30));
    EXPECT_EQ(tabbed.pixel(59, 30), plain.pixel(59, 30));
    player.MouseMove(QPointF(200, 150));
    EXPECT_EQ(frame(), tabbed) << "the pointer did not move";
    player.MouseMove(QPointF(201, 150));
    // Whole frames are compared, so every trace of the rectangle must be gone after a move of one
    // pixel.
    EXPECT_EQ(frame(), plain) << "the pointer moved";

    // Clicks at the field's start and past its text: the caret at the first and last character.
    auto caretAfterClick = [&](int x) {
        // A height of 80 lies in the field, so x alone picks the character.
        player.MouseMove(QPointF(x, 80));
        player.MouseDown();
        player.MouseUp();
        // The pointer returns to where it was for the plain frame, so the caret is what differs.
        player.MouseMove(QPointF(200, 150));
        return Changed(plain, frame());
    };
    // The first call is complete before the second starts. As both compare with the plain frame, a
    // caret left behind by the first click would widen the second area.
    const QRect first = caretAfterClick(12), last = caretAfterClick(190);
    EXPECT_TRUE(QRect(10, 70, 5, 20).contains(first)) << "at the field's start";
    EXPECT_GT(last.left(), 50) << "after the text";
    // The click was at 190, so a left edge under 120 shows that the caret stops at the end of the
    // text and does not follow the pointer.
    EXPECT_LT(last.left(), 120) << "no further than the text";
    // Two clicks wrongly joined into a selection from 12 to 190 would mark a wide area.
    EXPECT_LE(last.width(), 2) << "a caret, not a selection";
}

}  // namespace

namespace {

// A clip with a handler takes the focus as a button does.
const char* const kClipsAct = "mc.onRelease = function () {}; mc2.onRelease = function () {};";

TEST(PlayerFocusFrames, TheFocusRectangleWhereFlashDrawsIt) {
    // These rows have no expected lines; the outcome is the picture after the input. The handlers
    // in kClipsAct make the clips stops for Tab, so the first Tab lands on a clip and the second
    // on the button, while without them the first reaches the button. The _focusrect rows set the
    // object's value against the movie's: the object's own wins, and undefined clears it so the
    // movie's counts again.
    const std::vector<inputtable::FrameRow> rows = {
        {"Tab: around the first clip", 6, kClipsAct, "key press tab"},
        {"Tab twice: around the button", 6, kClipsAct, "key press tab\nkey press tab"},
        {"Tab: around a button", 6, "", "key press tab"},
        {"a mouse move hides it", 6, kClipsAct, "key press tab\nmove 150 130"},
        {"a click beside everything hides it", 6, kClipsAct, "key press tab\nclick 150 130"},
        {"a script's focus shows it", 6, "Selection.setFocus(btn);", ""},
        {"the object's _focusrect false", 6, "btn._focusrect = false;", "key press tab"},
        {"the movie's _focusrect false", 6, "_focusrect = false;", "key press tab"},
        {"the movie's false, the object's true", 6,
         std::string(kClipsAct) + "_focusrect = false; mc._focusrect = true;", "key press tab"},
        {"the object's cleared by undefined follows the movie's", 6,
         "_focusrect = false; btn._focusrect = true; btn._focusrect = undefined;", "key press tab"},
        {"before SWF 6 the movie's only", 5, "_focusrect = false;", "key press tab"},
        // Empty fields: Ruffle's device font is not Flash's, so text is compared by ours alone.
        {"a field never gets the rectangle, only its caret", 6, "Selection.setFocus(tf);", ""},
        {"Tab into a field", 6, "", "key press tab\nkey press tab"},
        {"a click gives a field its caret", 6, "", "click 150 110"},
    };
    // A row passes when our frame and Ruffle's agree, so whatever the two draw differently, such
    // as device font text, has to stay out of the rows.
    inputtable::ExpectFramesAgree(rows);
}

}  // namespace
