// Every transition through the whole build: three solid pictures, one kind at a time, each
// movie accepted by the independent SWF reader and the transition taking its frames between
// the slides' labels; transitions of no frame build too.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/wait.h>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"

namespace {

namespace fs = std::filesystem;

struct CommandOutcome {
    int status = -1;
    std::string out;
};

CommandOutcome RunCommand(const std::string& command) {
    CommandOutcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quote(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

}  // namespace

TEST(TrevoltBuildTransitions, EveryKindTakesItsFramesBetweenTheSlides) {
    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("trevolt-build-kinds-" + std::to_string(random()));
    fs::create_directories(dir);
    std::string pictures;
    for (DWORD rgb : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
        WinBitmap picture(160, 120, 24);
        picture.Fill(rgb);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        const fs::path path = dir / (std::to_string(rgb) + ".jpg");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        pictures += " " + Quote(path);
    }
    const char* const kinds[] = {"None", "Dissolve", "Fade",  "Zoom", "Push",  "Spin",
                                 "Wipe", "Window",   "Album", "Cube", "Blinds"};
    std::string movies;
    // A second of transition, and in turn none at all or less than a frame.
    for (std::size_t k = 0; k < 2 * std::size(kinds); ++k) {
        const char* kind = kinds[k / 2];
        const int ms = k % 2 == 0 ? 1000 : k % 4 == 1 ? 0 : 50;
        SCOPED_TRACE(std::string(kind) + " " + std::to_string(ms));
        const fs::path movie = dir / (std::string(kind) + std::to_string(ms) + ".swf");
        const CommandOutcome built =
            RunCommand(std::string("\"") + TREVOLT_BUILD +
                       "\" --size 160x120 --fps 12 --seconds 1 --no-loop --transition " + kind + ":" +
                       std::to_string(ms) + pictures + " -o " + Quote(movie) + " 2>/dev/null");
        ASSERT_EQ(built.status, 0) << built.out;
        const QJsonArray slides =
            QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object()["slides"].toArray();
        ASSERT_EQ(slides.size(), 3);
        // The first slide's 12 display frames, then the second slide's transition.
        EXPECT_EQ(slides[1].toObject()["frame"].toInt() - slides[0].toObject()["frame"].toInt(),
                  12 + 12 * ms / 1000);
        movies += " " + Quote(movie);
    }
    const CommandOutcome check = RunCommand("/usr/bin/node \"" + std::string(TREVOLT_SOURCE_ROOT) +
                                            "/tests/conformance/swfcheck.mjs\" --quiet" + movies + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
