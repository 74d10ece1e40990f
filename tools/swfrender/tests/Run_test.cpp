// swfrender run on movies compiled from scripts: an events file driving a button, keys,
// the pointer and the wheel, tick by tick; a bad events file refused before anything runs;
// fscommand("quit") ending the run after its tick; traced lines out while a run goes on; a
// signal ending a run in the midst of its work at once, and a second after it in a step that
// does not look at the stop flag; Qt's warnings kept off stderr; a movie refused at its load
// named with the limit it passed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/swfplayer/movie/MemoryBudget.h"
#include "swf/Button.h"
#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Shape.h"
#include "swf/Tag.h"
#include "tools/asc/Compiler.h"

namespace {

namespace fs = std::filesystem;

swf::FActionList Actions(const std::string& source) {
    swf::FActionList list;
    asc::Compile(source, asc::Options{}, list);
    return list;
}

// The movie of that stage (pixels) at 12 frames a second into the file.
void WriteFile(swf::FMovie& movie, const fs::path& path, int width, int height) {
    swf::FOutputStream out;
    movie.WriteMovie(out, width * 20, height * 20, 12);
    const auto& bytes = out.GetContent();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 200 x 100 pixel movie, one frame for each script; with a 50 x 50 button at (100, 20)
// that traces "press" and "release".
void WriteMovie(const fs::path& path, const std::vector<std::string>& frames, bool button = false) {
    swf::FMovie movie(8);
    if (button) {
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 1000, 1000));
        const int fill = shape->AddSolidFill(swf::FColor(200, 30, 30));
        shape->AddRectangle(0, 0, 1000, 1000, 0, static_cast<std::uint16_t>(fill), 0);
        const std::uint16_t rect = movie.AddDef(std::move(shape))->id;
        auto b = swf::FTagDefineButton2::Create(false);
        b->AddRecord(0xF, rect, 1, swf::FMatrix(), swf::FAlphaTransform());
        b->AddCondAction(Actions("trace('press');"), swf::FButtonCondAction::kPress, 0);
        b->AddCondAction(Actions("trace('release');"), swf::FButtonCondAction::kRelease, 0);
        movie.PlaceObject(movie.AddButton(std::move(b))->id, 1, 2000, 400);
    }
    for (const std::string& script : frames) {
        movie.DoAction(Actions(script));
        movie.ShowFrame();
    }
    WriteFile(movie, path, 200, 100);
}

// A tag written as given.
class RawTag : public swf::FTag {
  public:
    RawTag(int code, std::vector<std::uint8_t> body) : swf::FTag(code), body_(std::move(body)) {}
    void Write(swf::FOutputStream& stream) override {
        stream.WriteTagHeader(code, body_.size(), true);
        for (std::uint8_t b : body_) stream.WriteU8(b);
    }

  private:
    std::vector<std::uint8_t> body_;
};

