#pragma once
// trevolt-publish video: the show exported as a Windows Media (.wmv) or AVI (.avi) video,
// with the choices the publish video dialog offers given as options.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/trevolt-build/BuildOptions.h"

struct VideoCommandOptions {
    BuildOptions show;  // inputs and show options; its output is unused
    std::wstring output;
    bool avi = false;                         // from the output's extension
    std::optional<std::wstring> profile;      // Windows Media: a profile's name or a .prx file
    std::optional<std::pair<int, int>> size;  // AVI
    std::optional<int> fps;                   // AVI, 5 to 30
    std::optional<std::wstring> codec;        // AVI: a compressor's name, code or encoder
    bool tvSafe = false;
    bool help = false;
};

// args: what follows "video". Throws std::invalid_argument with a message for the user.
VideoCommandOptions ParseVideoOptions(const std::vector<std::string>& args);
extern const char* const kVideoUsage;

// Exit status: 0 written, 3 written with failed files (pictures, sounds), 1 not written, 130
// cancelled (Ctrl-C; no file is left).
int RunVideoCommand(const VideoCommandOptions& options);
