/*
 * Compiles each row's script to a movie, plays it in our player and in Ruffle, and judges both
 * against the expected lines. RunRows drives it: our side runs row by row, while the Ruffle side
 * is gathered and played in one launch at the end, after cached results are taken out. An Outcome
 * per row collects everything until the verdict, and Report turns it into text for the rows that
 * fail. Environment variables can instead make it only write the movies, in which case nothing is
 * played or judged.
 */
#include "tests/conformance/tests/ScriptTable.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/conformance/tests/Rig.h"
#include "tools/asc/Compiler.h"

namespace scripttable {

namespace {

namespace fs = std::filesystem;

// The runner's own last line; rows never trace it.
const char* const kEndLine = "#scripttable: end of frame 1#";

// Everything known about one row, filled in steps by RunRows, RunOurs and RunRuffle. ruffleRun
// stays false for a noted row or one that doesn't compile, and the verdict then leaves Ruffle out.
struct Outcome {
    const Row* row = nullptr;
    bool compiled = false;
    std::string compileError;
    std::vector<std::uint8_t> movie;
    std::vector<std::string> ours;
    std::vector<std::string> ourLog;
    bool ourEnd = false;  // our player traced the end line
    bool ruffleRun = false;
    bool ruffleOk = false;
    std::vector<std::string> ruffle;
    std::string ruffleError;
};

// Prints the lines as one bracketed list. Quotes, backslashes and line breaks are escaped, so one
// traced line holding a break reads "a\nb" and can't be taken for two lines, "a", "b".
std::string Lines(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ", ";
        std::string quoted = "\"";
        for (char c : lines[i]) {
            if (c == '"' || c == '\\') quoted += '\\';
            if (c == '\n') {
                quoted += "\\n";
                continue;
            }
            if (c == '\r') {
                quoted += "\\r";
                continue;
            }
            quoted += c;
        }
        out += quoted + "\"";
    }
    return out + "]";
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFiles(const fs::path& dir, const std::vector<File>& files) {
    for (const File& f : files) WriteFile(dir / f.name, f.bytes);
}

void RunOurs(Outcome& o, const OurRunner& runner, const Row& row) {
    OurRun run;
    if (row.files.empty()) {
        run = runner(o.movie, {});
    } else {
        // The folder goes when this block ends, so the runner has to finish with the movie and its
        // files inside it.
        rig::TempDir dir;
        WriteFiles(dir.Path(), row.files);
        WriteFile(dir / "movie.swf", o.movie);
        run = runner(o.movie, dir / "movie.swf");
    }
    o.ourEnd = run.finished;
    o.ours = std::move(run.lines);
    o.ourLog = std::move(run.log);
}

// Ruffle's lines for rows can come from one run of every table's rows in one launch
// (table-cache beside swftrace.mjs): with SCRIPTTABLE_COLLECT=DIR a table only writes its
// rows' movies there; with SCRIPTTABLE_RUFFLE_CACHE=DIR it reads what Ruffle traced for them
// and plays live only the rows not found. Movies are grouped by the time zone (TZ) the
// table plays them in, as Ruffle's dates follow it. With SCRIPTTABLE_MOVIES=DIR a table
// only writes every row's movie there, noted rows too, for the sanitized player to play.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Names a movie by its bytes: rows that compile to the same movie share one file and one cached
// result, and a changed script gets a new key, so an old result is not found for it.
std::string MovieKey(const std::vector<std::uint8_t>& movie) {
    return QCryptographicHash::hash(QByteArrayView(movie.data(), static_cast<qsizetype>(movie.size())),
                                    QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
}

// Collect and TakeCached must both name the folder here, or cached results would not be found.
// TZ=Europe/Berlin gives zone-Europe_Berlin; with TZ unset it is local.
fs::path ZoneGroup(const fs::path& dir) {
    const char* zone = std::getenv("TZ");
    std::string name = zone ? std::string("zone-") + zone : "local";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    return dir / name;
}

void Collect(const fs::path& dir, const std::vector<Outcome*>& outcomes) {
    const fs::path group = ZoneGroup(dir);
    fs::create_directories(group);
    std::ofstream(dir / "end-line") << kEndLine;
    // The folder name has lost characters such as the slash, so the zone is also stored as it was.
    if (const char* zone = std::getenv("TZ")) std::ofstream(group / "zone") << zone;
    for (const Outcome* o : outcomes) {
        WriteFile(group / (MovieKey(o->movie) + ".swf"), o->movie);
        WriteFiles(group, o->row->files);
    }
}

// A field missing from the result reads as false or empty, so a result without "ok" counts as
// failed. The error set before the run is overwritten.
void TakeResult(Outcome& o, const QJsonObject& result) {
    o.ruffleRun = true;
    o.ruffleOk = result["ok"].toBool();
    o.ruffleError = result["error"].toString().toStdString();
    o.ruffle.clear();
    for (const auto& v : result["trace"].toArray()) o.ruffle.push_back(v.toString().toStdString());
}

// Takes the cached results it has; the outcomes left are to be played live.
void TakeCached(const fs::path& dir, std::vector<Outcome*>& outcomes) {
    std::map<std::string, QJsonObject> cached;
    std::ifstream lines(ZoneGroup(dir) / "ruffle.jsonl");
    for (std::string line; std::getline(lines, line);) {
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        // The file name without its extension is the MovieKey that Collect gave the movie. If a
        // movie appears twice, the later line wins.
        cached[fs::path(result["movie"].toString().toStdString()).stem().string()] = result;
    }
    // Without a cache file the map is empty, nothing is erased and all outcomes play live.
    std::erase_if(outcomes, [&](Outcome* o) {
        const auto it = cached.find(MovieKey(o->movie));
        if (it == cached.end()) return false;
        TakeResult(*o, it->second);
        return true;
    });
}

// Takes the list by value, because TakeCached erases from it; the outcomes themselves are written
// through the pointers.
void RunRuffle(std::vector<Outcome*> outcomes) {
    if (const std::string cache = Env("SCRIPTTABLE_RUFFLE_CACHE"); !cache.empty())
        TakeCached(cache, outcomes);
    if (outcomes.empty()) return;
    rig::TempDir dir;
    std::string files;
    std::map<std::string, Outcome*> byFile;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const fs::path path = dir / ("row" + std::to_string(i) + ".swf");
        WriteFile(path, outcomes[i]->movie);
        WriteFiles(dir.Path(), outcomes[i]->row->files);
        files += " " + rig::Quote(path.string());
        // Results are matched by this exact path string, so their order in the output doesn't
        // matter.
        byFile[path.string()] = outcomes[i];
        outcomes[i]->ruffleRun = true;
        // Stands as the row's error if the tool ends without a line for this movie.
        outcomes[i]->ruffleError = "Ruffle gave no result";
    }
    const rig::Run run = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swftrace.mjs") +
                                    " --allow-warnings --ms 60000 --until " + rig::Quote(kEndLine) + files);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // Shell mixes stderr into the output, so only lines that start like a JSON object are
        // parsed.
        if (line.empty() || line[0] != '{') continue;
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const auto it = byFile.find(result["movie"].toString().toStdString());
        if (it == byFile.end()) continue;
        TakeResult(*it->second, result);
    }
    // A failing exit code alone doesn't discard results: rows that got a line keep it. Only when
    // no result came at all does the tool's whole output become each row's error.
    if (run.status != 0 && run.output.find("{\"movie\"") == std::string::npos)
        for (Outcome* o : outcomes) o->ruffleError = "swftrace failed: " + run.output;
}

