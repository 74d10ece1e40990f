#pragma once
// imgconv's command line, read the same way by both of its programs.

#include <optional>
#include <string>
#include <vector>

namespace imgconv {

struct Options {
    bool info = false;  // --info IN: describe the picture
    std::string in, out;
    int quality = 90;
    int reduction = 1;  // a JPEG picture decoded at 1 / reduction
};

// Empty when the arguments are not a valid command line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args);

// The lower-case extension of a path's file name, without the dot; empty when it has none.
std::string ExtensionOf(const std::string& path);

bool IsJpegExtension(const std::string& extension);
bool IsNetpbmExtension(const std::string& extension);

int Usage();

}  // namespace imgconv
