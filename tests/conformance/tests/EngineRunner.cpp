/*
 * Runs the first frame's action blocks of a movie directly in the interpreter, with a stub host in
 * place of a player. The host, the interpreter and the built-ins have to be joined before the
 * first block runs. Blocks share one interpreter and run in file order, and what they trace
 * gathers in the host.
 */
#include "tests/conformance/tests/EngineRunner.h"

#include <algorithm>
#include <string>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Globals.h"
#include "platform/swfplayer/avm1/tests/StubHost.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/movie/Movie.h"

namespace engine {

scripttable::OurRun RunInEngine(const std::vector<std::uint8_t>& bytes, const std::filesystem::path&) {
    using namespace swfplayer;
    scripttable::OurRun run;
    std::shared_ptr<Movie> movie;
    try {
        movie = Movie::Load(bytes);
    } catch (const MovieError& e) {
        run.log = {std::string("the movie does not load: ") + e.what()};
        return run;
    }
    avm1::StubHost host;
    avm1::Interp in(host);
    host.Attach(in);
    in.SetDefaultVersion(movie->version);
    avm1::InstallGlobals(in);
    in.StartTick(1);
    const std::string end = scripttable::EndLine();
    if (!movie->root.frames.empty()) {
        for (const FrameCommand& command : movie->root.frames.front().commands) {
            if (command.type != FrameCommand::Action) continue;
            in.RunBlock(host.RootClip(), command.bytes, movie->version);
            // Later blocks are skipped once the end line is out.
            if (std::find(host.traces.begin(), host.traces.end(), end) != host.traces.end()) break;
        }
    }
    const auto last = std::find(host.traces.begin(), host.traces.end(), end);
    run.finished = last != host.traces.end();
    // Without an end line last is the end of the traces, so every line is kept and finished is
    // false.
    run.lines.assign(host.traces.begin(), last);
    run.log = host.logs;
    return run;
}

}  // namespace engine
