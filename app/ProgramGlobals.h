#pragma once
// The program-wide state the libraries keep, set up in one place and in one order before
// the application object starts (instead of by initialisers in link order): the path
// globals, the system information, the processor's features for the primitives, the
// built-in picture readers, the registered window messages and the visual-styles binding.
// Needs the widget application (the style and the screens); call once, first thing.

void InitProgramGlobals();
