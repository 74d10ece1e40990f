/*
 * Turns shots into a JSON job list, has one node process draw them all, and measures pictures
 * against fixed limits. Shoot takes its jobs from Job; Compare's result goes to Agree or
 * ExpectAgree.
 */
#include "tests/conformance/tests/FrameShots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace frameshots {

namespace fs = std::filesystem;

std::string Job(const Shot& shot, const fs::path& out, int waitMs) {
    std::ostringstream job;
    job << "{\"movie\":\"" << shot.movie.string() << "\",\"out\":\"" << out.string()
        << "\",\"frame\":" << shot.frame << ",\"renderer\":\"" << shot.renderer << "\",\"ms\":" << waitMs;
    if (shot.slowdown > 1) job << ",\"slowdown\":" << shot.slowdown;
    job << "}";
    return job.str();
}

rig::Run Shoot(const std::vector<Shot>& shots, const std::vector<fs::path>& outs, int waitMs,
               const fs::path& dir) {
    std::ostringstream jobs;
    jobs << "[";
    // Shots and outs run in parallel, so outs needs an entry for every shot.
    for (std::size_t i = 0; i < shots.size(); ++i) jobs << (i ? "," : "") << Job(shots[i], outs[i], waitMs);
    jobs << "]";
    const fs::path list = dir / "jobs.json";
    // The temporary stream closes at the end of this statement, so the list is on disk before node
    // reads it.
    std::ofstream(list) << jobs.str();
    return rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfframes.mjs") + " " +
                      rig::Quote(list.string()));
}

testmovies::Difference Compare(const QImage& ours, const QImage& theirs) {
    return theirs.isNull() ? testmovies::Difference{255, 255} : testmovies::Compare(ours, theirs);
}

bool Agree(const testmovies::Difference& d) {
    // Both limits are inclusive, and ExpectAgree repeats them: change them together. A mean of 0.5
    // with a worst block of 20.1 does not agree.
    return d.mean <= 3.0 && d.worstBlock <= 20.0;
}

void ExpectAgree(const std::string& name, const testmovies::Difference& d) {
    EXPECT_LE(d.mean, 3.0) << name;
    EXPECT_LE(d.worstBlock, 20.0) << name;
    std::printf("%-28s mean %.2f worst block %.1f\n", name.c_str(), d.mean, d.worstBlock);
}

}  // namespace frameshots