// A movie of one frame that traces "ready" and shows a static text (DefineText2) of records
// records of 255 glyphs, 50 pixels high, in a DefineFont3 of glyphs glyphs, each a zigzag of
// edges edges, 0.6 em tall, over one another: seconds of drawing.
void WriteStaticTextMovie(const fs::path& path, int glyphs, int edges, int records) {
    swf::FMovie movie(8);
    swf::FTagDefineFont2* font = movie.AddDefineFont2(L"zigzags", false, false, 800, 200, 0);
    for (int g = 0; g < glyphs; ++g) {
        std::vector<std::pair<int, int>> points = {{0, 0}};
        std::vector<std::uint8_t> types = {6};
        for (int e = 0; e < edges; ++e) {
            points.emplace_back(100 * (e + 1), e % 2 ? 0 : -12000);
            types.push_back(e + 1 < edges ? 2 : 3);
        }
        auto shape = std::make_unique<swf::FShape>();
        shape->AddPath(points, types);
        font->AddGlyph(static_cast<std::uint16_t>(0x100 + g), std::move(shape), 0, 0, 1000, -200, 0);
    }
    const std::uint16_t id = movie.NextCharacterId();
    swf::FOutputStream text;
    text.WriteU16(id);
    swf::FRect(0, 0, 2000, 2000).Write(text);
    swf::FMatrix().Write(text);
    text.WriteU8(8);  // glyph index bits
    text.WriteU8(1);  // advance bits
    for (int r = 0; r < records; ++r) {
        text.WriteU8(r == 0 ? 0x8F : 0x80);  // font, colour and place once
        if (r == 0) {
            text.WriteU16(font->id);
            swf::FColor(0, 0, 255).Write(text, true);
            text.WriteS16(0);
            text.WriteS16(1000);
            text.WriteU16(1000);
        }
        text.WriteU8(255);
        for (int g = 0; g < 255; ++g) {
            text.WriteBits(static_cast<std::uint32_t>(g % glyphs), 8);
            text.WriteBits(0, 1);
        }
        text.FlushBits();
    }
    text.WriteU8(0);
    movie.Add(std::make_unique<RawTag>(33, text.GetContent()));
    movie.PlaceObject(id, 1);
    movie.DoAction(Actions("trace('ready');"));
    movie.ShowFrame();
    WriteFile(movie, path, 100, 100);
}

// A compressed movie of sprites DefineSprite tags, each of one frame of commands RemoveObject2
// tags: a small file whose frames the player would hold in commands times as many records.
void WriteSpritesOfCommands(const fs::path& path, int sprites, int commands) {
    QByteArray body;
    auto tag = [&body](int code, const QByteArray& content) {
        const auto length = static_cast<std::uint32_t>(content.size());
        body.append(char((code << 6 | 0x3f) & 0xff)).append(char((code << 6 | 0x3f) >> 8));
        for (int i = 0; i < 4; ++i) body.append(char((length >> (8 * i)) & 0xff));
        body.append(content);
    };
    QByteArray frame;
    for (int c = 0; c < commands; ++c) frame.append("\x02\x07\x01\x00", 4);  // RemoveObject2 of depth 1
    for (int id = 1; id <= sprites; ++id) {
        QByteArray sprite;
        sprite.append(char(id & 0xff)).append(char(id >> 8)).append("\x01\x00", 2);  // one frame
        sprite.append(frame).append("\x40\x00\x00\x00", 4);                       // ShowFrame, End
        tag(39, sprite);
    }
    body.append("\x40\x00\x00\x00", 4);
    // A 100 x 100 stage (a rectangle of 16-bit fields), 12 frames a second (8.8), one frame.
    const QByteArray header("\x80\x00\x00\x3e\x80\x00\x00\x3e\x80\x00\x0c\x01\x00", 13);
    const QByteArray content = header + body;
    // qCompress puts the length before the zlib stream.
    const QByteArray compressed = qCompress(content, 9).mid(4);
    const auto length = static_cast<std::uint32_t>(8 + content.size());
    QByteArray file("CWS\x08", 4);
    for (int i = 0; i < 4; ++i) file.append(char((length >> (8 * i)) & 0xff));
    file.append(compressed);
    std::ofstream(path, std::ios::binary).write(file.constData(), file.size());
}

// The processor time the running process has spent so far, all its threads together.
double ProcessorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 1));  // the name may hold blanks
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stol(field);  // utime, stime
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The seconds each thread of the process has waited for a processor so far (the second field
// of its schedstat), by thread id.
std::map<std::string, double> ProcessorWaits(pid_t pid) {
    std::map<std::string, double> waits;
    std::error_code gone;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
        std::ifstream stat(task.path() / "schedstat");
        double ran = 0, waited = 0;
        if (stat >> ran >> waited) waits[task.path().filename().string()] = waited / 1e9;
    }
    return waits;
}

