#pragma once
// Installing the screen saver for this user: a copy of the program in the user's own
// folder of screen savers (no system folder, no privileges), named after the program's
// file with ".scr", made executable. The copy is written under a temporary name and renamed
// into place, so a failed copy never leaves half a program.

#include <string>

namespace sorbine {

// The user's folder of screen savers: dataHome/Quorvane/Screen Savers.
std::string ScreenSaverFolder(const std::string& dataHome);
// folder/title.scr for the program at programPath (title: its file name without extension).
std::string InstallTarget(const std::string& folder, const std::string& programPath);
// Copies program to target; false with a reason when it cannot.
bool CopyProgram(const std::string& program, const std::string& target, std::string& error);

}  // namespace sorbine
