#pragma once
// The command line of trevolt-build and the changes it makes to a show before building.

#include <optional>
#include <string>
#include <vector>

#include "app/trevolt-build/TerminalObserver.h"
#include "support/Exceptions.h"

class CTrevoltDoc;

struct BuildOptions {
    std::vector<std::wstring> inputs;
    std::wstring output;
    std::optional<std::pair<int, int>> size;
    std::optional<int> fps;
    std::optional<double> seconds;
    std::optional<std::wstring> transition;  // a name the program shows
    std::optional<unsigned> transitionMs;
    std::optional<std::wstring> sound;
    std::optional<int> moveKind;  // a camera move for every slide
    bool moveBounce = false;
    float zoom = 2.0f;
    bool noLoop = false;
    int mode = 0;
    std::optional<std::wstring> save;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user.
BuildOptions ParseBuildOptions(const std::vector<std::string>& args);
extern const char* const kBuildUsage;

// The options' changes to the show: size, rate, display time, transition, sound track, loop.
// A sound file that cannot be read stays in the track, silent, and is added to failed with
// the reason.
void ApplyBuildOptions(const BuildOptions& options, CTrevoltDoc& document,
                       std::vector<TerminalObserver::Failure>& failed);