// The seconds the calling thread has waited for a processor so far.
double OwnProcessorWait() {
    std::ifstream stat("/proc/thread-self/schedstat");
    double ran = 0, waited = 0;
    stat >> ran >> waited;
    return waited / 1e9;
}

// Whether the child has ended (left unreaped).
bool Ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == pid;
}

struct Signalled {
    int status = -1;              // -1: still running a minute after the signal (then killed)
    double processorSeconds = 0;  // from the signal to its end
    double wallSeconds = 0;       // from the signal until its end was seen
    // Of those, the time its threads, and this one watching it, waited for a processor: what a
    // loaded machine adds.
    double waitedSeconds = 0;
};

// Starts swfrender with its stderr into err, waits for its first line on stdout, then until
// it has spent workFirst processor-seconds more (the run is in the midst of what the case is
// about), and sends it SIGTERM.
Signalled SignalOnceReady(const std::vector<std::string>& args, const std::filesystem::path& err,
                          double workFirst = 0) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {SWFRENDER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, SWFRENDER, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(out[1]);
    Signalled result;
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    char c = 0;
    while (c != '\n' && ::read(out[0], &c, 1) == 1) {
    }
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    const double ready = ProcessorSeconds(pid);
    while (ProcessorSeconds(pid) - ready < workFirst && !Ended(pid) &&
           std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double before = ProcessorSeconds(pid);
    const std::map<std::string, double> waitsBefore = ProcessorWaits(pid);
    std::map<std::string, double> waits = waitsBefore;
    const double ownBefore = OwnProcessorWait();
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > signalled + std::chrono::minutes(1)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(out[0]);
            return result;
        }
        for (const auto& [thread, waited] : ProcessorWaits(pid)) waits[thread] = waited;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    result.waitedSeconds = OwnProcessorWait() - ownBefore;
    for (const auto& [thread, waited] : waits) {
        const auto at = waitsBefore.find(thread);
        result.waitedSeconds += waited - (at == waitsBefore.end() ? 0 : at->second);
    }
    ::close(out[0]);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    result.processorSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime) - before;
    return result;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every line of stderr is swfrender's own.
void ExpectOwnLines(const std::string& err) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("swfrender: ", 0), 0u) << line;
}

struct Result {
    int status = -1;
    std::vector<std::string> out;  // stdout's lines
    std::string err;
};

class SwfrenderRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("swfrender_run_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File(const std::string& name, const std::string& text = {}) {
        if (!text.empty()) std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }

    static Result Swfrender(const QStringList& args) {
        QProcess p;
        p.start(SWFRENDER, args);
        Result run;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return run;
        }
        run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) run.out.push_back(line.toStdString());
        run.err = p.readAllStandardError().toStdString();
        return run;
    }

    static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

    fs::path dir_;
};

