#pragma once
// The new ActionScript engine's side of the script benchmark, in a file of its own: its
// names share a namespace with today's interpreter, which the player links.

#include <cstdint>
#include <string>
#include <vector>

namespace enginebench {

// Runs a frame script that traces getTimer() before and after its loop and the count of
// iterations last, on a stub host; returns the milliseconds between the two timer lines,
// or sets error to what came out instead.
double RunScript(const std::vector<std::uint8_t>& script, int iterations, std::string& error);

}  // namespace enginebench
