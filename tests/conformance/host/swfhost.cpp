// swfhost OUT.swf WIDTH HEIGHT RATE [RRGGBB]
// Writes the rig's host movie (host/HostMovie.h) for a show of that stage size in pixels,
// frame rate and background colour (white when not given). swfprobe runs it.

#include <cstdlib>
#include <iostream>
#include <string>

#include "support/StringConvert.h"
#include "tests/conformance/host/HostMovie.h"

namespace {

bool ParseInt(const char* text, int min, int max, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < min || v > max) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    rig::HostMovie host;
    unsigned long rgb = 0xFFFFFF;
    char* end = nullptr;
    if ((argc != 5 && argc != 6) || !ParseInt(argv[2], 1, 8191, host.width) ||
        !ParseInt(argv[3], 1, 8191, host.height) || !ParseInt(argv[4], 1, 255, host.frameRate) ||
        (argc == 6 && (std::string(argv[5]).size() != 6 || (rgb = std::strtoul(argv[5], &end, 16), *end)))) {
        std::cerr << "usage: swfhost OUT.swf WIDTH HEIGHT RATE [RRGGBB]\n";
        return 2;
    }
    host.background = swf::FColor(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                  static_cast<std::uint8_t>(rgb));
    try {
        rig::WriteHostMovie(Utf8ToWide(argv[1]), host);
    } catch (const std::exception& e) {
        std::cerr << "swfhost: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
