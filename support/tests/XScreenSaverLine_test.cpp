/*
 * Compares the program line built from a name and a path with the exact text expected in the
 * configuration file, and expects an empty line for paths that can't be written on one line.
 */
#include "support/XScreenSaverLine.h"

#include <gtest/gtest.h>

namespace {

// The entries as they go into ~/.xscreensaver; the journey under X runs one in XScreenSaver.
TEST(XScreenSaverLine, NameInQuotesThenTheShellQuotedPathAsTheFileReadsIt) {
    const struct {
        const char* name;
        const char* path;
        const char* line;
    } cases[] = {
        {"Urlaub 2024", "/home/u/.local/share/Quorvane/Screen Savers/Urlaub 2024.scr",
         R"("Urlaub 2024" '/home/u/.local/share/Quorvane/Screen Savers/Urlaub 2024.scr' -root \n\)"},
        {"Süd \"24\"", "/h/Süd's $HOME `x`;&.scr", R"("Süd '24'" '/h/Süd'"'"'s $HOME `x`;&.scr' -root \n\)"},
        {"a\\b\tc", "/h/back\\slash.scr", R"("a\\b c" '/h/back\\slash.scr' -root \n\)"},
        {"", "/h/-root.scr", R"("" '/h/-root.scr' -root \n\)"},
        {"Line", "/h/two\nlines.scr", ""},
        {"Line", "/h/carriage\rreturn.scr", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(XScreenSaverProgramLine(c.name, c.path), c.line) << c.path;
    // The explicit length 11 keeps the embedded null character in the string; without it the path
    // would end after /h/nul and be accepted.
    EXPECT_EQ(XScreenSaverProgramLine("n", std::string("/h/nul\0.scr", 11)), "");
}

}  // namespace
