#pragma once
// Running the rig's tools (swfcheck, swfshot) and the peer tools from the tests.

#include <filesystem>
#include <string>

namespace rig {

struct Run {
    int status;          // exit code, or -1 when the command could not run
    std::string output;  // stdout and stderr together
};

// Runs a shell command line; arguments must already be quoted with Quote.
Run Shell(const std::string& command);
std::string Quote(const std::string& text);

// Fails the current test (and returns false) when node, chromium or the rig's packages are
// missing, saying how to install them. False without a failure in a table program run only
// to collect its rows' movies (SCRIPTTABLE_COLLECT, see table-cache).
bool Ready();

// node swfcheck.mjs --quiet FILE
Run SwfCheck(const std::filesystem::path& movie);
// node swfshot.mjs FILE OUT.png EXTRA...
Run SwfShot(const std::filesystem::path& movie, const std::filesystem::path& png,
            const std::string& extra = "");

struct Rgb {
    int r, g, b;
};
// The colour of one pixel of a PNG, read with ImageMagick; r = -1 when it cannot be read.
Rgb Pixel(const std::filesystem::path& png, int x, int y);
// Every channel within tolerance.
bool Near(Rgb a, Rgb b, int tolerance);
std::string ToString(Rgb c);

// A fresh folder for one test's files, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace rig
