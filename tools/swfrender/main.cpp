// swfrender MOVIE.swf [-o OUT.png] [--wav OUT.wav] [--size WxH] [--ticks K] [--events FILE]
//           [--goto-label LABEL] [--goto-frame N] [--press KEY] [--click X,Y] [--get VAR]... [--trace]
//           [--wall-clock]
// Loads a movie in our player and runs it tick by tick, K ticks (1 by default; the first
// shows its first frame). Before a tick runs, the events of that tick are delivered to the
// movie: those of the commands, which each take the next tick from tick 2 in the order
// given, then those of the events file (see Events.h: pointer moves, mouse button, keys,
// wheel, each at a tick). The commands: a jump to a root label or frame (from 0, stopped
// there, as the control's TGotoLabel and TGotoFrame do), a key pressed and released (a key
// name such as space, left, enter, or one character), a click at a point in movie pixels.
// The run lasts until the last event's tick when that comes after K. A movie ends the run
// itself with fscommand("quit"), after the tick it came in (other fscommands are ignored).
// Draws the current frame at the movie's size (or the given one) into a PNG and prints
// {"frame": N, "width": W, "height": H, "vars": {...}} with N the root's frame from 0 and
// the --get variables' values (null when not defined). --wav writes the sound the ticks
// played (44.1 kHz, 16-bit stereo; nothing goes to a sound device). One of -o and --wav is
// needed. --trace prints every line the movie's scripts trace on stdout as it runs, all of
// them, before the JSON line (without it they join the log on stderr, which keeps the
// first 200 lines of log). A stage larger than 4,096 pixels a side is drawn scaled down to
// fit, with a line on stderr (a movie's header alone would otherwise ask for a gigabyte
// picture). A bad command line exits with status 2; a bad events file (each bad line named
// on stderr, nothing run) or a movie that cannot be played with 1.
// getTimer and the interval timers read the frame clock (the ticks at the movie's frame
// rate, however fast they run), so that runs are reproducible; --wall-clock plays the ticks
// in real time at the frame rate with the real clock, the intervals checked between them.
// SIGINT, SIGTERM and SIGHUP end the run after the tick they come in (whose script ends at
// once), or a second after the signal when the work goes on (a step that does not look at
// the stop flag), with status 128 and the signal's number and without taking the movie
// apart; one that comes while the outputs are written ends it at once, with nothing of them
// written but those already complete. Qt's own warnings are kept off stderr, which holds only
// swfrender's lines.
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ReadableFile.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/video/CodecMessages.h"
#include "platform/ui/ToolkitWarnings.h"
#include "tools/swfrender/Events.h"

namespace {

constexpr int kMaxStageSide = 4096;
// Seconds a signalled run has to reach the end of its tick (or of its drawing).
constexpr unsigned kSignalGraceSeconds = 1;

std::atomic<bool> stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
volatile std::sig_atomic_t endingSignal = SIGTERM;
// While set, the outputs' temporary files (`partials`) are being written.
std::atomic<bool> writingOutputs{false};
std::string partials[2];

// The grace period ran out, a second signal came, or the outputs were being written.
extern "C" void EndNow(int) {
    if (writingOutputs.load())
        for (const std::string& partial : partials)
            if (!partial.empty()) ::unlink(partial.c_str());
    ::_exit(128 + endingSignal);
}

extern "C" void OnSignal(int signal) {
    if (stopping.exchange(true)) EndNow(0);
    endingSignal = signal;
    if (writingOutputs.load()) EndNow(0);
    ::alarm(kSignalGraceSeconds);
}

void EndOnSignals() {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    struct sigaction late = {};
    late.sa_handler = EndNow;
    sigemptyset(&late.sa_mask);
    ::sigaction(SIGALRM, &late, nullptr);
}

// Once a signal came, the run ends here: nothing it made is let go, nothing more is written.
void EndIfSignalled() {
    if (!stopping.load()) return;
    std::fflush(nullptr);
    std::_Exit(128 + endingSignal);
}

int Usage(std::FILE* to = stderr, int status = 2) {
    std::fprintf(to,
                 "usage: swfrender MOVIE.swf [-o OUT.png] [--wav OUT.wav] [--size WxH] [--ticks K]\n"
                 "                 [--events FILE] [--goto-label LABEL] [--goto-frame N] [--press KEY]\n"
                 "                 [--click X,Y] [--get VAR]... [--trace] [--wall-clock]\n"
                 "--trace: each line the movie traces goes to stdout as it runs, before the JSON line\n"
                 "--wall-clock: the ticks run in real time at the frame rate and getTimer and the\n"
                 "  interval timers read the real clock; without it they read the frame clock (the\n"
                 "  ticks at the frame rate, however fast they run), so runs are reproducible\n"
                 "--events: one event a line at a tick from 1, delivered before the tick runs:\n"
                 "  12 move X Y | 12 press | 12 release | 12 click X Y | 12 wheel DELTA\n"
                 "  12 key down KEY [CHARACTER] | 12 key up KEY | 12 key press KEY [CHARACTER]\n"
                 "  (KEY: a name such as enter, left, f1, one character, or a code of two or more digits)\n");
    return status;
}

// Waits until the clock reaches due, checking the interval timers meanwhile (as often as a
// player widget does).
void WaitRunningTimers(swfplayer::Player& player, double due) {
    constexpr double kCheckMs = 10;
    for (double now = swfplayer::Player::SteadyClock(); now < due; now = swfplayer::Player::SteadyClock()) {
        EndIfSignalled();
        player.RunTimers();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(kCheckMs, due - now)));
    }
}

