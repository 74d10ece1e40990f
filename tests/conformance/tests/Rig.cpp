/*
 * Runs external programs for the tests through the shell and turns what they print into values.
 * Shell is the base: SwfCheck, SwfShot and Pixel build command lines, with Quote around each path,
 * and hand them to it. Ready comes first in a test, since the tools it looks for are the ones
 * those commands start. Pixel's result goes to Near for the comparison and to ToString for the
 * message.
 */
#include "tests/conformance/tests/Rig.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace rig {

namespace fs = std::filesystem;

namespace {
const char* kNode = "/usr/bin/node";
const char* kChromium = "/usr/bin/chromium";
const char* kConvert = "/usr/bin/convert-im6.q16";
}  // namespace

// Wraps the text in single quotes, where the shell expands nothing. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The status stays -1 when popen fails or a signal ends the command; otherwise it is the exit
// code.
Run Shell(const std::string& command) {
    Run run{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // The output is read to its end before pclose waits, so a command that prints more than the
    // pipe holds cannot block.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool Ready() {
    // A table program run only to collect its rows' movies (table-cache) plays nothing.
    if (std::getenv("SCRIPTTABLE_COLLECT")) return false;
    const fs::path rigDir = RIG_DIR;
    for (const char* tool : {kNode, kChromium, kConvert}) {
        if (!fs::exists(tool)) {
            ADD_FAILURE() << tool << " is missing: run scripts/install-deps";
            return false;
        }
    }
    for (const char* package : {"swf-parser", "avm1-parser", "playwright-core", "@ruffle-rs/ruffle"}) {
        if (!fs::exists(rigDir / "node_modules" / package)) {
            ADD_FAILURE() << "the rig's package " << package << " is missing: run scripts/deps/swf.sh";
            return false;
        }
    }
    return true;
}

Run SwfCheck(const fs::path& movie) {
    return Shell(std::string(kNode) + " " + Quote(std::string(RIG_DIR) + "/swfcheck.mjs") + " --quiet " +
                 Quote(movie.string()));
}

Run SwfShot(const fs::path& movie, const fs::path& png, const std::string& extra) {
    // A loaded machine draws late: tests wait a second unless they say otherwise.
    const std::string options = extra.find("--ms") == std::string::npos ? "--ms 1000 " + extra : extra;
    return Shell(std::string(kNode) + " " + Quote(std::string(RIG_DIR) + "/swfshot.mjs") + " " +
                 Quote(movie.string()) + " " + Quote(png.string()) + " " + options);
}

Rgb Pixel(const fs::path& png, int x, int y) {
    const Run run =
        Shell(std::string(kConvert) + " " + Quote(png.string()) + " -crop 1x1+" + std::to_string(x) + "+" +
              std::to_string(y) +
              " -depth 8 -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:");
    Rgb c{-1, -1, -1};
    // Output that doesn't start with three numbers counts as unreadable too, even with exit code
    // 0, so a half-filled colour is never returned.
    if (run.status != 0 || std::sscanf(run.output.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b) != 3)
        return {-1, -1, -1};
    return c;
}

bool Near(Rgb a, Rgb b, int tolerance) {
    // Only a is tested for the unreadable mark, so the measured colour goes first and the expected
    // one second.
    return a.r >= 0 && std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string ToString(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("conformance_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    // The process id and counter keep running tests apart; a folder left by an earlier process
    // with the same id is emptied here.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    fs::remove_all(path_, ec);
}

}  // namespace rig
