/*
 * Plays a movie in a player, measures what the run costs and leaves behind, and tests the result
 * against a row's bounds. Check gets the setup and movie from the row, has Play fill a Run, and
 * compares it through gtest expectations. Play prepares folders and FIFOs, steps the movie tick by
 * tick, and counts the stored data once the player is destroyed. Its measures and settings
 * (processor time, resident peak, address-space limit, XDG_DATA_HOME) belong to the whole process,
 * so runs must not overlap in one process.
 */
#include "platform/swfplayer/tests/HostileMovie.h"

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iostream>
#include <thread>

#include "tests/fifo/NamedPipe.h"
#include "tools/asc/Compiler.h"

namespace hostile {

namespace {

// Takes a clock id, so one thread can read another's processor time. 2 s and 500000000 ns give
// 2.5; a failed read leaves t at zero and gives 0.
double ThreadSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Sums the processor time of all the process's threads, which is why Play subtracts what the plain
// loop spent.
double ProcessorSeconds() {
    return ThreadSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// A line of /proc/self/status in bytes ("VmRSS:  1234 kB"); 0 when absent.
std::size_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon keeps a key from matching a longer one that starts with it. stoull skips the
    // blanks and stops at " kB", so 1234 becomes 1263616 bytes.
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1)) * 1024;
    return 0;
}

