#pragma once
// Tables of scripts and the lines they trace, run in our player and in Ruffle (the witness).
// A row is a short ActionScript script (raw actions inside asm { ... }, see
// tools/asc/Compiler.h) for one SWF version and the lines Flash Player 8 traces for it:
//
//     const std::vector<scripttable::Row> rows = {
//         {"add2 joins a string", 6, "trace(1 + \"a\");", {"1a"}},
//         {"one opcode", 5, "asm { push 1, \"a\"; add2; trace }", {"1a"}},
//         {"undefined in SWF 6", 6, "trace(undefined + 1);", {"1"}, "Ruffle differs: prints NaN"},
//     };
//     scripttable::RunTable(rows);
//
// Each row becomes a movie of one frame whose script runs in frame 1 (and then a DoAction
// of the runner's own that stops the movie and traces an end line). The row fails when our
// player's lines differ from the expected ones, and (unless the row has a note, which skips
// the Ruffle run) when Ruffle's lines differ from them too: the tables check our
// expectations against the witness. All rows of a table play in one Chromium launch.
// Only what the first frame traces is compared; rows end before the movie's second tick.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace scripttable {

// A file a row's movie loads by its name: it lies beside the movie in our player's folder
// and on Ruffle's server. Names are shared by all tables: the same name, the same bytes.
struct File {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct Row {
    std::string name;
    int version;                        // SWF version of the movie
    std::string source;                 // ActionScript 1 or 2
    std::vector<std::string> expected;  // the lines Flash Player 8 traces, in order
    std::string note = {};              // "Ruffle differs: ...": not run in Ruffle
    bool defineFunction1 = false;       // DefineFunction where SWF 7+ would use DefineFunction2
    // Makes the row's movie in place of the source's one frame; the movie traces EndLine()
    // when it is done.
    std::function<std::vector<std::uint8_t>()> movie = {};
    std::vector<File> files = {};
};

// What our side of a row gives: the lines the movie traced before the runner's end line,
// whether that line came (the frame finished), and what was logged.
struct OurRun {
    std::vector<std::string> lines;
    std::vector<std::string> log;
    bool finished = false;
};
// Plays a row's movie on our side; the runner's end line is EndLine(). For a row with files
// the movie is also written beside them as file, from where it plays (empty for others).
using OurRunner =
    std::function<OurRun(const std::vector<std::uint8_t>& movie, const std::filesystem::path& file)>;
const char* EndLine();
// Our player, as the desktop hosts run it (the default runner), over ticks ticks at most.
OurRun RunInPlayer(const std::vector<std::uint8_t>& movie, const std::filesystem::path& file = {});
OurRun RunInPlayerFor(const std::vector<std::uint8_t>& movie, const std::filesystem::path& file, int ticks);

// The movie a row plays, the same for both players: RowMovie, or one of a table's own
// (a stage of clips the row's script finds, built around RowBlocks).
using MovieMaker = std::function<std::vector<std::uint8_t>(const Row& row)>;

// Adds one test failure per row that fails, with the row's source, the expected lines, our
// side's (and what it logged) and Ruffle's.
void RunTable(const std::vector<Row>& rows, const OurRunner& ours = RunInPlayer, const MovieMaker& make = {});

// What RunTable judges, one result per row in order: whether the row passed, and when not,
// why and the report RunTable fails with. Empty (and a test failure) when the rig is missing.
struct RowResult {
    bool passed = false;
    bool ruffleRun = false;  // false for a row with a note or one that does not compile
    std::string report;
};
std::vector<RowResult> RunRows(const std::vector<Row>& rows, const OurRunner& ours = RunInPlayer,
                               const MovieMaker& make = {});

// The movie a row plays (exposed for tests of the runner). Throws asc::CompileError.
std::vector<std::uint8_t> RowMovie(const Row& row);
// Its frame's DoAction bodies: the row's script, then the runner's end block.
std::vector<std::vector<std::uint8_t>> RowBlocks(const Row& row);

}  // namespace scripttable
