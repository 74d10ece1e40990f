#pragma once
// Frames of movies drawn by our player and by Ruffle, compared: Ruffle's pictures of many
// shots come from one Chromium launch (swfframes.mjs); two pictures agree when the mean
// absolute difference per channel is at most 3 and no 16 x 16 block differs by more than 20.

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/swfplayer/tests/TestMovies.h"
#include "tests/conformance/tests/Rig.h"

namespace frameshots {

struct Shot {
    std::string name;
    std::filesystem::path movie;
    int frame = 1;  // 1-based; 0: as the movie plays until it stops
    std::string renderer = "webgl";
    int slowdown = 1;  // Chromium runs Ruffle's page this many times slower
};

// Ruffle's picture of shot i is written to outs[i], each taken waitMs after its first frame;
// the job list goes into dir.
rig::Run Shoot(const std::vector<Shot>& shots, const std::vector<std::filesystem::path>& outs, int waitMs,
               const std::filesystem::path& dir);
// One job of swfframes.mjs, as a JSON object.
std::string Job(const Shot& shot, const std::filesystem::path& out, int waitMs);

// How far ours is from theirs (a picture that is missing is as far as can be).
testmovies::Difference Compare(const QImage& ours, const QImage& theirs);
bool Agree(const testmovies::Difference& d);
// Expects the two to agree, and prints the figures.
void ExpectAgree(const std::string& name, const testmovies::Difference& d);

}  // namespace frameshots
