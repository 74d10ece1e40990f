/*
 * Plays rows of script and input in our player and in Ruffle and checks both. Prepare turns a row
 * into a movie and parsed events, RunOurs plays it in-process, and RunRuffle sends a whole batch
 * to one node process. Everything learned about a row gathers in its Outcome. RunTable then
 * compares traced lines with the expected ones, while ExpectFramesAgree compares the two pictures.
 * In both players the end key closes the input, and the line it traces shows that the input got
 * through.
 */
#include "tests/conformance/tests/InputTable.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "tests/conformance/tests/InputMovie.h"
#include "tests/conformance/tests/Rig.h"
#include "tools/asc/CompileError.h"
#include "tools/swfrender/Events.h"

namespace inputtable {

namespace {

namespace fs = std::filesystem;
using swfrender::Event;

// One row's input and results. When problem is set neither player has run, and the result fields
// keep their defaults.
struct Outcome {
    std::string problem;  // the row cannot run: why
    std::vector<std::uint8_t> movie;
    std::vector<Event> events;
    std::vector<std::string> ours, ourLog;
    bool ourEnd = false;
    // ruffleRun tells a row that was never sent to Ruffle from one that was sent and failed, which
    // has ruffleOk false.
    bool ruffleRun = false, ruffleOk = false;
    std::vector<std::string> ruffle;
    std::string ruffleError;
    QImage ourFrame, ruffleFrame;  // the stage once the input has arrived
};

// Formats lines for a report: a and b give ["a", "b"], and no lines give [].
std::string Lines(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", \"" : "\"") + lines[i] + "\"";
    return out + "]";
}

// The browser's name of a key, as the rig's keyboard takes it.
std::string BrowserKey(int vk, int character) {
    static const std::map<int, const char*> kNames = {
        {8, "Backspace"},   {9, "Tab"},        {13, "Enter"},  {16, "Shift"},     {17, "Control"},
        {18, "Alt"},        {20, "CapsLock"},  {27, "Escape"}, {32, " "},         {33, "PageUp"},
        {34, "PageDown"},   {35, "End"},       {36, "Home"},   {37, "ArrowLeft"}, {38, "ArrowUp"},
        {39, "ArrowRight"}, {40, "ArrowDown"}, {45, "Insert"}, {46, "Delete"}};
    // Named keys come first, so that Enter or Space goes by its name whatever character comes with
    // it.
    if (const auto it = kNames.find(vk); it != kNames.end()) return it->second;
    // 112 gives F1 and 123 gives F12. Without this step, 112 with no character would fall through
    // to the last line and become "p".
    if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
    // The typed character keeps its case: key 65 with 'A' gives "A".
    if (character >= 32 && character < 127) return std::string(1, static_cast<char>(character));
    // With no printable character the key code decides. Letter codes are capitals, so 65 gives
    // "a"; digits stay as they are.
    return std::string(1, static_cast<char>(std::tolower(vk)));
}

// Makes one JSON object per event, in order, and ends with a press and release of F12, the
// browser's name for kEndKey.
QJsonArray RigEvents(const std::vector<Event>& events) {
    QJsonArray out;
    std::map<int, std::string> downNames;  // a key comes up under the name it went down with
    for (const Event& e : events) {
        QJsonObject o;
        switch (e.kind) {
            case Event::Kind::Move:
                o["move"] = QJsonArray{e.x, e.y};
                break;
            case Event::Kind::Press:
                o["down"] = true;
                break;
            case Event::Kind::Release:
                o["up"] = true;
                break;
            case Event::Kind::KeyDown:
                // Key 65 pressed with 'A' goes down as "A". The release has no character and would
                // come out as "a", so the name is kept for it.
                downNames[e.key] = BrowserKey(e.key, e.character);
                o["keyDown"] = QString::fromStdString(downNames[e.key]);
                break;
            case Event::Kind::KeyUp: {
                const auto it = downNames.find(e.key);
                o["keyUp"] =
                    QString::fromStdString(it != downNames.end() ? it->second : BrowserKey(e.key, 0));
                break;
            }
            case Event::Kind::Wheel:
                o["wheel"] = e.number;
                break;
            default:
                // Skips the append below, so an event of another kind leaves no empty object in
                // the plan.
                continue;
        }
        out.append(o);
    }
    out.append(QJsonObject{{"keyDown", "F12"}});
    out.append(QJsonObject{{"keyUp", "F12"}});
    return out;
}

// Plays the movie in our player: one step for the first frame, then the events one after another
// with no step between them. The results go into the outcome's "our" fields.
void RunOurs(Outcome& o) {
    swfplayer::Player player;
    std::vector<std::string> lines;
    // Set before the first step, since the row's script and the ready line trace during it.
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    try {
        player.LoadBytes(o.movie);
    } catch (const swfplayer::MovieError& e) {
        o.ourLog = {std::string("the movie does not load: ") + e.what()};
        return;
    }
    player.SetViewSize(player.MovieSize());  // events in movie pixels
    // As in the rig: the pointer starts in the stage's bottom right corner, before the
    // movie's first frame.
    player.MouseMove(QPointF(239, 159));
    // Runs the frame's scripts, so the end key's listener and the row's own handlers exist before
    // the first event.
    player.Step();
    for (const Event& e : o.events) {
        switch (e.kind) {
            case Event::Kind::Move:
                player.MouseMove(QPointF(e.x, e.y));
                break;
            case Event::Kind::Press:
                player.MouseDown();
                break;
            case Event::Kind::Release:
                player.MouseUp();
                break;
            case Event::Kind::KeyDown:
                player.KeyDown(e.key, e.character);
                break;
            case Event::Kind::KeyUp:
                player.KeyUp(e.key);
                break;
            case Event::Kind::Wheel:
                player.MouseWheel(e.number);
                break;
            default:
                break;
        }
    }
    // The same closing key press that RigEvents appends for Ruffle.
    player.KeyDown(kEndKey, 0);
    player.KeyUp(kEndKey);
    o.ourFrame = testmovies::Frame(player);
    // Traces of ready, a, end, b leave just a. If the end line never came, everything but the
    // ready line is kept for the report and ourEnd stays false.
    const auto end = std::find(lines.begin(), lines.end(), kEndLine);
    o.ourEnd = end != lines.end();
    std::copy_if(lines.begin(), end, std::back_inserter(o.ours),
                 [](const auto& l) { return l != kReadyLine; });
    o.ourLog = player.Log();
}

// Writes each movie and a common plan into a temporary directory, runs node once for all, and
// matches results to rows by movie path. With shots, each job also names a picture file.
void RunRuffle(std::vector<Outcome*>& outcomes, bool shots = false) {
    if (outcomes.empty()) return;
    rig::TempDir dir;
    QJsonArray plan;
    std::map<std::string, Outcome*> byFile;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Outcome& o = *outcomes[i];
        const fs::path path = dir / ("row" + std::to_string(i) + ".swf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(o.movie.data()),
                   static_cast<std::streamsize>(o.movie.size()));
        QJsonObject job{{"movie", QString::fromStdString(path.string())}, {"events", RigEvents(o.events)}};
        if (shots) job["shot"] = QString::fromStdString((dir / ("row" + std::to_string(i) + ".png")).string());
        plan.append(job);
        byFile[path.string()] = &o;
        // Set before the run, so a row that node prints nothing about still fails, and with a
        // message that says so.
        o.ruffleRun = true;
        o.ruffleError = "Ruffle gave no result";
    }
    const fs::path planFile = dir / "plan.json";
    std::ofstream(planFile) << QJsonDocument(plan).toJson().toStdString();
    // The script gets the ready line and the end line as its marks, the same texts that InputMovie
    // has the movie trace.
    const rig::Run run = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfinput.mjs") +
                                    " --ms 10000 --ready " + rig::Quote(kReadyLine) + " --until " +
                                    rig::Quote(kEndLine) + " " + rig::Quote(planFile.string()));
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // Only lines that open a JSON object are results; other output is passed over.
        if (line.empty() || line[0] != '{') continue;
        const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        // The path is the key, so results may come in any order.
        const auto it = byFile.find(result["movie"].toString().toStdString());
        if (it == byFile.end()) continue;
        Outcome& o = *it->second;
        o.ruffleOk = result["ok"].toBool();
        o.ruffleError = result["error"].toString().toStdString();
        for (const auto& v : result["trace"].toArray()) o.ruffle.push_back(v.toString().toStdString());
        // The picture has the movie's name with another ending: row3.swf has row3.png. It is
        // loaded now because it lies in this function's temporary directory, and a missing file
        // gives a null image.
        if (shots) o.ruffleFrame = QImage(QString::fromStdString(it->first).replace(".swf", ".png"));
    }
    // Replaces the messages only when the process failed without a single result. If some rows did
    // report, their results stand.
    if (run.status != 0 && run.output.find("{\"movie\"") == std::string::npos)
        for (Outcome* o : outcomes) o->ruffleError = "swfinput failed: " + run.output;
}

