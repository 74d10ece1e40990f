// The test compiler's errors and the choices the independent reader cannot show (the rig's
// listing of what it emits is in tests/conformance/tests/asc_listing_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "swf/Actions.h"
#include "tools/asc/Compiler.h"

namespace asc {
namespace {

// Checks the compiler both in process and as a command-line tool. Scripts go through
// CompileActions with chosen options, and the tests look either at the text of the CompileError it
// throws, which this helper returns, or at the action bytes it gives back. The last test runs the
// built tool through the shell and judges it by exit status, printed text and the files it leaves.
std::string ErrorOf(const std::string& source, int version = 8) {
    Options options;
    options.version = version;
    try {
        CompileActions(source, options);
    } catch (const CompileError& e) {
        return e.what();
    }
    // Every expected error begins with "line", so a script that compiles when it should not fails
    // the comparison and shows this word in the report.
    return "compiled";
}

// Positions count from 1: in "trace(1;" the semicolon is the eighth character, hence column 8.
// Sources are std::string because one case holds a real zero byte, which needs the explicit length
// 9; built from a plain literal, it would stop before the zero.
TEST(Compiler, ErrorsNameLineAndColumn) {
    const struct {
        std::string source;
        int version;
        const char* error;
    } cases[] = {
        {"trace(1;", 8, "line 1, column 8: expected ')' but found ';'"},
        {"x = 1;\n  y = = 2;", 8, "line 2, column 7: expected an expression but found '='"},
        {"var s = \"abc\n\";", 8, "line 1, column 9: string not closed"},
        {"/* open", 8, "line 1, column 1: comment not closed"},
        {"x = 1 @ 2;", 8, "line 1, column 7: unexpected character '@'"},
        {"1 = x;", 8, "line 1, column 1: cannot assign to this expression"},
        {"break;", 8, "line 1, column 1: 'break' outside a loop or switch"},
        {"if (x) {} else {} else {}", 8, "line 1, column 19: 'else' without its statement"},
        {"function f() { class C {} }", 8, "line 1, column 16: a class must be at the top level"},
        // What a version lacks.
        {"trace(1);", 3, "line 1, column 1: 'trace' needs SWF 4 or later"},
        {"x = {};", 4, "line 1, column 5: an object literal needs SWF 5 or later"},
        {"trace(a === b);", 5, "line 1, column 9: '===' needs SWF 6 or later"},
        {"\n throw 1;", 6, "line 2, column 2: 'throw' needs SWF 7 or later"},
        {"class C {}", 5, "line 1, column 1: a class needs SWF 6 or later"},
        {"x = \"\\u4e00\";", 5, "line 1, column 5: character U+4E00 has no Windows-1252 byte"},
        // A movie's string ends at a zero: it would end early and shift the pool after it.
        {"a = \"x\\u0000y\";", 8, "line 1, column 8: a string in a movie cannot hold U+0000"},
        {"a = 'x\\x00';", 8, "line 1, column 8: a string in a movie cannot hold U+0000"},
        {"a = \"\\0\";", 6, "line 1, column 7: a string in a movie cannot hold U+0000"},
        {std::string("a = \"x\0\";", 9), 8, "line 1, column 7: a string in a movie cannot hold U+0000"},
        {"asm { push \"\\u0000\" }", 8, "line 1, column 14: a string in a movie cannot hold U+0000"},
        // Raw actions.
        {"asm { push 1\n  frobnicate }", 8, "line 2, column 3: unknown action 'frobnicate'"},
        {"asm { jump nowhere }", 8, "line 1, column 1: label 'nowhere' is used but never placed"},
        {"asm { a: a: play }", 8, "line 1, column 10: label 'a' placed twice"},
        {"asm { add2 1 }", 8, "line 1, column 7: 'add2' takes 0 operands"},
        {"asm { push r:256 }", 8, "line 1, column 7: 'r:' needs a whole number in range"},
        {"asm { push q:1 }", 8, "line 1, column 7: unknown value type 'q:' (r, c, f or d)"},
        {"asm { raw 0x10 1 }", 8, "line 1, column 7: an action below 0x80 has no payload"},
        {"asm { function2 \"f\" () bogus { } }", 8, "line 1, column 7: unknown function2 flag 'bogus'"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.source, c.version);
        // rfind with start 0 can match only at the beginning, so this is a prefix test: the
        // message may go on after the expected text, but position and wording up to there must
        // agree.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.source << "\n  gave: " << error;
    }
}

// The bytes of the first push of a compiled script, with the pool left out.
std::vector<std::uint8_t> Bytes(const std::string& source, int version) {
    // Returns the whole action block, so callers search in it rather than compare it from the
    // start.
    Options options;
    options.version = version;
    options.constantPool = false;
    return CompileActions(source, options);
}

// Matches at any offset, so a pattern should carry its type byte and, for a string, the closing
// zero; a bare value could turn up elsewhere by chance.
bool Contains(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST(Compiler, StringsInTheVersionsEncoding) {
    // SWF 5 movies hold Windows-1252 bytes (the euro sign is 0x80), SWF 6 UTF-8.
    EXPECT_TRUE(Contains(Bytes("x = \"\\u20ac\u00e9\";", 5), {0x00, 0x80, 0xE9, 0x00}));
    // The script sees the euro sign as an escape to decode, but the accented letter as a character
    // already in its source, because C++ resolves that one. Both must end up in the movie's
    // encoding, here E2 82 AC and C3 A9 between the string type byte 0 and the closing zero.
    EXPECT_TRUE(Contains(Bytes("x = \"\\u20ac\u00e9\";", 6), {0x00, 0xE2, 0x82, 0xAC, 0xC3, 0xA9, 0x00}));
}

TEST(Compiler, NumbersPushedAsTheVersionReadsThem) {
    // SWF 4 has floats and strings only; from SWF 5 whole numbers are integers and the rest
    // doubles (high word first); -0 stays a double.
    EXPECT_TRUE(Contains(Bytes("x = 3;", 4), {0x01, 0x00, 0x00, 0x40, 0x40}));
    // 0.1 has no exact 32-bit float, so SWF 4 gets its decimal text as a string push, while 3
    // above fits a float exactly (0x40400000, low byte first).
    EXPECT_TRUE(Contains(Bytes("x = 0.1;", 4), {0x00, '0', '.', '1', 0x00}));
    EXPECT_TRUE(Contains(Bytes("x = 3;", 5), {0x07, 0x03, 0x00, 0x00, 0x00}));
    // 0.5 is 0x3FE0000000000000: the high word 3FE00000 comes first, itself low byte first, then
    // the zero low word.
    EXPECT_TRUE(Contains(Bytes("x = 0.5;", 5), {0x06, 0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0x00}));
    // An integer push has no negative zero, so the sign would be lost; as a double it survives in
    // the top bit, the 0x80 here.
    EXPECT_TRUE(Contains(Bytes("x = -0;", 5), {0x06, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}));
}

TEST(Compiler, FunctionsByVersionAndOption) {
    const std::string source = "function f(a) { return a; }";
    Options options;
    // Version 6 and version 7 differ by default, and version 8 shows that the option overrides the
    // version. Both option fields are set on each round because the Options object is shared.
    for (const auto& [version, function1, code] :
         {std::tuple{6, false, swf::kActionDefineFunction}, std::tuple{7, false, swf::kActionDefineFunction2},
          std::tuple{8, true, swf::kActionDefineFunction}}) {
        options.version = version;
        options.defineFunction2 = !function1;
        const auto bytes = CompileActions(source, options);
        // After the pool, if there is one.
        const std::size_t at = bytes[0] == swf::kActionConstantPool ? 3 + (bytes[1] | bytes[2] << 8) : 0;
        // A pool action is a code byte, a 16-bit length with the low byte first, and its payload,
        // so length bytes 05 00 would put the function at 3 + 5 = 8. at() throws if the offset
        // lies past the end.
        EXPECT_EQ(bytes.at(at), code) << "SWF " << version;
    }
}

TEST(Compiler, CommandLine) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("asc_cli_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(dir / "good.as") << "trace(1);\n";
    std::ofstream(dir / "bad.as") << "trace(1);\ntrace(;\n";
    const std::string tool = ASC_TOOL;
    auto run = [&](const std::string& args) {
        // Standard error is redirected after standard output so that both land in out.txt; the
        // tool prints its errors there. The time limit turns a hang into a failing status.
        const std::string command =
            "timeout 60 " + tool + " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "out.txt");
        return std::pair{WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), {})};
    };
    // Without -o the movie's name comes from the script's, so good.swf is expected beside good.as.
    auto [status, output] = run("--swf-version 6 " + (dir / "good.as").string());
    EXPECT_EQ(status, 0) << output;
    std::ifstream movie(dir / "good.swf", std::ios::binary);
    std::string header(8, '\0');
    movie.read(header.data(), 8);
    // The first signature byte depends on compression, so only the other two are compared. The
    // version is the fourth byte. If the movie could not be read, the zero-filled header fails
    // these checks.
    EXPECT_EQ(header.substr(1, 2), "WS");
    EXPECT_EQ(header[3], 6);

    std::tie(status, output) = run((dir / "bad.as").string() + " -o " + (dir / "bad.swf").string());
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("bad.as:2:7: expected an expression but found ';'"), std::string::npos) << output;
    // A compile error returns before the temporary output is opened, so no movie may appear.
    EXPECT_FALSE(fs::exists(dir / "bad.swf"));

    // strtol stops at the x, which leaves text unread, so the tool answers with its usage and
    // status 2.
    std::tie(status, output) = run("--swf-version x " + (dir / "good.as").string());
    EXPECT_EQ(status, 2);

    // A FIFO is refused at once, not waited on for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.as").c_str(), 0600), 0);
    // Had the tool waited on the pipe, the time limit would have ended it with a status other than
    // 1.
    std::tie(status, output) = run((dir / "pipe.as").string() + " -o " + (dir / "pipe.swf").string());
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("cannot read " + (dir / "pipe.as").string() + ": Not a regular file"),
              std::string::npos)
        << output;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace asc
