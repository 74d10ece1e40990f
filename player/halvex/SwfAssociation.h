#pragma once
// Makes this player the user's program for Flash movies, only when the user asks for it
// (never as a side effect of starting): a desktop entry in the user's applications folder
// and the user's default for the Flash MIME type. Nothing outside the user's own folders.

#include <string>

namespace halvex {

inline constexpr const char* kSwfMimeType = "application/x-shockwave-flash";
inline constexpr const char* kDesktopFileName = "quorvane-halvex.desktop";

// The desktop entry's text for the program at path (quoted as the entry format asks).
std::string DesktopEntry(const std::string& programPath);

// Writes the entry into dataHome/applications and makes it the default for .swf files in
// configHome/mimeapps.list (other lines of that file are kept). False with a reason when a
// file cannot be written.
bool InstallSwfAssociation(const std::string& programPath, const std::string& dataHome,
                           const std::string& configHome, std::string& error);

}  // namespace halvex