// The row's movie and input; false (with the problem) when either is bad.
bool Prepare(Outcome& o, int version, const std::string& source, const std::string& input, bool keyButton) {
    std::istringstream text(input);
    std::string events;
    // Rows leave out the number that starts an event line, so each line gets "2 " in front. Blank
    // lines are dropped.
    for (std::string line; std::getline(text, line);)
        if (line.find_first_not_of(" \t") != std::string::npos) events += "2 " + line + "\n";
    std::istringstream in(events);
    swfrender::ParsedEvents parsed = swfrender::ParseEvents(in);
    // One bad line rejects the whole row, and only the first error is reported.
    if (!parsed.errors.empty()) {
        o.problem = "bad input: " + parsed.errors.front();
        return false;
    }
    o.events = std::move(parsed.events);
    // Only a script that does not compile becomes the row's problem; other exceptions pass on to
    // the caller.
    try {
        o.movie = InputMovie(version, source, keyButton);
    } catch (const asc::CompileError& e) {
        o.problem = std::string("does not compile: ") + e.what();
        return false;
    }
    return true;
}

std::string Report(const Row& row, const Outcome& o) {
    std::ostringstream out;
    out << "row \"" << row.name << "\" (SWF " << row.version << ")\n  source: " << row.source
        << "\n  input: " << row.events << "\n  expected: " << Lines(row.expected) << "\n";
    // Neither player ran, so the report ends here.
    if (!o.problem.empty()) return out.str() + "  cannot run: " + o.problem + "\n";
    out << "  ours:     " << Lines(o.ours) << (o.ourEnd ? "" : " (the end line never came)") << "\n";
    if (!o.ourLog.empty()) out << "  our log:  " << Lines(o.ourLog) << "\n";
    // For a row that could run, a note is what keeps it from Ruffle, so the note serves as the
    // reason.
    if (!o.ruffleRun)
        out << "  Ruffle:   not run (" << row.note << ")\n";
    else if (!o.ruffleOk)
        out << "  Ruffle:   " << o.ruffleError << "\n";
    else
        out << "  Ruffle:   " << Lines(o.ruffle) << "\n";
    return out.str();
}

}  // namespace

