#pragma once
// The player a published web page plays its movie with. Browsers no longer have the Flash
// plug-in the page's markup was written for, so the page carries a stand-in: Ruffle's
// self-hosted web player, installed in the folder "ruffle" beside the program (the build
// copies it there) and published in a folder of that name beside the page. The page loads
// its script before the movie's markup; the player then takes the movie's object and embed
// elements.

#include <string>
#include <vector>

inline constexpr const wchar_t* kWebPlayerFolderName = L"ruffle";
// The player's script as the page names it.
inline constexpr const char* kWebPlayerScript = "ruffle/ruffle.js";

// The installed player's folder: "ruffle" in the program's folder (program form).
std::wstring InstalledWebPlayerFolder();

// The installed player's files (program form), sorted by name: every regular file of its
// folder. Throws verbose_exception naming the folder when the player is not installed.
std::vector<std::wstring> InstalledWebPlayerFiles();
