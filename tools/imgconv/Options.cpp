/*
 * Turns the command line into an options record and sorts paths by their extension. Any unknown
 * argument, missing value or value out of range gives an empty result rather than a default, and
 * callers then choose what to do.
 */
#include "tools/imgconv/Options.h"

#include <cstdio>
#include <cstdlib>

namespace imgconv {

std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    if (args.size() == 2 && args[0] == "--info") {
        options.info = true;
        options.in = args[1];
        return options;
    }
    if (args.size() < 2) return std::nullopt;
    options.in = args[0];
    options.out = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--eighth") {
            options.reduction = 8;
        } else if (args[i] == "--scale" && i + 1 < args.size()) {
            const std::string& scale = args[++i];
            if (scale != "1/1" && scale != "1/2" && scale != "1/4" && scale != "1/8") return std::nullopt;
            // The check above leaves only one-digit denominators, so the third character is
            // enough: "1/4" gives '4' - '0' = 4.
            options.reduction = scale[2] - '0';
        } else if (args[i] == "-q" && i + 1 < args.size()) {
            char* end = nullptr;
            const long q = std::strtol(args[++i].c_str(), &end, 10);
            // Text left after the number, as in "90x", is refused; an empty argument parses as 0
            // and fails the lower bound.
            if (*end || q < 1 || q > 100) return std::nullopt;
            options.quality = int(q);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t name = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: in "a.b/c" the dot is at 1 and the
    // slash at 3, so there is no extension.
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return extension;
}

bool IsJpegExtension(const std::string& extension) {
    return extension == "jpg" || extension == "jpeg";
}

bool IsNetpbmExtension(const std::string& extension) {
    return extension == "pam" || extension == "ppm";
}

int Usage() {
    std::fprintf(stderr,
                 "usage: imgconv IN OUT [-q QUALITY] [--scale 1/N | --eighth]   (OUT: .png .jpg .jpeg .bmp "
                 ".pam .ppm)\n"
                 "       imgconv --info IN\n");
    return 2;
}

}  // namespace imgconv