// Runs all rows in our player, then those without a note in Ruffle as one batch, and reports each
// row that differs. When the rig is not ready, it returns without checking anything.
void RunTable(const std::vector<Row>& all) {
    if (!rig::Ready()) return;
    // INPUTTABLE_ROWS=TEXT runs only the rows whose name holds TEXT (while working on them).
    std::vector<Row> rows;
    const char* only = std::getenv("INPUTTABLE_ROWS");
    for (const Row& row : all)
        if (!only || row.name.find(only) != std::string::npos) rows.push_back(row);
    // Sized once, because the ruffle list points into it and growth would leave those pointers
    // dangling.
    std::vector<Outcome> outcomes(rows.size());
    std::vector<Outcome*> ruffle;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Outcome& o = outcomes[i];
        if (!Prepare(o, rows[i].version, rows[i].source, rows[i].events, rows[i].keyButton)) continue;
        RunOurs(o);
        if (rows[i].note.empty()) ruffle.push_back(&o);
    }
    RunRuffle(ruffle);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Outcome& o = outcomes[i];
        // The right lines are not enough: without the end line the row may have stopped early, so
        // it fails.
        const bool oursRight = o.problem.empty() && o.ourEnd && o.ours == rows[i].expected;
        // A row that was not sent to Ruffle counts as right here, so for a noted row our player
        // alone decides.
        const bool ruffleRight = !o.ruffleRun || (o.ruffleOk && o.ruffle == rows[i].expected);
        if (oursRight && ruffleRight) continue;
        const char* what = !o.problem.empty() ? "cannot run"
                           : !oursRight && !ruffleRight
                               ? "our player and Ruffle differ from the expected lines"
                           : !oursRight ? "our player differs from the expected lines"
                                        : "Ruffle differs from the expected lines";
        // Does not stop the test, so one run reports every wrong row.
        ADD_FAILURE() << what << ": " << Report(rows[i], o);
    }
}

