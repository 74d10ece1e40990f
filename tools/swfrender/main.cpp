// swfrender MOVIE.swf -o OUT.png [--size WxH] [--ticks K]
// Loads a movie in our player, advances it K ticks (1: the first frame shown), draws the
// current frame at the movie's size (or the given one) into a PNG and prints
// {"frame": N, "width": W, "height": H} with N the root's frame from 0.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/swfplayer/Error.h"
#include "platform/swfplayer/Player.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: swfrender MOVIE.swf -o OUT.png [--size WxH] [--ticks K]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string movie, out;
    int width = 0, height = 0;
    long ticks = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                width > 16384 || height > 16384)
                return Usage();
        } else if (a == "--ticks" && i + 1 < argc) {
            char* end = nullptr;
            ticks = std::strtol(argv[++i], &end, 10);
            if (*end || ticks < 0 || ticks > 1000000) return Usage();
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (movie.empty()) {
            movie = a;
        } else {
            return Usage();
        }
    }
    if (movie.empty() || out.empty()) return Usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        swfplayer::Player player;
        player.Load(movie);
        if (width) player.SetViewSize(QSize(width, height));
        for (long t = 0; t < ticks; ++t) player.Step();
        const QSize size = player.ViewSize();
        if (size.isEmpty())
            throw swfplayer::MovieError("swfrender", __FILE__, __LINE__, "the movie has no size");
        QImage image(size, QImage::Format_RGB32);
        player.Render(image);
        for (const std::string& line : player.Log()) std::cerr << "swfrender: " << line << "\n";
        if (!image.save(QString::fromStdString(out), "PNG")) {
            std::cerr << "swfrender: cannot write " << out << "\n";
            return 1;
        }
        std::printf("{\"frame\": %d, \"width\": %d, \"height\": %d}\n", player.FrameNumber(), size.width(),
                    size.height());
    } catch (const std::exception& e) {
        std::cerr << "swfrender: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
