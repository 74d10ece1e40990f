#pragma once
// What swfrender does to the movie between ticks: input events and gotos, each at a tick
// (ticks count from 1; the first shows the movie's first frame), read from the text of an
// events file, one event a line:
//
//     # a comment, to the end of the line (a '#' that starts a word)
//     12 move 40 30          the pointer to (40, 30) in movie pixels
//     12 press               the mouse button down, then up with "release"
//     13 click 40 30         move, press and release at once
//     14 key down Enter      a key down, with the character it types: a key name, one
//     14 key up Enter        character ("a", "7", ";") or a virtual-key code of two or more
//     15 key press a         digits ("65", "08"), then optionally the character typed (one
//     16 key down 65 97      character, or its code of two or more digits); "press" is
//                            down and then up
//     17 wheel -3            the wheel turned by -3 lines (towards the user)
//
// Key names: backspace, tab, enter, shift, control, alt, capslock, escape, space, pageup,
// pagedown, end, home, left, up, right, down, insert, delete, f1 to f12. A key given by
// its code types no character unless one is given ('#' starts a comment: "51 35" types it).
// Ticks may not go backwards from one line to the next; events of one tick are delivered
// in order, before the tick runs.

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace swfrender {

constexpr long kMaxTick = 1000000;

struct Event {
    enum class Kind { Move, Press, Release, KeyDown, KeyUp, Wheel, GotoLabel, GotoFrame };
    long tick = 1;
    Kind kind = Kind::Press;
    double x = 0, y = 0;  // Move: movie pixels
    int key = 0;          // KeyDown, KeyUp: the Windows virtual-key code
    int character = 0;    // KeyDown: the character typed, 0 for none
    int number = 0;       // Wheel: delta; GotoFrame: frame from 0
    std::string label;    // GotoLabel
};

// A key by name ("enter", "left", "f1" ..., any letter case) or one character as typed on
// a US keyboard: its virtual-key code and the character it types (0 for none); {0, 0} for
// no such key.
std::pair<int, int> KeyByName(const std::string& name);

struct ParsedEvents {
    std::vector<Event> events;
    std::vector<std::string> errors;  // "LINE: why" for the first kMaxErrors bad lines
    long badLines = 0;
    static constexpr std::size_t kMaxErrors = 20;
};
ParsedEvents ParseEvents(std::istream& in);

}  // namespace swfrender