// Compares the stage's pictures after the input. Traced lines are not checked, except that our
// player must reach the end line.
void ExpectFramesAgree(const std::vector<FrameRow>& rows) {
    if (!rig::Ready()) return;
    // Device text is drawn only with a font database.
    static int argc = 1;
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static. A process may hold only one application, hence the check for an existing one.
    static char name[] = "input-frames";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    std::vector<Outcome> outcomes(rows.size());
    std::vector<Outcome*> ruffle;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Outcome& o = outcomes[i];
        if (!Prepare(o, rows[i].version, rows[i].source, rows[i].events, false)) {
            ADD_FAILURE() << rows[i].name << ": " << o.problem;
            // The outcome keeps ruffleRun false, so the last loop does not compare it.
            continue;
        }
        RunOurs(o);
        // The row still goes on to Ruffle, so its pictures can be compared as well.
        if (!o.ourEnd) ADD_FAILURE() << rows[i].name << ": the end line never came";
        if (rows[i].note.empty()) ruffle.push_back(&o);
    }
    RunRuffle(ruffle, true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Outcome& o = outcomes[i];
        // SWFPLAYER_KEEP names a directory for the pictures, for example input0-ours.png. They are
        // saved before any comparison, so agreeing rows and rows with a note leave theirs too.
        if (const char* keep = std::getenv("SWFPLAYER_KEEP")) {
            o.ourFrame.save(QString("%1/input%2-ours.png").arg(keep).arg(i));
            if (!o.ruffleFrame.isNull()) o.ruffleFrame.save(QString("%1/input%2-ruffle.png").arg(keep).arg(i));
        }
        if (!o.ruffleRun) continue;
        // Reported apart from a difference, with the error of the run, since there is nothing to
        // compare.
        if (o.ruffleFrame.isNull()) {
            ADD_FAILURE() << rows[i].name << ": Ruffle drew no frame: " << o.ruffleError;
            continue;
        }
        const testmovies::Difference d = testmovies::Compare(o.ourFrame, o.ruffleFrame);
        // Both limits are checked even if the first fails, and the figures are printed for
        // agreeing rows too.
        EXPECT_LE(d.mean, 3.0) << rows[i].name;
        EXPECT_LE(d.worstBlock, 20.0) << rows[i].name;
        std::printf("%-50s mean %.2f worst block %.1f\n", rows[i].name.c_str(), d.mean, d.worstBlock);
    }
}

}  // namespace inputtable
