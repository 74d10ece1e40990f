#pragma once
// The entry that names a screen saver in XScreenSaver's list of programs ("programs:" in
// ~/.xscreensaver), as it goes into that file: the name XScreenSaver shows, in double
// quotes, then the command it runs through the shell, the program's path quoted for the
// shell and "-root", then " \n\", which ends the entry and continues the list.
//
// XScreenSaver takes a leading quoted text as the entry's name, so the path needs one
// before it; the file's reader takes a backslash as an escape, so each is written twice.

#include <string>

// name and path: UTF-8 (the path as the file system has it). A double quote in the name
// becomes an apostrophe (the name ends at the next quote) and control characters become
// spaces. Empty when the path holds a line break or NUL, which no entry can hold.
std::string XScreenSaverProgramLine(const std::string& name, const std::string& path);
