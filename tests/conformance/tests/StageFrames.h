#pragma once
// Scenes set up by scripts on the geometry tables' stage, drawn by our player and by Ruffle
// (all of Ruffle's in one launch): the frames must agree as the rig's other pictures do.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/conformance/tests/ScriptTable.h"

namespace stageframes {

struct Scene {
    std::string name;
    int version = 8;
    std::string script;
    std::string renderer = "webgl";  // wgpu-webgl for filters
    bool oursOnly = false;           // Ruffle differs: drawn by ours only
    // The movie the script plays in: the geometry tables' stage unless given.
    std::function<std::vector<std::uint8_t>(const scripttable::Row&)> movie = {};
};

// Each scene not drawn by ours only must be within a mean difference of 3 with no 16x16
// block off by more than 20. SWFPLAYER_KEEP=DIR keeps both pictures as
// DIR/<prefix><n>-ours.png and -ruffle.png.
void ExpectFramesAgree(const std::vector<Scene>& scenes, const char* keepPrefix);

}  // namespace stageframes