std::string Report(const Row& row, const Outcome& o) {
    std::ostringstream out;
    out << "row \"" << row.name << "\" (SWF " << row.version << ")\n  source:\n";
    std::istringstream source(row.source);
    for (std::string line; std::getline(source, line);) out << "    " << line << "\n";
    out << "  expected: " << Lines(row.expected) << "\n";
    if (!o.compiled) {
        out << "  does not compile: " << o.compileError << "\n";
        return out.str();
    }
    out << "  ours:     " << Lines(o.ours) << (o.ourEnd ? "" : " (the frame did not finish)") << "\n";
    if (!o.ourLog.empty()) out << "  our log:  " << Lines(o.ourLog) << "\n";
    // A row that doesn't compile has already returned above, so a run that is missing here is due
    // to the note.
    if (!o.ruffleRun)
        out << "  Ruffle:   not run (" << row.note << ")\n";
    else if (!o.ruffleOk)
        out << "  Ruffle:   " << o.ruffleError << "\n";
    else
        out << "  Ruffle:   " << Lines(o.ruffle) << "\n";
    return out.str();
}

}  // namespace

const char* EndLine() {
    return kEndLine;
}

std::vector<std::uint8_t> RowMovie(const Row& row) {
    return asc::OneFrameMovie(RowBlocks(row), row.version);
}

