// swfrender MOVIE.swf [-o OUT.png] [--wav OUT.wav] [--size WxH] [--ticks K] [--goto-label LABEL]
//           [--goto-frame N] [--press KEY] [--click X,Y] [--get VAR]... [--trace]
// Loads a movie in our player and advances it one tick (its first frame shown, its actions
// run); then applies the commands in the order given, each followed by one tick: a jump to
// a root label or frame (from 0, stopped there, as the control's TGotoLabel and TGotoFrame
// do), a key pressed and released (space, left, right, up, down, enter, escape, home, end or
// one character), a click at a point in movie pixels. Further ticks follow until K in all.
// Draws the current frame at the movie's size (or the given one) into a PNG and prints
// {"frame": N, "width": W, "height": H, "vars": {...}} with N the root's frame from 0 and
// the --get variables' values (null when not defined). --wav writes the sound the ticks
// played (44.1 kHz, 16-bit stereo; nothing goes to a sound device). One of -o and --wav is
// needed. --trace prints every line the movie's scripts trace on stdout as it runs, all of
// them, before the JSON line (without it they join the log on stderr, which keeps the
// first 200 lines of log). A stage larger than 4,096 pixels a side is drawn scaled down to
// fit, with a line on stderr (a movie's header alone would otherwise ask for a gigabyte picture).
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"

namespace {

constexpr int kMaxStageSide = 4096;

int Usage() {
    std::fprintf(stderr,
                 "usage: swfrender MOVIE.swf [-o OUT.png] [--wav OUT.wav] [--size WxH] [--ticks K]\n"
                 "                 [--goto-label LABEL] [--goto-frame N] [--press KEY] [--click X,Y]\n"
                 "                 [--get VAR]... [--trace]\n"
                 "--trace: each line the movie traces goes to stdout as it runs, before the JSON line\n");
    return 2;
}

struct Command {
    enum { Label, Frame, Press, Click } kind;
    std::string text;
    int a = 0, b = 0;
};

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A key name's virtual-key code and character; code 0 for an unknown name.
std::pair<int, int> KeyOf(const std::string& name) {
    static const std::pair<const char*, int> names[] = {
        {"space", 32}, {"left", 37},   {"right", 39}, {"up", 38},  {"down", 40},
        {"enter", 13}, {"escape", 27}, {"home", 36},  {"end", 35}, {"tab", 9}};
    for (const auto& [n, code] : names)
        if (name == n) return {code, code == 32 || code == 13 || code == 9 || code == 27 ? code : 0};
    if (name.size() == 1) {
        const int c = static_cast<unsigned char>(name[0]);
        const int upper = std::toupper(c);
        return {std::isalnum(c) ? upper : c, c};
    }
    return {0, 0};
}

}  // namespace

int main(int argc, char** argv) {
    std::string movie, out, wav;
    int width = 0, height = 0;
    long ticks = 1;
    std::vector<Command> commands;
    std::vector<std::string> gets;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-o" && more) {
            out = argv[++i];
        } else if (a == "--wav" && more) {
            wav = argv[++i];
        } else if (a == "--size" && more) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                width > 16384 || height > 16384)
                return Usage();
        } else if (a == "--ticks" && more) {
            char* end = nullptr;
            ticks = std::strtol(argv[++i], &end, 10);
            if (*end || ticks < 0 || ticks > 1000000) return Usage();
        } else if (a == "--goto-label" && more) {
            commands.push_back({Command::Label, argv[++i]});
        } else if (a == "--goto-frame" && more) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end || n < 0 || n > 65535) return Usage();
            commands.push_back({Command::Frame, {}, static_cast<int>(n)});
        } else if (a == "--press" && more) {
            const auto key = KeyOf(argv[++i]);
            if (!key.first) return Usage();
            commands.push_back({Command::Press, {}, key.first, key.second});
        } else if (a == "--click" && more) {
            int x = 0, y = 0;
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2) return Usage();
            commands.push_back({Command::Click, {}, x, y});
        } else if (a == "--get" && more) {
            gets.push_back(argv[++i]);
        } else if (a == "--trace") {
            trace = true;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (movie.empty()) {
            movie = a;
        } else {
            return Usage();
        }
    }
    if (movie.empty() || (out.empty() && wav.empty())) return Usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        swfplayer::Player player;
        player.openUrl = [](const std::string& url, const std::string& window) {
            std::cerr << "swfrender: the movie opens " << url << " in " << window << "\n";
        };
        if (trace)
            player.trace = [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            };
        player.Load(movie);
        player.RecordAudio(!wav.empty());
        swfplayer::FlashControl control(player);
        long done = 0;
        if (ticks > 0 || !commands.empty()) {
            player.Step();
            ++done;
        }
        for (const Command& c : commands) {
            switch (c.kind) {
                case Command::Label:
                    control.TGotoLabel("/", c.text);
                    break;
                case Command::Frame:
                    control.TGotoFrame("/", c.a);
                    break;
                case Command::Press:
                    player.KeyDown(c.a, c.b);
                    player.KeyUp(c.a);
                    break;
                case Command::Click:
                    player.SetViewSize(player.MovieSize());
                    player.MouseMove(QPointF(c.a, c.b));
                    player.MouseDown();
                    player.MouseUp();
                    break;
            }
            player.Step();
            ++done;
        }
        for (; done < ticks; ++done) player.Step();
        if (width) {
            player.SetViewSize(QSize(width, height));
        } else {
            const QSize stage = player.MovieSize();
            QSize size = stage;
            if (!stage.isEmpty() && (stage.width() > kMaxStageSide || stage.height() > kMaxStageSide)) {
                size =
                    stage.scaled(kMaxStageSide, kMaxStageSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
                std::cerr << "swfrender: the stage (" << stage.width() << " x " << stage.height()
                          << ") is larger than " << kMaxStageSide << " pixels a side; drawn at "
                          << size.width() << " x " << size.height() << "\n";
            }
            player.SetViewSize(size);
        }
        const QSize size = player.ViewSize();
        if (size.isEmpty())
            throw swfplayer::MovieError("swfrender", __FILE__, __LINE__, "the movie has no size");
        QImage image(size, QImage::Format_RGB32);
        player.Render(image);
        std::string vars;
        for (const std::string& name : gets) {
            std::string value = "null";
            try {
                value = Json(control.GetVariable(name));
            } catch (const swfplayer::MovieError&) {
            }
            vars += (vars.empty() ? "" : ", ") + Json(name) + ": " + value;
        }
        for (const std::string& line : player.Log()) std::cerr << "swfrender: " << line << "\n";
        if (!out.empty() && !image.save(QString::fromStdString(out), "PNG")) {
            std::cerr << "swfrender: cannot write " << out << "\n";
            return 1;
        }
        if (!wav.empty()) swfplayer::WriteWav(wav, player.RecordedAudio(), swfplayer::Mixer::kRate, 2);
        std::printf("{\"frame\": %d, \"width\": %d, \"height\": %d%s}\n", player.FrameNumber(), size.width(),
                    size.height(), gets.empty() ? "" : (", \"vars\": {" + vars + "}").c_str());
    } catch (const std::exception& e) {
        std::cerr << "swfrender: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
