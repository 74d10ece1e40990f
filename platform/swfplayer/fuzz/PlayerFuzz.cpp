// Fuzz entry point of the player: any bytes either fail to load with MovieError or load and
// play a hundred ticks, each drawn into a small picture and its sound mixed, with the mouse
// moving, pressing and releasing over the stage and a key now and then, without a crash or
// a hang. The player's caps are narrowed so that the work one input may make is bounded
// (the movie's length, the pixels it decodes, the actions its scripts run, the work of a
// frame's filters): an input that takes long is a real hang, not a large movie.

#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static int argc = 1;
    static char name[] = "swfplayer_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    swfplayer::Player player;
    swfplayer::Player::Limits limits;
    limits.movie.bytes = 16u << 20;
    limits.movie.heldPixels = 4 << 20;
    limits.movie.decodePixelsPerTick = 1 << 20;
    limits.movie.maxDecodeAllowance = 4 << 20;
    limits.scripts.actions = 20000;
    limits.scripts.memory = 32u << 20;
    limits.frameFilterWork = 1 << 18;
    player.SetLimits(limits);
    try {
        player.LoadBytes(std::vector<std::uint8_t>(data, data + size));
    } catch (const swfplayer::MovieError&) {
        return 0;
    }
    player.SetViewSize(QSize(40, 30));
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    for (int tick = 0; tick < 100; ++tick) {
        player.Step();
        if (tick % 10 == 3) player.MouseMove(QPointF(tick * 7 % 40, tick * 3 % 30));
        if (tick % 25 == 4) player.MouseDown();
        if (tick % 25 == 14) player.MouseUp();
        if (tick == 50) player.KeyDown(32, 32);
        if (tick == 51) player.KeyUp(32);
        player.Render(picture);
    }
    player.GotoFrame(0, true);
    player.Render(picture);
    return 0;
}
