#pragma once
// Tables of input: a script, the user's input after it and the lines Flash Player 8 traces,
// run in our player and in Ruffle (the witness, through the rig's swfinput):
//
//     const std::vector<inputtable::Row> rows = {
//         {"a key listener", 6, "var l = {}; l.onKeyDown = function () { trace(Key.getCode()); };"
//                               "Key.addListener(l);",
//          "key press a", {"65"}},
//     };
//     inputtable::RunTable(rows);
//
// Each row plays the input movie (InputMovie): its script runs in frame 1, then the input
// arrives, one event a line in swfrender's events syntax without the tick ("move 40 30",
// "press", "release", "click 40 30", "key down shift", "key press a", "wheel -3"; see
// tools/swfrender/Events.h). The runner then presses F12, which the movie's own key
// listener (added before the row's script, so it hears keys first) answers with the end
// line: the lines traced before it are compared. A row with a note ("Ruffle differs: ...")
// runs only in ours. INPUTTABLE_ROWS=TEXT in the environment runs only the rows whose
// name holds TEXT.

#include <string>
#include <vector>

namespace inputtable {

struct Row {
    std::string name;
    int version;  // 5 to 8
    std::string source;
    std::string events;  // one event a line, swfrender's syntax without the tick
    std::vector<std::string> expected;
    std::string note = {};
    bool keyButton = false;  // the movie carries "kb", a button of key conditions
};

// Adds one test failure per row that fails (its source, input, and the lines each player
// traced).
void RunTable(const std::vector<Row>& rows);

// Frames after input: each row's stage once its input (and the end key) has arrived, drawn
// by ours and by Ruffle, must be within a mean difference of 3 with no 16 x 16 block off by
// more than 20. A row with a note is drawn by ours only. SWFPLAYER_KEEP=DIR keeps both
// pictures as DIR/input<n>-ours.png and -ruffle.png.
struct FrameRow {
    std::string name;
    int version;
    std::string source;
    std::string events;
    std::string note = {};
};
void ExpectFramesAgree(const std::vector<FrameRow>& rows);

}  // namespace inputtable
