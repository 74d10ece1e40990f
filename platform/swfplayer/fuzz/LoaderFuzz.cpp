// Fuzz entry point of the loaders: a movie and the files it loads. The input is the movie's
// bytes, then files each after the line "--next--", written beside the movie as a.txt,
// b.xml, c.sol... and data/d.txt; the movie plays from disk for sixty ticks (loads
// complete, shared objects are written at the end), without a crash, a hang or unbounded
// memory. The player's caps are narrowed as the player's own fuzz entry narrows them.

#include <unistd.h>

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/movie/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static int argc = 1;
    static char name[] = "swfplayer_loader_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("swfplayer-loader-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "movie/data");
    qputenv("XDG_DATA_HOME", (root / "home").string().c_str());

    static const char* const kNames[] = {"main.swf", "a.txt", "b.xml", "c.swf", "d.jpg", "data/d.txt"};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (std::size_t file = 0; file < std::size(kNames) && at <= input.size(); ++file) {
        std::size_t end = input.find("\n--next--\n", at);
        if (end == std::string_view::npos) end = input.size();
        std::ofstream(root / "movie" / kNames[file], std::ios::binary)
            .write(input.data() + at, static_cast<std::streamsize>(end - at));
        at = end + 10;
    }
    {
        swfplayer::Player player;
        swfplayer::Player::Limits limits;
        limits.movie.bytes = 16u << 20;
        limits.movie.heldPixels = 4 << 20;
        limits.movie.decodePixelsPerTick = 1 << 20;
        limits.movie.maxDecodeAllowance = 4 << 20;
        limits.scripts.actions = 200000;
        limits.scripts.memory = 32u << 20;
        limits.frameFilterWork = 1 << 18;
        player.SetLimits(limits);
        try {
            player.Load((root / "movie/main.swf").string());
        } catch (const swfplayer::MovieError&) {
            return 0;
        }
        for (int tick = 0; tick < 60; ++tick) player.Step();
    }
    std::filesystem::remove_all(root);
    return 0;
}