// A movie of ten frames whose first sets up the listeners; the lines name the frame shown
// when each event came, so they show each event delivered before its tick ran.
TEST_F(SwfrenderRun, EventsDriveTheButtonKeysPointerAndWheel) {
    std::vector<std::string> frames(10, "");
    frames[0] =
        "var k = {}; k.onKeyDown = function () { trace('down ' + Key.getCode() + ' ' + Key.getAscii() + ' at "
        "' + "
        "_root._currentframe); };"
        "k.onKeyUp = function () { trace('up ' + Key.getCode()); }; Key.addListener(k);"
        "var m = {}; m.onMouseMove = function () { trace('move ' + _root._xmouse + ' ' + _root._ymouse); };"
        "m.onMouseWheel = function (d) { trace('wheel ' + d + ' at ' + _root._currentframe); };"
        "Mouse.addListener(m);";
    frames[9] = "stop();";
    WriteMovie(File("input.swf"), frames, true);
    File("events.txt",
         "# the button is at (100, 20), 50 pixels a side\n"
         "2 move 10 10\n"
         "2 press      # not on the button\n"
         "2 release\n"
         "3 click 110 30\n"
         "4 key press a\n"
         "6 key down Enter\n"
         "6 key up enter\n"
         "7 wheel -3\n"
         "7 key down 65 66\n");
    const Result run = Swfrender({Q(File("input.swf")), "-o", Q(File("a.png")), "--trace", "--events",
                                  Q(File("events.txt")), "--click", "120,40", "--press", "space"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> expected = {
        "move 120 40",
        "press",
        "release",
        "move 10 10",  // tick 2, the --click first
        "down 32 32 at 2",
        "up 32",  // tick 3, --press
        "move 110 30",
        "press",
        "release",  // tick 3
        "down 65 97 at 3",
        "up 65",  // tick 4
        "down 13 13 at 5",
        "up 13",  // tick 6
        "wheel -3 at 6",
        "down 65 66 at 6",                                   // tick 7
        "{\"frame\": 6, \"width\": 200, \"height\": 100}"};  // the run lasts 7 ticks
    EXPECT_EQ(run.out, expected);
}

TEST_F(SwfrenderRun, BadEventsFileIsRefusedBeforeTheMovieRuns) {
    WriteMovie(File("m.swf"), {"trace('ran');"});
    File("bad.txt", "2 press\n2 jump\n\n1 release\n");
    Result run =
        Swfrender({Q(File("m.swf")), "-o", Q(File("a.png")), "--trace", "--events", Q(File("bad.txt"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty());
    const std::string file = File("bad.txt").string();
    EXPECT_EQ(run.err, "swfrender: " + file +
                           ":2: no event \"jump\" (move, press, release, click, key, wheel)\n" +
                           "swfrender: " + file + ":4: tick 1 comes before tick 2 of line 1\n");
    EXPECT_FALSE(fs::exists(File("a.png")));

    run = Swfrender({Q(File("m.swf")), "-o", Q(File("a.png")), "--events", Q(File("none.txt"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "swfrender: cannot read the events file " + File("none.txt").string() +
                           ": No such file or directory\n");
    run = Swfrender({Q(File("m.swf")), "-o", Q(File("a.png")), "--events", Q(dir_)});
    EXPECT_EQ(run.err, "swfrender: cannot read the events file " + dir_.string() + ": Is a directory\n");
}

// The quit comes from a frame script or from a handler of an event of the tick; the run
// ends after that tick with the picture and the sound of the ticks run written.
TEST_F(SwfrenderRun, QuitEndsTheRunAfterItsTick) {
    std::vector<std::string> frames;
    for (int i = 1; i <= 10; ++i) frames.push_back("trace('frame " + std::to_string(i) + "');");
    frames[0] +=
        "var k = {}; k.onKeyDown = function () { fscommand('quit'); trace('quit by key'); };"
        "Key.addListener(k);";
    frames[1] += "fscommand('fullscreen', 'true'); fscommand('Quitter');";  // ignored
    WriteMovie(File("byframe.swf"), [&] {
        auto f = frames;
        f[3] += "fscommand('QUIT'); trace('after the quit');";
        return f;
    }());
    WriteMovie(File("bykey.swf"), frames);
    File("key.txt", "3 key press space\n");
    const struct {
        const char* movie;
        QStringList events;
        int ticks;
        std::vector<std::string> lines;
    } cases[] = {
        {"byframe.swf",
         {},
         4,
         {"frame 1", "frame 2", "frame 3", "frame 4", "after the quit",
          "{\"frame\": 3, \"width\": 200, \"height\": 100}"}},
        {"bykey.swf",
         {"--events", Q(File("key.txt"))},
         3,
         {"frame 1", "frame 2", "quit by key", "frame 3", "{\"frame\": 2, \"width\": 200, \"height\": 100}"}},
    };
    for (const auto& c : cases) {
        fs::remove(File("a.png"));
        fs::remove(File("a.wav"));
        const Result run = Swfrender(QStringList{Q(File(c.movie)), "-o", Q(File("a.png")), "--wav",
                                                 Q(File("a.wav")), "--trace", "--ticks", "10"} +
                                     c.events);
        EXPECT_EQ(run.status, 0) << c.movie << ": " << run.err;
        EXPECT_EQ(run.out, c.lines) << c.movie;
        EXPECT_TRUE(fs::exists(File("a.png"))) << c.movie;
        // 44,100 frames a second of 4 bytes at 12 ticks a second, after a 44-byte header.
        EXPECT_NEAR(static_cast<double>(fs::file_size(File("a.wav"))), 44 + c.ticks * 44100 * 4 / 12.0, 8)
            << c.movie;
    }
}

// A movie that traces a line and then works on for hours: the line is out while the run
// still goes on.
TEST_F(SwfrenderRun, TracedLinesAreOutWhileTheRunGoesOn) {
    WriteMovie(File("long.swf"), {"trace('ready');", "for (var i = 0; i < 100000; i++) {} gotoAndPlay(2);"});
    QProcess p;
    p.start(SWFRENDER, {Q(File("long.swf")), "-o", Q(File("a.png")), "--trace", "--ticks", "1000000"});
    ASSERT_TRUE(p.waitForStarted(60000));
    std::string out;
    while (out.find('\n') == std::string::npos && p.waitForReadyRead(120000))
        out += p.readAllStandardOutput().toStdString();
    EXPECT_EQ(out, "ready\n");
    EXPECT_EQ(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
}

// A run signalled in the midst of its work ends within a bound of processor time (the
// tick's script stops; the movie, however many objects it made, is not taken apart), with
// the signal's status and nothing written.
TEST_F(SwfrenderRun, ASignalEndsTheRunInTheMidstOfItsWork) {
    const struct {
        const char* name;
        std::vector<std::string> frames;
    } cases[] = {
        {"a script that works on for hours",
         {"trace('ready');", "for (var i = 0; i < 100000; i++) {} gotoAndPlay(2);"}},
        // 5,000 clip copies a tick, up to the most objects a movie may hold.
        {"a storm of clip copies",
         {"var c = _root.createEmptyMovieClip('c', 1);"
          "c.beginFill(0xFF); c.moveTo(0, 0); c.lineTo(2, 0); c.lineTo(2, 2); c.endFill();"
          "var n = 0;"
          "this.onEnterFrame = function () {"
          "  if (n == 50000) trace('ready');"
          "  for (var i = 0; i < 5000; ++i, ++n) c.duplicateMovieClip('copy' + n, 10 + n);"
          "};"
          "stop();"}},
    };
    for (const auto& c : cases) {
        WriteMovie(File("busy.swf"), c.frames);
        const Signalled run = SignalOnceReady(
            {File("busy.swf").string(), "-o", File("a.png").string(), "--trace", "--ticks", "1000000"},
            File("err.txt"));
        EXPECT_EQ(run.status, 128 + SIGTERM) << c.name;
        EXPECT_LT(run.processorSeconds, 2) << c.name;
        EXPECT_FALSE(fs::exists(File("a.png"))) << c.name;
        EXPECT_FALSE(fs::exists(File("a.png.part"))) << c.name;
        ExpectOwnLines(ReadText(File("err.txt")));
    }
}

// A run signalled amid a step that never looks at the stop flag (a sort whose comparisons walk
// millions of units; the drawing of a static text of two million edges) ends a second after
// the signal: within 1.5 processor-seconds, and within 2 seconds of wall time less what a
// loaded machine kept it waiting for a processor.
TEST_F(SwfrenderRun, ASignalEndsTheRunASecondAfterItInAStepThatDoesNotLookAtTheStopFlag) {
    // 4,095 references to two strings of 8,388,609 units that differ in the last unit.
    WriteMovie(File("sort.swf"), {"var s = 'x'; while (s.length < 8388608) s += s;"
                                  "var a = s + 'a', b = s + 'b'; var arr = [];"
                                  "for (var i = 0; i < 4095; ++i) arr.push(i % 2 ? a : b);"
                                  "trace('ready'); arr.sort();"});
    // Some two million edges: a text the player still draws, drawn large (--size): seconds of
    // drawing, however it is drawn.
    WriteStaticTextMovie(File("text.swf"), 200, 200, 39);
    for (const char* movie : {"sort.swf", "text.swf"}) {
        const Signalled run = SignalOnceReady({File(movie).string(), "-o", File("a.png").string(), "--trace",
                                               "--ticks", "1", "--size", "2000x2000"},
                                              File("err.txt"), 0.5);
        EXPECT_EQ(run.status, 128 + SIGTERM) << movie;
        EXPECT_LT(run.processorSeconds, 1.5) << movie;
        EXPECT_LT(run.wallSeconds - run.waitedSeconds, 2)
            << movie << ": " << run.wallSeconds << " s, " << run.waitedSeconds << " s of them waiting";
        EXPECT_FALSE(fs::exists(File("a.png"))) << movie;
        EXPECT_FALSE(fs::exists(File("a.png.part"))) << movie;
        ExpectOwnLines(ReadText(File("err.txt")));
    }
}

// A picture cut off halfway through its data: Qt's decoder says so, never on stderr.
TEST_F(SwfrenderRun, QtsWarningsStayOffStderr) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG"));
    std::ofstream(File("damaged.jpg"), std::ios::binary).write(jpeg.constData(), jpeg.size() / 2);
    WriteMovie(File("damaged.swf"), {"_root.createEmptyMovieClip('p', 1).loadMovie('damaged.jpg');",
                                     "trace(_root.p._width > 0 ? 'shown' : 'none'); stop();"});
    const Result run = Swfrender({Q(File("damaged.swf")), "-o", Q(File("a.png")), "--trace", "--ticks", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.size(), 2u);
    ExpectOwnLines(run.err);
}

// A Sorenson frame whose picture header holds and whose macroblocks are noise: FFmpeg's
// decoder says so, never on stderr.
TEST_F(SwfrenderRun, FfmpegsMessagesStayOffStderr) {
    swf::FMovie movie(8);
    const std::uint16_t id = movie.NextCharacterId();
    movie.AddTag(std::make_unique<RawTag>(swf::kTagDefineVideoStream,
                                          std::vector<std::uint8_t>{std::uint8_t(id), 0, 1, 0, 64, 1, 240, 0, 0, 2}));
    movie.PlaceObject(id, 1, 0, 0);
    // Start code, version 0, frame 0, 320 x 240, an I frame, quantizer 8; then noise.
    std::vector<std::uint8_t> frame = {std::uint8_t(id), 0, 0, 0, 0x00, 0x00, 0x80, 0x02, 0x84, 0x00};
    for (int i = 0; i < 400; ++i) frame.push_back(static_cast<std::uint8_t>(i * 97 + 13));
    movie.AddTag(std::make_unique<RawTag>(swf::kTagVideoFrame, frame));
    movie.ShowFrame();
    WriteFile(movie, File("video.swf"), 320, 240);
    const Result run = Swfrender({Q(File("video.swf")), "-o", Q(File("a.png")), "--ticks", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectOwnLines(run.err);
}

// A movie whose frames would hold more than the player's memory budget: refused at its load,
// the line naming the file and the limit.
TEST_F(SwfrenderRun, AMovieRefusedAtItsLoadIsNamedWithTheLimitItPassed) {
    WriteSpritesOfCommands(File("commands.swf"), 800, 10000);
    const Result run = Swfrender({Q(File("commands.swf")), "-o", Q(File("a.png"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("swfrender: the movie " + File("commands.swf").string() + " needs more than the " +
                           std::to_string(swfplayer::MemoryBudget::kDefaultBytes >> 20) +
                           " MB of memory a movie may hold"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(File("a.png")));
}

}  // namespace
