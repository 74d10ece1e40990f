#include "bench/swfplayer/EngineLoop.h"

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Globals.h"
#include "platform/swfplayer/avm1/tests/StubHost.h"

namespace enginebench {

double RunScript(const std::vector<std::uint8_t>& script, int iterations, std::string& error) {
    using namespace swfplayer::avm1;
    StubHost host;
    Interp in(host);
    host.Attach(in);
    InstallGlobals(in);
    in.StartTick(1);
    in.RunBlock(host.RootClip(), script, 8);
    const auto& lines = host.traces;
    if (lines.size() != 3 || lines[2] != std::to_string(iterations)) {
        for (const auto& line : lines) error += line + "|";
        for (const auto& line : host.logs) error += line + "|";
        if (error.empty()) error = "nothing traced";
        return 0;
    }
    return std::stod(lines[1]) - std::stod(lines[0]);
}

}  // namespace enginebench
