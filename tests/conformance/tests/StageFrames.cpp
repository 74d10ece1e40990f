/*
 * Draws the same scenes in our player and in Ruffle and checks that the pictures agree. The
 * scenes' movies are written to one temporary folder, with a JSON list of jobs for those Ruffle
 * draws. One run of swfframes.mjs makes all of Ruffle's pictures, then each movie is loaded,
 * stepped and compared in turn. The scene's index names its files in both loops.
 */
#include "tests/conformance/tests/StageFrames.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "tests/conformance/tests/GeometryStage.h"
#include "tests/conformance/tests/Rig.h"

namespace stageframes {

namespace fs = std::filesystem;

void ExpectFramesAgree(const std::vector<Scene>& scenes, const char* keepPrefix) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    std::vector<fs::path> movies;
    std::ostringstream jobs;
    jobs << "[";
    bool first = true;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        scripttable::Row row{scenes[i].name, scenes[i].version, scenes[i].script, {}};
        const auto bytes = scenes[i].movie ? scenes[i].movie(row) : geometrystage::Movie(row);
        const fs::path path = dir / ("scene" + std::to_string(i) + ".swf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        movies.push_back(path);
        if (scenes[i].oursOnly) continue;
        jobs << (first ? "" : ",") << "{\"movie\":\"" << path.string() << "\",\"out\":\""
             << (dir / ("ruffle" + std::to_string(i) + ".png")).string() << "\",\"frame\":1,\"renderer\":\""
             << scenes[i].renderer << "\",\"ms\":500}";
        // Tracks the first job written, not index 0: if scene 0 is oursOnly, scene 1 must still
        // start the list without a comma.
        first = false;
    }
    jobs << "]";
    std::ofstream(dir / "jobs.json") << jobs.str();
    const auto run = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfframes.mjs") + " " +
                                rig::Quote((dir / "jobs.json").string()));
    // Ends the function, as without Ruffle's pictures every comparison would fail and hide the
    // cause.
    ASSERT_EQ(run.status, 0) << run.output;
    for (std::size_t i = 0; i < movies.size(); ++i) {
        swfplayer::Player player;
        player.Load(movies[i].string());
        // One step matches the "frame":1 asked for in the job.
        player.Step();
        const QImage ours = testmovies::Frame(player);
        const QImage theirs((dir / ("ruffle" + std::to_string(i) + ".png")).c_str());
        if (const char* keep = std::getenv("SWFPLAYER_KEEP")) {
            ours.save(QString("%1/%2%3-ours.png").arg(keep).arg(keepPrefix).arg(i));
            theirs.save(QString("%1/%2%3-ruffle.png").arg(keep).arg(keepPrefix).arg(i));
        }
        if (scenes[i].oursOnly) continue;
        // A picture that is missing or can't be read gets 255 for both values, which breaks both
        // limits.
        const auto d = theirs.isNull() ? testmovies::Difference{255, 255} : testmovies::Compare(ours, theirs);
        EXPECT_LE(d.mean, 3.0) << scenes[i].name;
        EXPECT_LE(d.worstBlock, 20.0) << scenes[i].name;
        std::printf("%-40s mean %.2f worst block %.1f\n", scenes[i].name.c_str(), d.mean, d.worstBlock);
    }
}

}  // namespace stageframes
