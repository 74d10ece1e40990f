// The wait a movie's NetStream.play puts on the player for a ten-minute FLV file of MP3
// sound: playing starts and its first tick runs while the sound is decoded a little ahead of
// the stream, against decoding the file's whole sound first (what play once did) and
// against ffmpeg decoding that whole sound, the tool a user would reach for. The start must
// stay within a few tens of milliseconds (about 15 here, where decoding whole took over a
// second), growing only with the file's index, not with its sound.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/sound/TimedSound.h"
#include "platform/swfplayer/tests/MediaMovies.h"
#include "platform/swfplayer/video/FlvReader.h"

namespace {

namespace fs = std::filesystem;

QGuiApplication& App() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "swfplayer_flv_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// A folder with a movie that plays long.flv beside it, ten minutes of MP3 made by ffmpeg
// once; empty when ffmpeg fails.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / "swfplayer-flv-bench";
        fs::create_directories(dir);
        const fs::path flv = dir / "long.flv";
        if (!fs::exists(flv) &&
            std::system(("ffmpeg -nostdin -y -loglevel error -f lavfi -i 'sine=f=330:r=22050:d=600' "
                         "-ac 1 -c:a libmp3lame -b:a 64k -f flv '" +
                         flv.string() + ".part' && mv '" + flv.string() + ".part' '" + flv.string() + "'")
                            .c_str()) != 0)
            return fs::path();
        const char* const play =
            "var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc); "
            "ns.play('long.flv');";
        const auto movie = testmovies::ScriptedMovie(8, {}, {play});
        std::ofstream(dir / "play.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
        return dir;
    }();
    return folder;
}

void BM_FlvPlayStart_Player(benchmark::State& state) {
    App();
    if (Folder().empty()) return state.SkipWithError("ffmpeg could not make the file");
    for (auto _ : state) {
        swfplayer::Player player;
        player.Load((Folder() / "play.swf").string());
        player.Step();
        benchmark::DoNotOptimize(player.Log());
    }
}
BENCHMARK(BM_FlvPlayStart_Player)->Unit(benchmark::kMillisecond);

void BM_FlvPlayStart_WholeSound(benchmark::State& state) {
    if (Folder().empty()) return state.SkipWithError("ffmpeg could not make the file");
    for (auto _ : state) {
        std::string error;
        auto reader = swfplayer::video::FlvReader::Open(Folder() / "long.flv", error);
        swfplayer::TimedSound sound(nullptr);
        while (auto tag = reader->Next(swfplayer::video::FlvTag::Kind::Audio))
            sound.Add(tag->time, {tag->soundFormat, tag->soundRate, tag->sixteenBit, tag->stereo}, tag->data);
        benchmark::DoNotOptimize(sound.Take());
    }
}
BENCHMARK(BM_FlvPlayStart_WholeSound)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FlvPlayStart_Ffmpeg(benchmark::State& state) {
    if (Folder().empty()) return state.SkipWithError("ffmpeg could not make the file");
    const std::string command =
        "ffmpeg -nostdin -loglevel error -i '" + (Folder() / "long.flv").string() + "' -f s16le -y /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
}
BENCHMARK(BM_FlvPlayStart_Ffmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
