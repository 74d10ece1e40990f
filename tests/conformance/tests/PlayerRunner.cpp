// Our side of a script table's row in the player as the desktop hosts run it (kept apart
// from the table runner, so that the engine's tables link without today's interpreter,
// whose names share the new engine's namespace).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/movie/Error.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace scripttable {

OurRun RunInPlayerFor(const std::vector<std::uint8_t>& movie, const std::filesystem::path& file, int ticks) {
    OurRun run;
    swfplayer::Player player;
    std::vector<std::string> lines;
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    try {
        if (file.empty())
            player.LoadBytes(movie);
        else
            player.Load(file.string());
    } catch (const swfplayer::MovieError& e) {
        run.log = {std::string("the movie does not load: ") + e.what()};
        return run;
    }
    for (int tick = 0; tick < ticks && std::find(lines.begin(), lines.end(), EndLine()) == lines.end();
         ++tick)
        player.Step();
    const auto end = std::find(lines.begin(), lines.end(), EndLine());
    run.finished = end != lines.end();
    run.lines.assign(lines.begin(), end);
    run.log = player.Log();
    return run;
}

OurRun RunInPlayer(const std::vector<std::uint8_t>& movie, const std::filesystem::path& file) {
    // The end line comes in the first tick; a few more for a movie that is slow to start.
    return RunInPlayerFor(movie, file, 4);
}

}  // namespace scripttable