// Through a temporary file renamed into place: nothing half written under the name.
bool WritePng(const QImage& image, const std::string& path, const std::string& partial) {
    if (image.save(QString::fromStdString(partial), "PNG") && ::rename(partial.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(partial.c_str());
    return false;
}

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

// Reads an events file; false (each bad line named on stderr) when it has bad lines.
bool ReadEvents(const std::string& path, std::vector<swfrender::Event>& out) {
    platform::ReadableFile file;
    if (const int error = file.Open(path)) {
        std::cerr << "swfrender: cannot read the events file " << path << ": "
                  << platform::OpenErrorText(error) << "\n";
        return false;
    }
    std::ifstream in(file.ReopenPath());
    if (!in) {
        std::cerr << "swfrender: cannot read the events file " << path << "\n";
        return false;
    }
    swfrender::ParsedEvents parsed = swfrender::ParseEvents(in);
    for (const std::string& error : parsed.errors) std::cerr << "swfrender: " << path << ":" << error << "\n";
    if (parsed.badLines > static_cast<long>(parsed.errors.size()))
        std::cerr << "swfrender: " << path << ": " << parsed.badLines - parsed.errors.size()
                  << " more bad lines\n";
    if (in.bad()) {
        std::cerr << "swfrender: cannot read the events file " << path << " to its end\n";
        return false;
    }
    out = std::move(parsed.events);
    return parsed.badLines == 0;
}

void Deliver(const swfrender::Event& e, swfplayer::Player& player, swfplayer::FlashControl& control) {
    using Kind = swfrender::Event::Kind;
    switch (e.kind) {
        case Kind::Move:
            player.MouseMove(QPointF(e.x, e.y));
            break;
        case Kind::Press:
            player.MouseDown();
            break;
        case Kind::Release:
            player.MouseUp();
            break;
        case Kind::KeyDown:
            player.KeyDown(e.key, e.character);
            break;
        case Kind::KeyUp:
            player.KeyUp(e.key);
            break;
        case Kind::Wheel:
            player.MouseWheel(e.number);
            break;
        case Kind::GotoLabel:
            control.TGotoLabel("/", e.label);
            break;
        case Kind::GotoFrame:
            control.TGotoFrame("/", e.number);
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string movie, out, wav;
    int width = 0, height = 0;
    long ticks = 1;
    std::vector<swfrender::Event> commands, events;
    std::string eventsFile;
    std::vector<std::string> gets;
    using Kind = swfrender::Event::Kind;
    // Each command takes the next tick from tick 2.
    auto command = [&commands](Kind kind) -> swfrender::Event& {
        swfrender::Event e;
        e.kind = kind;
        e.tick = commands.empty() ? 2 : commands.back().tick + 1;
        return commands.emplace_back(e);
    };
    bool trace = false;
    bool wallClock = false;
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
            if (*end || ticks < 0 || ticks > swfrender::kMaxTick) return Usage();
        } else if (a == "--events" && more) {
            eventsFile = argv[++i];
        } else if (a == "--goto-label" && more) {
            command(Kind::GotoLabel).label = argv[++i];
        } else if (a == "--goto-frame" && more) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end || n < 0 || n > 65535) return Usage();
            command(Kind::GotoFrame).number = static_cast<int>(n);
        } else if (a == "--press" && more) {
            const auto [code, character] = swfrender::KeyByName(argv[++i]);
            if (!code) return Usage();
            swfrender::Event& down = command(Kind::KeyDown);
            down.key = code;
            down.character = character;
            swfrender::Event up = down;
            up.kind = Kind::KeyUp;
            commands.push_back(up);
        } else if (a == "--click" && more) {
            int x = 0, y = 0;
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2) return Usage();
            swfrender::Event& move = command(Kind::Move);
            move.x = x;
            move.y = y;
            swfrender::Event e = move;
            for (const Kind kind : {Kind::Press, Kind::Release}) {
                e.kind = kind;
                commands.push_back(e);
            }
        } else if (a == "--get" && more) {
            gets.push_back(argv[++i]);
        } else if (a == "--trace") {
            trace = true;
        } else if (a == "--wall-clock") {
            wallClock = true;
        } else if (a == "--help" || a == "-h") {
            return Usage(stdout, 0);
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (movie.empty()) {
            movie = a;
        } else {
            return Usage();
        }
    }
    if (movie.empty() || (out.empty() && wav.empty()) ||
        (!commands.empty() && commands.back().tick > swfrender::kMaxTick))
        return Usage();
    if (!eventsFile.empty() && !ReadEvents(eventsFile, events)) return 1;
    // The commands' events go first within a tick.
    events.insert(events.begin(), commands.begin(), commands.end());
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.tick < b.tick; });
    if (!events.empty()) ticks = std::max(ticks, events.back().tick);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepToolkitWarningsOff();
    swfplayer::video::KeepCodecMessagesOff();
    QGuiApplication app(argc, argv);
    EndOnSignals();
    try {
        swfplayer::Player player;
        player.SetStopFlag(&stopping);
        player.openUrl = [](const std::string& url, const std::string& window) {
            std::cerr << "swfrender: the movie opens " << url << " in " << window << "\n";
        };
        if (trace)
            player.trace = [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            };
        bool quit = false;
        player.fscommand = [&quit](const std::string& command, const std::string&) {
            std::string lower = command;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "quit") quit = true;
        };
        if (wallClock) player.SetClock(&swfplayer::Player::SteadyClock);
        player.Load(movie);
        EndIfSignalled();
        const double start = swfplayer::Player::SteadyClock();
        const double period = 1000.0 / std::max(player.FrameRate(), 1.f);  // as the widget plays it
        player.RecordAudio(!wav.empty());
        player.SetViewSize(player.MovieSize());  // events in movie pixels
        swfplayer::FlashControl control(player);
        auto next = events.begin();
        for (long tick = 1; tick <= ticks && !quit; ++tick) {
            if (wallClock) WaitRunningTimers(player, start + static_cast<double>(tick - 1) * period);
            for (; next != events.end() && next->tick == tick; ++next) Deliver(*next, player, control);
            player.Step();
            EndIfSignalled();
        }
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
        // WriteWav's temporary name, and the picture's alike.
        partials[0] = out.empty() ? "" : out + ".part";
        partials[1] = wav.empty() ? "" : wav + ".part";
        writingOutputs = true;
        EndIfSignalled();
        for (const std::string& line : player.Log()) std::cerr << "swfrender: " << line << "\n";
        if (!out.empty() && !WritePng(image, out, partials[0])) {
            std::cerr << "swfrender: cannot write " << out << "\n";
            return 1;
        }
        if (!wav.empty()) swfplayer::WriteWav(wav, player.RecordedAudio(), swfplayer::Mixer::kRate, 2);
        writingOutputs = false;
        std::printf("{\"frame\": %d, \"width\": %d, \"height\": %d%s}\n", player.FrameNumber(), size.width(),
                    size.height(), gets.empty() ? "" : (", \"vars\": {" + vars + "}").c_str());
    } catch (const std::exception& e) {
        std::cerr << "swfrender: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
