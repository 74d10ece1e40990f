// Script and timeline rules imported movies rely on, one small movie each: the trace lines
// our player gives are Flash Player's (the same movies run in Ruffle in the conformance
// tests).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/swfplayer/tests/ScriptCases.h"

namespace {

TEST(ScriptRules, TracesAreThePlayersOwn) {
    for (const testmovies::TraceCase& c : testmovies::TraceCases()) {
        if (const char* keep = std::getenv("SWFPLAYER_KEEP"))  // for a look in another player
            std::ofstream(std::string(keep) + "/" + c.name + ".swf", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.movie.data()), std::streamsize(c.movie.size()));
        EXPECT_EQ(testmovies::TraceInOurPlayer(c.movie), c.expected) << c.name;
    }
}

}  // namespace
