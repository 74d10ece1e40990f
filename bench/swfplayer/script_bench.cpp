// A frame script's loop of ordinary work: arithmetic, a property read and write, a string
// concatenation and a function call in every iteration, a million times. The player runs it
// on the wall clock, the ActionScript engine alone runs it with a stub host, and Ruffle runs
// the same movie through the conformance rig when the rig is installed. The loop traces
// getTimer() before and after; "us_per_iteration" is the script's own time by those traces.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "bench/swfplayer/EngineLoop.h"
#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Movie.h"

namespace {

using testmovies::Asm;

QGuiApplication& App() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "script_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// function f(a, b) { return a + b; } o = {}; o.v = 0; s = "";
// trace(getTimer()); for (i = 0; i < n; ++i) { x = i * 2 + 1; o.v = o.v + x; s = s + "x";
// y = f(i, x); } trace(getTimer()); trace(s.length);
std::vector<std::uint8_t> LoopScript(int iterations) {
    Asm body;
    body.Get("a").Get("b").Op(0x47).Op(0x3E);
    Asm script;
    script.Function("f", {"a", "b"}, body);
    script.Set("o").Int(0).Op(0x43).Store();
    script.Get("o").Str("v").Int(0).Op(0x4F);
    script.Set("s").Str("").Store();
    script.Op(0x34).Trace();
    script.Set("i").Int(0).Store();
    script.Label("loop").Get("i").Int(iterations).Op(0x48).Op(0x12).If("done");
    script.Set("x").Get("i").Int(2).Op(0x0C).Int(1).Op(0x47).Store();
    script.Get("o").Str("v").Get("o").Str("v").Op(0x4E).Get("x").Op(0x47).Op(0x4F);
    script.Set("s").Get("s").Str("x").Op(0x47).Store();
    script.Set("y").Get("x").Get("i").Int(2).Str("f").Op(0x3D).Store();
    script.Set("i").Get("i").Op(0x50).Store();
    script.Jump("loop");
    script.Label("done").Op(0x34).Trace();
    script.Get("s").Str("length").Op(0x4E).Trace();
    return script.Bytes();
}

std::vector<std::uint8_t> LoopMovie(int iterations) {
    swf::FMovie movie(8);
    movie.Add(std::make_unique<testmovies::RawTag>(12, LoopScript(iterations)));
    movie.ShowFrame();
    return testmovies::Bytes(movie, 20, 20);
}

void BM_ScriptLoop(benchmark::State& state) {
    App();
    const int iterations = static_cast<int>(state.range(0));
    const auto bytes = LoopMovie(iterations);
    double scriptMs = 0;
    for (auto _ : state) {
        swfplayer::Player player;
        player.SetClock(&swfplayer::Player::SteadyClock);
        std::vector<std::string> lines;
        player.trace = [&](const std::string& line) { lines.push_back(line); };
        player.LoadBytes(bytes);
        player.Step();
        if (lines.size() != 3 || lines[2] != std::to_string(iterations)) {
            std::string got;
            for (const auto& line : lines) got += line + "|";
            state.SkipWithError(("the loop did not finish: " + got).c_str());
            return;
        }
        scriptMs += std::stod(lines[1]) - std::stod(lines[0]);
    }
    state.counters["us_per_iteration"] =
        benchmark::Counter(scriptMs * 1000 / iterations / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScriptLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_EngineLoop(benchmark::State& state) {
    const int iterations = static_cast<int>(state.range(0));
    const auto script = LoopScript(iterations);
    double scriptMs = 0;
    for (auto _ : state) {
        std::string error;
        const double ms = enginebench::RunScript(script, iterations, error);
        if (!error.empty()) {
            state.SkipWithError(("the loop did not finish: " + error).c_str());
            return;
        }
        scriptMs += ms;
    }
    state.counters["us_per_iteration"] =
        benchmark::Counter(scriptMs * 1000 / iterations / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same movie in Ruffle through the rig's swftrace.mjs; skipped where the rig is missing.
void BM_RuffleLoop(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path rig = fs::path(TREVOLT_SOURCE_ROOT) / "tests/conformance";
    if (!fs::exists("/usr/bin/node") || !fs::exists(rig / "node_modules/@ruffle-rs/ruffle")) {
        state.SkipWithError("the conformance rig is not installed (scripts/install-deps)");
        return;
    }
    const int iterations = static_cast<int>(state.range(0));
    const fs::path movie = fs::temp_directory_path() / "script_bench_loop.swf";
    const auto bytes = LoopMovie(iterations);
    std::ofstream(movie, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    const std::string command = "/usr/bin/node '" + (rig / "swftrace.mjs").string() + "' --ms 60000 --until " +
                                std::to_string(iterations) + " '" + movie.string() + "' 2>/dev/null";
    double scriptMs = 0;
    for (auto _ : state) {
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
            pclose(pipe);
        }
        const QJsonArray lines =
            QJsonDocument::fromJson(QByteArray::fromStdString(output)).object().value("trace").toArray();
        // The last line, the string's length, ends the run and is left out.
        if (lines.size() != 2) {
            state.SkipWithError(("Ruffle did not finish the loop: " + output).c_str());
            break;
        }
        scriptMs += lines[1].toString().toDouble() - lines[0].toString().toDouble();
    }
    fs::remove(movie);
    state.counters["us_per_iteration"] =
        benchmark::Counter(scriptMs * 1000 / iterations / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RuffleLoop)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
