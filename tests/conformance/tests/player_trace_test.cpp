// The script-rule movies our player's tests use, played in Ruffle: it traces the same lines.
// One Chromium launch for all of them (swftrace.mjs).

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/swfplayer/tests/ScriptCases.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;

// Each case's movie is written to its own numbered file, and all the paths go to one node command.
// The script prints one JSON object per line, naming a movie and the lines it traced. The path
// leads back to the case, whose expected lines must match in content and order.
TEST(PlayerTraces, RuffleTracesTheSameLines) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    const auto cases = testmovies::TraceCases();
    std::string files;
    std::map<std::string, const testmovies::TraceCase*> byFile;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const fs::path path = dir / ("case" + std::to_string(i) + ".swf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(cases[i].movie.data()),
                   std::streamsize(cases[i].movie.size()));
        files += " " + rig::Quote(path.string());
        // The map points into cases, which is const and outlives it, so the pointers stay valid.
        byFile[path.string()] = &cases[i];
    }
    const rig::Run run =
        rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swftrace.mjs") + files);
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::size_t seen = 0;
    for (std::string line; std::getline(lines, line);) {
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const auto it = byFile.find(result["movie"].toString().toStdString());
        // Output that is not a JSON object parses to an empty one, finds no case and is passed
        // over.
        if (it == byFile.end()) continue;
        ++seen;
        std::vector<std::string> traced;
        for (const auto& v : result["trace"].toArray()) traced.push_back(v.toString().toStdString());
        EXPECT_EQ(traced, it->second->expected) << it->second->name;
    }
    // Without this count, a movie that reported nothing would go unnoticed.
    EXPECT_EQ(seen, cases.size()) << run.output;
}

}  // namespace
