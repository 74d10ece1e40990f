// Frame scripts of ordinary work, each a loop of 100,000 iterations: "loop" (arithmetic, a
// property read and write, a string concatenation and a function call in every iteration),
// "strings" (joins, case, substr, indexOf, split), "properties" (named and computed members,
// a prototype read), "calls" (functions, methods, arguments) and "sort" (an array of the
// iterations' numbers sorted by a compare function and numerically). The player runs each on
// the wall clock, the ActionScript engine alone runs it with a stub host, and Ruffle runs the
// same movie through the conformance rig when the rig is installed. Each script traces
// getTimer() before and after its loop; "us_per_iteration" is the script's own time by those
// traces. 100,000 iterations keep Ruffle well inside the 15 seconds it allows a script on a
// slow machine.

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
#include "tools/asc/Compiler.h"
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

constexpr int kIterations = 100000;

// The other workloads' loops, in ActionScript; n is the count of iterations.
struct Workload {
    const char* name;
    const char* loop;
};
const Workload kWorkloads[] = {
    {"loop", nullptr},
    {"strings",
     "var s = ''; var k = 0;\n"
     "for (var i = 0; i < n; i++) { var w = 'item' + i; var u = w.toUpperCase(); s = u.substr(1, 3) + "
     "w.charAt(2);\n"
     "  k += u.indexOf('M') + s.length + w.split('e').length + w.lastIndexOf('t'); }"},
    {"properties",
     "function P() {} P.prototype.base = 3; var o = new P(); var sum = 0;\n"
     "for (var i = 0; i < n; i++) { o.a = i; o.b = o.a + o.base; o['k' + (i & 15)] = o.b; sum += o.k3 + "
     "o['k' + (i & 7)];\n"
     "  o.c = {x: i, y: o.a}; sum += o.c.x - o.c.y; }"},
    {"calls",
     "function h(x) { return x * 2; } function g(x, y) { return h(x) + y; }\n"
     "var obj = {v: 1, m: function (x) { return this.v + x; }}; var t = 0;\n"
     "function rest() { return arguments.length; }\n"
     "for (var i = 0; i < n; i++) { t += g(i, 1) + obj.m(i) + rest(i, t); }"},
    {"sort",
     "var a = []; var b = []; for (var i = 0; i < n; i++) { var v = (i * 7919) % 10007; a.push(v); "
     "b.push(v); }\n"
     "a.sort(function (x, y) { return x - y; }); b.sort(Array.NUMERIC);"},
};

std::vector<std::uint8_t> WorkloadScript(const Workload& workload, int iterations) {
    if (!workload.loop) return LoopScript(iterations);
    const std::string source = "var n = " + std::to_string(iterations) + "; trace(getTimer());\n" +
                               workload.loop + "\ntrace(getTimer()); trace(n);";
    asc::Options options;
    options.version = 8;
    return asc::CompileActions(source, options);
}

std::vector<std::uint8_t> WorkloadMovie(const Workload& workload, int iterations) {
    swf::FMovie movie(8);
    movie.Add(std::make_unique<testmovies::RawTag>(12, WorkloadScript(workload, iterations)));
    movie.ShowFrame();
    return testmovies::Bytes(movie, 20, 20);
}

void BM_Player(benchmark::State& state, const Workload& workload) {
    App();
    const int iterations = kIterations;
    const auto bytes = WorkloadMovie(workload, iterations);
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

void BM_Engine(benchmark::State& state, const Workload& workload) {
    const int iterations = kIterations;
    const auto script = WorkloadScript(workload, iterations);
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

// The same movie in Ruffle through the rig's swftrace.mjs; skipped where the rig is missing.
void BM_Ruffle(benchmark::State& state, const Workload& workload) {
    namespace fs = std::filesystem;
    const fs::path rig = fs::path(TREVOLT_SOURCE_ROOT) / "tests/conformance";
    if (!fs::exists("/usr/bin/node") || !fs::exists(rig / "node_modules/@ruffle-rs/ruffle")) {
        state.SkipWithError("the conformance rig is not installed (scripts/install-deps)");
        return;
    }
    const int iterations = kIterations;
    const fs::path movie =
        fs::temp_directory_path() / (std::string("script_bench_") + workload.name + ".swf");
    const auto bytes = WorkloadMovie(workload, iterations);
    std::ofstream(movie, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string command = "/usr/bin/node '" + (rig / "swftrace.mjs").string() +
                                "' --ms 60000 --until " + std::to_string(iterations) + " '" + movie.string() +
                                "' 2>/dev/null";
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

}  // namespace

int main(int argc, char** argv) {
    for (const Workload& workload : kWorkloads) {
        const std::string name = workload.name;
        benchmark::RegisterBenchmark(("Player/" + name).c_str(), BM_Player, workload)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Engine/" + name).c_str(), BM_Engine, workload)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Ruffle/" + name).c_str(), BM_Ruffle, workload)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
