// Loads of text files beside a movie played from disk: a style sheet read through the local
// rules (onLoad on a later tick with whether it loaded and parsed), and the HTTP status XML
// and LoadVars report for a file (0: a file has none), before their onData.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/swfplayer/Player.h"
#include "tools/asc/Compiler.h"

namespace {

class TextLoads : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            std::filesystem::temp_directory_path() /
            ("text-loads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "movie");
        Write("movie/good.css", "h1 { color: #FF0000; } .note { font-size: 9px; }");
        Write("movie/bad.css", "h1 { color }");
        Write("movie/doc.xml", "<a id='k'/>");
        Write("movie/vars.txt", "a=1");
        Write("outside.css", "p { color: red; }");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }

    // Each traced line prefixed with the tick it came in ("2: ...").
    std::vector<std::string> Play(const std::string& source) {
        const auto bytes = asc::OneFrameMovie({asc::CompileActions(source, {8})}, 8);
        Write("movie/main.swf", std::string(bytes.begin(), bytes.end()));
        std::vector<std::string> lines;
        int tick = 0;
        swfplayer::Player player;
        player.trace = [&](const std::string& line) { lines.push_back(std::to_string(tick) + ": " + line); };
        player.Load((root_ / "movie/main.swf").string());
        for (tick = 1; tick <= 3; ++tick) player.Step();
        return lines;
    }

    std::filesystem::path root_;
};

TEST_F(TextLoads, StyleSheetsLoadThroughTheLocalRules) {
    struct Case {
        std::string url;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"good.css", {"1: true", "1: onLoad true .note,h1 #FF0000"}},
        {"bad.css", {"1: true", "1: onLoad false  undefined"}},
        {"missing.css", {"1: true", "1: onLoad false  undefined"}},
        {"../outside.css", {"1: true", "1: onLoad false  undefined"}},
        {"http://127.0.0.1/good.css", {"1: true", "1: onLoad false  undefined"}},
    };
    for (const Case& c : cases) {
        const auto lines = Play(
            "var s = new TextField.StyleSheet();\n"
            "s.onLoad = function (ok) { trace('onLoad ' + ok + ' ' + this.getStyleNames() + ' ' +\n"
            "    this.getStyle('h1').color); };\n"
            "trace(s.load('" +
            c.url + "'));");
        EXPECT_EQ(lines, c.lines) << c.url;
    }
}

TEST_F(TextLoads, FilesReportStatusZeroBeforeTheirData) {
    const auto lines = Play(
        "function watch(o, name) {\n"
        "  o.onHTTPStatus = function (s) { trace(name + ' status ' + s + ' ' + arguments.length); };\n"
        "  o.onData = function (d) { trace(name + ' data ' + (d != undefined)); };\n"
        "}\n"
        "var x = new XML(); watch(x, 'xml'); x.load('doc.xml');\n"
        "var v = new LoadVars(); watch(v, 'vars'); v.load('missing.txt');\n"
        "var d = new XML('<b id=\"m\"/>'); d.load('doc.xml');\n"
        "d.onLoad = function () { trace(this.idMap.k.nodeName + ' ' + this.idMap.m.nodeName); };\n");
    const std::vector<std::string> expected{"1: xml status 0 1", "1: xml data true", "1: vars status 0 1",
                                            "1: vars data false", "1: a b"};
    EXPECT_EQ(lines, expected);
}

}  // namespace