// Starts the peak resident size afresh from the current one (Linux 4.0 on).
void ResetResidentPeak() {
    // The temporary stream closes at the end of the statement, so the reset is written before the
    // caller reads its baseline.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Lets the process map only bytes more than it has mapped now, for its lifetime.
class AddressSpaceCap {
  public:
    explicit AddressSpaceCap(std::size_t bytes) {
        // With 0 asked for, or the limit unreadable, set_ stays false and the destructor changes
        // nothing.
        if (bytes == 0 || ::getrlimit(RLIMIT_AS, &saved_) != 0) return;
        rlimit cap = saved_;
        // The limit covers the whole address space, so what is mapped already is added: 300 MB
        // mapped and 64 MB allowed cap it at 364 MB. The hard limit stays as it was, which lets
        // the destructor raise the soft one again without privileges.
        cap.rlim_cur = StatusBytes("VmSize") + bytes;
        set_ = ::setrlimit(RLIMIT_AS, &cap) == 0;
    }
    ~AddressSpaceCap() {
        if (set_) ::setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

  private:
    rlimit saved_{};
    bool set_ = false;
};

}  // namespace

swfplayer::Player::Limits NarrowLimits() {
    swfplayer::Player::Limits limits;
    limits.scripts.memory = 32 * kMB;
    limits.memory = 64 * kMB;
    return limits;
}

namespace {

// The median of the measured ticks (they are reordered).
double Median(std::vector<double>& ticks) {
    if (ticks.empty()) return 0;
    // Puts just the middle element in its place, without a full sort. An even count gives the
    // upper middle: of 4 ticks, the third smallest.
    std::nth_element(ticks.begin(), ticks.begin() + ticks.size() / 2, ticks.end());
    return ticks[ticks.size() / 2];
}

// The loop has no exit, so a Step running it returns only when the player cuts the script off.
std::vector<std::uint8_t> PlainLoop() {
    return ScriptMovie("var n = 0; this.onEnterFrame = function () { for (;;) ++n; };");
}

}  // namespace

Run Play(const std::vector<std::uint8_t>& movie, const Setup& setup, bool besideThePlainLoop) {
    std::filesystem::path folder;
    std::vector<std::unique_ptr<testfifo::NamedPipe>> fifos;
    if (!setup.files.empty() || !setup.fifos.empty()) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? test->name() : "run";
        // A parameterized test's name holds a '/', which would make a nested folder whose parent
        // the final remove_all leaves behind.
        std::replace(name.begin(), name.end(), '/', '-');
        folder =
            std::filesystem::temp_directory_path() / ("hostile-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : setup.files)
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(folder / "main.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
        for (const std::string& name : setup.fifos) {
            fifos.push_back(std::make_unique<testfifo::NamedPipe>(folder / name));
            EXPECT_TRUE(fifos.back()->Made()) << name;
        }
    }
    // Shared objects go to a data folder of the run's own.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("hostile-data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // A null value records that the variable was unset, so the end can tell that from one set to
    // empty.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.string().c_str());
    Run run;
    std::atomic<bool> stop{false};  // outlives the player, which may look at it to the end
    {
        swfplayer::Player player;
        player.SetLimits(setup.limits);
        // HOSTILE_TRACE=1 shows what the rows' movies trace.
        int tick = 0;
        // tick is captured by reference, so a line bears the number of the tick being played when
        // it arrives. Lines past the cap are dropped, since keeping them would count in the
        // resident growth.
        player.trace = [&run, &tick](const std::string& line) {
            if (std::getenv("HOSTILE_TRACE")) std::cerr << "trace: " << line << "\n";
            if (run.traced.size() < Run::kMaxTraced) run.traced.push_back(std::to_string(tick) + ": " + line);
        };
        QImage picture(setup.picture, QImage::Format_ARGB32_Premultiplied);
        ResetResidentPeak();
        const std::size_t before = StatusBytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ProcessorSeconds();
        std::atomic<bool> finished{false};
        double stoppedAt = -1;  // the process's processor seconds when the stop flag was set
        std::vector<double> ticks;
        std::thread stopper;
        // The plain loop, a tick after each of the movie's, so that both meet the same load.
        std::unique_ptr<swfplayer::Player> plain;
        QImage plainPicture;
        std::vector<double> plainTicks;
        double plainSeconds = 0;
        if (besideThePlainLoop) {
            plain = std::make_unique<swfplayer::Player>();
            plain->SetLimits(setup.limits);
            plain->LoadBytes(PlainLoop());
            plainPicture = QImage(setup.picture, QImage::Format_ARGB32_Premultiplied);
        }
        std::function<void()> play = [&] {
            // Lives as long as one call of play, so loading and ticks run under the cap and the
            // measuring afterwards does not.
            const AddressSpaceCap cap(setup.addressSpace);
            if (folder.empty())
                player.LoadBytes(movie);
            else
                player.Load((folder / "main.swf").string());
            if (setup.stopAfter > 0) {
                player.SetStopFlag(&stop);
                clockid_t playing{};
                // Taken inside play, so that it is the clock of the thread that really runs the
                // player, even if a FIFO guard calls play on another one.
                pthread_getcpuclockid(pthread_self(), &playing);
                stopper = std::thread([&, playing] {
                    const double from = ThreadSeconds(playing);
                    while (!finished && ThreadSeconds(playing) - from < setup.stopAfter)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (finished) return;
                    // Read before the flag is set, so the whole reaction to it is counted. Play
                    // reads stoppedAt only after the join, so it needs no atomic.
                    stoppedAt = ProcessorSeconds();
                    stop = true;
                });
            }
            for (tick = 0; tick < setup.ticks; ++tick) {
                // Given before the frame number and clock are read, so input counts neither in the
                // tick's time nor as a frame entered.
                if (setup.input) setup.input(player, tick);
                const int frame = player.FrameNumber();
                const double tickStart = ProcessorSeconds();
                player.Step();
                if (tick >= setup.measuredFrom) ticks.push_back(ProcessorSeconds() - tickStart);
                if (player.FrameNumber() != frame) ++run.framesEntered;
                if (setup.render) player.Render(picture);
                if (plain) {
                    const double plainStart = ProcessorSeconds();
                    plain->Step();
                    const double stepped = ProcessorSeconds();
                    if (setup.render) plain->Render(plainPicture);
                    // Covers stepping and drawing, while plainTicks takes the Step alone: a start
                    // at 5.00, stepped at 5.02 and drawn at 5.03 adds 0.03 here and 0.02 there.
                    plainSeconds += ProcessorSeconds() - plainStart;
                    if (tick >= setup.measuredFrom) plainTicks.push_back(stepped - plainStart);
                }
            }
        };
        // Each FIFO guards the run: one waited on is given a writer after the bound.
        for (const auto& fifo : fifos)
            play = [&fifo = *fifo, &run, play] {
                // play is captured by copy, so each guard wraps the one before: with two FIFOs the
                // second calls the first, which plays the movie. Captured by reference, it would
                // call itself without end.
                if (!fifo.ReturnsWithoutAWriter(play, std::chrono::seconds(20))) run.waitedForAWriter = true;
            };
        play();
        // Lets the stopper leave its loop; otherwise the join below could wait for processor time
        // the playing thread no longer spends.
        finished = true;
        if (!ticks.empty()) run.longestTick = *std::max_element(ticks.begin(), ticks.end());
        run.typicalTick = Median(ticks);
        run.plainLoopTick = Median(plainTicks);
        const auto end = std::chrono::steady_clock::now();
        run.seconds = std::chrono::duration<double>(end - start).count();
        run.processorSeconds = ProcessorSeconds() - processorStart - plainSeconds;
        if (stopper.joinable()) {
            stopper.join();
            if (stoppedAt >= 0) run.processorSecondsStopping = ProcessorSeconds() - stoppedAt;
        }
        const std::size_t peak = StatusBytes("VmHWM");
        // The sizes are unsigned, so a peak below the baseline must give 0 rather than wrap to a
        // huge number.
        run.residentGrowth = peak > before ? peak - before : 0;
        run.halted = player.Halted();
        run.droppedTicks = player.DroppedTicks();
        run.log = player.Log();
        if (const swfplayer::MemoryBudget* budget = player.Budget()) run.budgetPeak = budget->Peak();
        if (setup.render) run.picture = picture;
    }  // the player writes its shared objects as it goes
    // When no data folder was made, the iterator reports it here instead of throwing, and the
    // counts stay 0.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(data, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        constexpr std::size_t kBlock = 4096;
        if (it->is_regular_file() && it->path().filename() != ".lock") {
            ++run.storedFiles;
            run.storedBytes += it->file_size();
            // Rounds up to whole blocks: 1 byte costs 4096, 4097 bytes cost 8192, an empty file
            // nothing.
            run.diskBytes += (it->file_size() + kBlock - 1) / kBlock * kBlock;
        }
        // The folders inside the site's ("localhost"), not the site's own.
        const auto& path = it->path();
        if (it->is_directory() && path.filename() != "localhost" &&
            std::find(path.begin(), path.end(), "localhost") != path.end()) {
            ++run.storedFolders;
            run.diskBytes += kBlock;
        }
    }
    std::filesystem::remove_all(data, ec);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    if (!folder.empty()) std::filesystem::remove_all(folder);
    return run;
}

std::vector<std::uint8_t> ScriptMovie(const std::string& source, int version) {
    asc::Options options;
    options.version = version;
    return asc::OneFrameMovie({asc::CompileActions(source, options)}, version);
}

void Check(const Row& row) {
    const Setup setup = row.setup();
    const Run run = Play(row.movie(), setup, row.tickRatio > 0);
    std::string log;
    // Lines are cut to 200 characters before the search, so the text a row asks for must stand
    // within that part of a line.
    for (const std::string& line : run.log) log += line.substr(0, 200) + "\n";
    if (!row.line.empty()) {
        EXPECT_NE(log.find(row.line), std::string::npos) << "no line with \"" << row.line << "\" in:\n"
                                                         << log;
    }
    EXPECT_EQ(run.halted, row.halted) << log;
    EXPECT_FALSE(run.waitedForAWriter) << "the player waited on a FIFO";
    EXPECT_LE(run.budgetPeak, setup.limits.memory);
    EXPECT_LE(run.residentGrowth, row.memory) << "resident memory grew " << run.residentGrowth / kMB << " MB";
    EXPECT_LE(run.processorSeconds, row.seconds);
    EXPECT_LE(run.seconds, 10 * row.seconds) << "the run hung";
    // Flash Player's allowance for a site's local data, all its movies' shared objects together,
    // counted as the disk spends it; and a bounded number of objects.
    EXPECT_LE(run.diskBytes, 100u * 1024)
        << run.storedFiles << " files and " << run.storedFolders << " folders stored";
    EXPECT_LE(run.storedFiles, 256u);
    if (row.check) row.check(run);
    if (row.tickRatio > 0) {
        // With a ratio of 2 and a plain loop's tick of 0.05 s, the chosen tick may take 0.1 s.
        const double tick = row.boundLongestTick ? run.longestTick : run.typicalTick;
        EXPECT_LE(tick, row.tickRatio * run.plainLoopTick)
            << "a tick took " << tick << " s, a plain loop's " << run.plainLoopTick << " s";
        std::cout << "[ measures ] " << row.name << ": " << (row.boundLongestTick ? "the longest" : "a")
                  << " tick " << tick / run.plainLoopTick << " times the plain loop's (" << run.plainLoopTick
                  << " s)\n";
    }
    // Printed whether or not the bounds held; the MB figures are whole-number divisions, so 1.9 MB
    // shows as 1.
    std::cout << "[ measures ] " << row.name << ": " << run.residentGrowth / kMB
              << " MB resident, budget peak " << run.budgetPeak / kMB << " MB, " << run.seconds << " s ("
              << run.processorSeconds << " s of processor), " << run.droppedTicks << " of " << setup.ticks
              << " ticks dropped\n";
}

}  // namespace hostile
