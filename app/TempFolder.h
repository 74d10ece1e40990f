#pragma once
// The program's temporary folder: "TRVTMP-<user id>" in the system's temporary folder, else
// "TRVTMP" beside the program. A folder is used only when it is a real folder (not a link)
// owned by this user; it is made owner-only and emptied (hidden and system files stay), so
// another user can neither plant nor redirect what the program writes there or deletes.

#include <string>

// The folder (program form, no trailing backslash), or empty when neither can be made.
std::wstring PrepareTempFolder(const std::wstring& systemTempFolder, const std::wstring& programFolder);