// The script is compiled before the version is raised for the end block, so the row's own code
// keeps its version.
std::vector<std::vector<std::uint8_t>> RowBlocks(const Row& row) {
    asc::Options options;
    options.version = row.version;
    options.defineFunction2 = !row.defineFunction1;
    const auto script = asc::CompileActions(row.source, options);
    // The runner's block: trace is a Flash 4 action, which every player runs.
    options.version = std::max(row.version, 4);
    const auto end = asc::CompileActions(std::string("stop(); trace(\"") + kEndLine + "\");", options);
    return {script, end};
}

std::vector<RowResult> RunRows(const std::vector<Row>& rows, const OurRunner& ours, const MovieMaker& make) {
    const std::string collect = Env("SCRIPTTABLE_COLLECT");
    const std::string movies = Env("SCRIPTTABLE_MOVIES");
    const bool onlyWrite = !collect.empty() || !movies.empty();
    if (!onlyWrite && !rig::Ready()) return {};
    // Sized once and not grown after, since ruffleOutcomes keeps pointers into it.
    std::vector<Outcome> outcomes(rows.size());
    std::vector<Outcome*> ruffleOutcomes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Outcome& o = outcomes[i];
        o.row = &rows[i];
        try {
            // The table's maker wins over the row's own movie function, and that over the compiled
            // source.
            o.movie = make ? make(rows[i]) : rows[i].movie ? rows[i].movie() : RowMovie(rows[i]);
            o.compiled = true;
        } catch (const asc::CompileError& e) {
            o.compileError = e.what();
            // The row never reaches the Ruffle list; its compile error fails it below.
            continue;
        }
        if (!onlyWrite) RunOurs(o, ours, rows[i]);
        if (!movies.empty()) {
            fs::create_directories(movies);
            WriteFile(fs::path(movies) / (MovieKey(o.movie) + ".swf"), o.movie);
        }
        if (rows[i].note.empty()) ruffleOutcomes.push_back(&o);
    }
    if (onlyWrite) {
        if (!collect.empty()) Collect(collect, ruffleOutcomes);
        std::vector<RowResult> collected(rows.size());
        // Nothing was played, so there is nothing to fail.
        for (RowResult& r : collected) r.passed = true;
        return collected;
    }
    RunRuffle(ruffleOutcomes);
    std::vector<RowResult> results(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Outcome& o = outcomes[i];
        // The lines must match in number and order, and the end line must have come: a movie that
        // traced the right lines but didn't finish still fails.
        const bool oursRight = o.compiled && o.ourEnd && o.ours == row.expected;
        const bool ruffleRight = !o.ruffleRun || (o.ruffleOk && o.ruffle == row.expected);
        RowResult& r = results[i];
        r.passed = oursRight && ruffleRight;
        r.ruffleRun = o.ruffleRun;
        if (r.passed) continue;
        // The order matters: the last text is reached only when our side is right, which leaves
        // Ruffle as the one that differs.
        const char* what = !o.compiled ? "does not compile"
                           : !oursRight && !ruffleRight
                               ? "our player and Ruffle differ from the expected lines"
                           : !oursRight ? "our player differs from the expected lines"
                                        : "Ruffle differs from the expected lines";
        r.report = std::string(what) + ": " + Report(row, o);
    }
    return results;
}

void RunTable(const std::vector<Row>& rows, const OurRunner& ours, const MovieMaker& make) {
    // When the rig is missing the results are empty, and Ready has already added the failure.
    for (const RowResult& r : RunRows(rows, ours, make))
        if (!r.passed) ADD_FAILURE() << r.report;
}

}  // namespace scripttable
