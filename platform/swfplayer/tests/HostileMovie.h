#pragma once
// Small hostile movies played for a number of ticks under narrowed limits, and what a run
// shows: whether the movie was stopped for good, its log, the most its memory budget held,
// how far the process's resident memory grew, the time it took, what it left on disk (its
// data folder is one of its own, checked against the site's allowance) and its last
// picture. A row of the table names a movie and the bounds its run must keep; every row is a
// test of its own (one process, so the resident peak is the row's alone):
//
//     INSTANTIATE_TEST_SUITE_P(Some, HostileMovies, ::testing::ValuesIn(rows), hostile::RowName);

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/swfplayer/Player.h"

namespace hostile {

// Scripts 32 MB, what the movie makes beside them 64 MB, so that a row reaches them in a
// few ticks and a run stays small on a shared machine.
swfplayer::Player::Limits NarrowLimits();

struct Setup {
    int ticks = 60;
    swfplayer::Player::Limits limits = NarrowLimits();
    // Files beside the movie (name, bytes): with any, the movie is written beside them in a
    // folder of its own and played from there; without, it plays from its bytes.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    // FIFOs beside the movie, by name (the movie then plays from a folder of its own too).
    // Nothing writes to them: a player that waits for a writer is given one after a
    // generous bound, and the run says so.
    std::vector<std::string> fifos;
    bool render = true;  // each tick drawn into a picture (200 x 200 unless told), as a host draws it
    QSize picture{200, 200};
    // When set, the process may map this many bytes more while the movie plays: an
    // allocation past them fails (the address-space limit, lifted after the run).
    std::size_t addressSpace = 0;
    // When set, the player's stop flag is set from another thread, as a program told to end
    // sets it (a signal's handler), once the thread playing the movie has spent this many
    // processor seconds after loading it: a point in the work however busy the machine is.
    double stopAfter = 0;
    // The ticks before this one make what the row works on: they are left out of
    // Run::typicalTick.
    int measuredFrom = 0;
    // Input given before each tick's Step (the tick from 0), when set.
    std::function<void(swfplayer::Player&, int tick)> input;
};

struct Run {
    bool halted = false;           // stopped for good (Player::Halted)
    std::vector<std::string> log;  // the player's log
    std::size_t storedBytes = 0;   // of the files left in the player's data folder
    std::size_t storedFiles = 0;
    std::size_t storedFolders = 0;   // in the site's folder (each counts in its allowance)
    std::size_t diskBytes = 0;       // what the disk spends on them (4 KB blocks)
    QImage picture;                  // the last tick's, when drawn
    std::size_t budgetPeak = 0;      // the most the movie's budget held, bytes
    std::size_t residentGrowth = 0;  // the process's peak resident bytes past those at the start
    double seconds = 0;              // loading and every tick, wall time
    double processorSeconds = 0;     // the same in the process's processor time
    bool waitedForAWriter = false;   // the player waited on a FIFO until it was given a writer
    // The process's processor seconds from the stop flag set to the run's end (Setup::stopAfter);
    // -1 when the run ended before.
    double processorSecondsStopping = -1;
    int droppedTicks = 0;   // the ticks the player dropped to make up work past their budget
    int framesEntered = 0;  // the ticks after which the root stood on another frame
    // What the movie and its levels traced, each line after its tick from 0 ("3: _level5"); the
    // first kMaxTraced lines.
    std::vector<std::string> traced;
    static constexpr std::size_t kMaxTraced = 100000;
    // The processor seconds of the measured ticks' Step, the median: the ticks of a work row
    // are alike, and one of them slowed by a loaded machine says nothing of the player.
    double typicalTick = 0;
    double longestTick = 0;  // the processor seconds of the longest measured tick's Step
    // With the plain loop played beside the movie: the median of its measured ticks'
    // processor seconds (their Step), the yardstick of work rows bounded by a ratio
    // (Row::tickRatio) rather than a time: what a tick spending the budget costs on this
    // machine under the load the movie's ticks met.
    double plainLoopTick = 0;
};

// besideThePlainLoop: a plain action loop stopped at the scripts' budget every tick is played
// under the same limits in a player of its own, a tick after each of the movie's (its time
// is left out of the run's processor seconds).
Run Play(const std::vector<std::uint8_t>& movie, const Setup& setup = {}, bool besideThePlainLoop = false);

// A movie of one frame whose frame holds the script (compiled by asc for version).
std::vector<std::uint8_t> ScriptMovie(const std::string& source, int version = 8);

struct Row {
    std::string name;  // letters, digits and '_' (a test's name)
    std::function<std::vector<std::uint8_t>()> movie;
    // A part of a line the log must hold (empty: none is asked for), and whether the movie
    // ends stopped for good.
    std::string line;
    bool halted = false;
    std::size_t memory = 0;  // the most the resident memory may grow, bytes
    // The most processor time the run may take (what the player controls, however busy the
    // machine); ten times as much wall time only guards against a hang.
    double seconds = 0;
    std::function<Setup()> setup = [] { return Setup(); };
    std::function<void(const Run&)> check = {};  // more the run must show, if anything
    // When set, the row's typical tick may take at most this many times the plain loop's
    // under the same setup (processor time).
    double tickRatio = 0;
    // tickRatio bounds the longest measured tick instead: for work that comes in some ticks
    // only.
    bool boundLongestTick = false;
};

// Plays the row's movie and checks the run against it.
void Check(const Row& row);

inline std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
inline void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

constexpr std::size_t kMB = 1u << 20;

// A row's usual bounds: the narrowed limits (32 MB of scripts, 64 MB beside them) and what
// the allocator and the player's caches keep beyond what they count, and its time.
constexpr std::size_t kMargin = 160 * kMB;
constexpr double kSeconds = 30;

}  // namespace hostile

class HostileMovies : public ::testing::TestWithParam<hostile::Row> {};
