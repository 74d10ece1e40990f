// imgconv: opens a picture through the image-file readers (by extension) and writes it as
// PNG (our writer), JPEG (the codec encoder at QUALITY, default 90), BMP, or raw PAM/PPM for
// comparisons with other programs.
//
//   imgconv IN OUT [-q QUALITY] [--scale 1/N | --eighth]   OUT: .png .jpg .jpeg .bmp .pam .ppm
//   imgconv --info IN        width, height, channels, bits per pixel, alpha mode
//
// --scale 1/2, 1/4 or 1/8 decodes a JPEG picture reduced (its size divided and rounded up,
// as djpeg -scale does); --eighth is --scale 1/8. A JPEG picture written as PPM or PAM is
// decoded and written a row at a time. Exit status: 0 written, 1 failed, 2 bad arguments,
// 3 written from a picture whose data end early (a warning on stderr says how many rows
// were read).
//
// This program converts JPEG to PPM or PAM itself and links nothing else: loading the
// libraries the other formats need (the toolkit and what it pulls in) takes longer than
// decoding a large photograph. Everything else is done by imgconv-formats beside it.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/Exceptions.h"
#include "support/StringConvert.h"
#include "tools/imgconv/JpegToNetpbm.h"
#include "tools/imgconv/Options.h"

namespace {

// Replaces this process by imgconv-formats from this program's own folder, with the same
// arguments.
int HandOver(char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "imgconv: cannot find its own folder: %s\n", std::strerror(errno));
        return 1;
    }
    std::string program(self, std::size_t(n));
    program = program.substr(0, program.rfind('/') + 1) + "imgconv-formats";
    execv(program.c_str(), argv);
    std::fprintf(stderr, "imgconv: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace imgconv;
    const std::optional<Options> options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options || options->info || !IsJpegExtension(ExtensionOf(options->in)) ||
        !IsNetpbmExtension(ExtensionOf(options->out)))
        return HandOver(argv);
    try {
        return StreamJpegToNetpbm(*options);
    } catch (const verbose_exception& e) {
        std::fprintf(stderr, "imgconv: %s\n  (%s)\n", e.what(), WideToUtf8(e.GetDetail()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imgconv: %s\n", e.what());
    }
    return 1;
}
