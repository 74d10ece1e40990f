#pragma once
// Qt's own warnings (a damaged picture's decoder, a font without OpenType support, the
// platform plugin's notes) are nothing the user of a player can act on: they are kept off
// stderr, where only the program's own lines go. Critical and fatal ones still show (the
// fatal one ends the program).

namespace player {

// Call once, before the application object is made (its start-up messages go here too).
void KeepToolkitWarningsOff();

}  // namespace player
