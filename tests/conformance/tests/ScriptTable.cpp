#include "tests/conformance/tests/ScriptTable.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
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

struct Outcome {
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

void RunOurs(Outcome& o, const OurRunner& runner) {
    OurRun run = runner(o.movie);
    o.ourEnd = run.finished;
    o.ours = std::move(run.lines);
    o.ourLog = std::move(run.log);
}

void RunRuffle(const std::vector<const Row*>& rows, std::vector<Outcome*>& outcomes) {
    if (rows.empty()) return;
    rig::TempDir dir;
    std::string files;
    std::map<std::string, Outcome*> byFile;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const fs::path path = dir / ("row" + std::to_string(i) + ".swf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(outcomes[i]->movie.data()),
                   static_cast<std::streamsize>(outcomes[i]->movie.size()));
        files += " " + rig::Quote(path.string());
        byFile[path.string()] = outcomes[i];
        outcomes[i]->ruffleRun = true;
        outcomes[i]->ruffleError = "Ruffle gave no result";
    }
    const rig::Run run = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swftrace.mjs") +
                                    " --allow-warnings --ms 60000 --until " + rig::Quote(kEndLine) + files);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '{') continue;
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const auto it = byFile.find(result["movie"].toString().toStdString());
        if (it == byFile.end()) continue;
        Outcome& o = *it->second;
        o.ruffleOk = result["ok"].toBool();
        o.ruffleError = result["error"].toString().toStdString();
        for (const auto& v : result["trace"].toArray()) o.ruffle.push_back(v.toString().toStdString());
    }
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
    if (!rig::Ready()) return {};
    std::vector<Outcome> outcomes(rows.size());
    std::vector<const Row*> ruffleRows;
    std::vector<Outcome*> ruffleOutcomes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Outcome& o = outcomes[i];
        try {
            o.movie = make ? make(rows[i]) : RowMovie(rows[i]);
            o.compiled = true;
        } catch (const asc::CompileError& e) {
            o.compileError = e.what();
            continue;
        }
        RunOurs(o, ours);
        if (rows[i].note.empty()) {
            ruffleRows.push_back(&rows[i]);
            ruffleOutcomes.push_back(&o);
        }
    }
    RunRuffle(ruffleRows, ruffleOutcomes);
    std::vector<RowResult> results(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Outcome& o = outcomes[i];
        const bool oursRight = o.compiled && o.ourEnd && o.ours == row.expected;
        const bool ruffleRight = !o.ruffleRun || (o.ruffleOk && o.ruffle == row.expected);
        RowResult& r = results[i];
        r.passed = oursRight && ruffleRight;
        r.ruffleRun = o.ruffleRun;
        if (r.passed) continue;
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
    for (const RowResult& r : RunRows(rows, ours, make))
        if (!r.passed) ADD_FAILURE() << r.report;
}

}  // namespace scripttable
