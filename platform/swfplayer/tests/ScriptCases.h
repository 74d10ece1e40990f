#pragma once
// Small movies whose scripts trace what the player does with display properties, gotos,
// the order of frame scripts, instance names, closures and the global values, each with
// the lines Flash Player traces. Every movie ends stopped, so playing it longer adds
// nothing. Our player's tests and the Ruffle checks run the same table.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"

namespace testmovies {

struct TraceCase {
    std::string name;
    std::vector<std::uint8_t> movie;
    std::vector<std::string> expected;  // the trace lines, in order
};

std::vector<TraceCase> TraceCases();

// The lines the movie traces in our player over ticks ticks (no other log line may appear:
// it is returned as "log: " + line).
std::vector<std::string> TraceInOurPlayer(const std::vector<std::uint8_t>& movie, int ticks = 6);

}  // namespace testmovies
