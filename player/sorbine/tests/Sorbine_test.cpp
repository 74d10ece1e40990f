/*
 * Checks what the screen-saver host relies on before it plays anything: how arguments become a
 * mode and a window number, how the saver's name sits in the program file, and how the program is
 * copied into the user's folder. The argument tests are tables run through the parser. The name
 * tests search the built program's bytes and patch a copy in memory, so the file itself stays as
 * it was. The install test works on real files in a temporary folder, and its steps build on each
 * other, so their order matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/sorbine/Install.h"
#include "player/sorbine/SaverArgs.h"
#include "player/sorbine/SaverName.h"
#include "tests/fifo/NamedPipe.h"

namespace fs = std::filesystem;
using sorbine::ParseSaverArgs;
using sorbine::SaverMode;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a missing file shows
// up as a failed comparison in the caller.
std::vector<unsigned char> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
}

// Low byte first, the order the name has in the program file: S (0x53) becomes 53 00.
std::vector<unsigned char> Utf16(const std::u16string& text) {
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    return bytes;
}

// 24 characters and 40 X make 64, or 128 bytes in UTF-16, the full size of the field.
const std::u16string kShipped = u"Slide Show Screen Saver " + std::u16string(40, u'X');

TEST(SaverArgs, Table) {
    struct Case {
        QStringList args;
        const char* env;
        SaverMode mode;
        std::uint64_t window;
    };
    // The letter's case counts: s is full screen, S is Exit. -root takes its window from the
    // environment value and falls back to full screen when that is unset or empty, while a number
    // given with --window-id wins over it (99, not 5). Numbers may be decimal or hex, so 0x10 is
    // 16.
    const Case cases[] = {
        {{}, nullptr, SaverMode::InstallAsking, 0},
        {{"q"}, nullptr, SaverMode::InstallQuiet, 0},
        {{"-q"}, nullptr, SaverMode::InstallQuiet, 0},
        {{"/c"}, nullptr, SaverMode::Configure, 0},
        {{"-c:1234"}, nullptr, SaverMode::Configure, 0},
        {{"s"}, nullptr, SaverMode::FullScreen, 0},
        {{"-s"}, nullptr, SaverMode::FullScreen, 0},
        {{"/s"}, nullptr, SaverMode::FullScreen, 0},
        {{"S"}, nullptr, SaverMode::Exit, 0},
        {{"/S"}, nullptr, SaverMode::Exit, 0},
        {{"-x"}, nullptr, SaverMode::Exit, 0},
        {{"-"}, nullptr, SaverMode::Exit, 0},
        {{"/p", "4660"}, nullptr, SaverMode::Preview, 4660},
        {{"/p:77"}, nullptr, SaverMode::Preview, 77},
        {{"/p:", "78"}, nullptr, SaverMode::Preview, 78},
        {{"-root"}, "0x2a00007", SaverMode::InWindow, 0x2a00007},
        {{"-root"}, nullptr, SaverMode::FullScreen, 0},
        {{"-root"}, "", SaverMode::FullScreen, 0},
        {{"--root"}, "12", SaverMode::InWindow, 12},
        {{"-window-id", "0x10"}, nullptr, SaverMode::InWindow, 16},
        {{"--window-id=99"}, "5", SaverMode::InWindow, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto parsed = ParseSaverArgs(c.args, c.env);
        EXPECT_EQ(parsed.mode, c.mode);
        // The window number is compared only for the modes that play in a given window.
        if (c.mode == SaverMode::Preview || c.mode == SaverMode::InWindow) {
            EXPECT_EQ(parsed.window, c.window);
        }
        EXPECT_TRUE(parsed.why.isEmpty());
    }
}

// A switch that needs a window number and has none, or no number, is refused saying so.
TEST(SaverArgs, WindowSwitchesWithoutAWindowNumberAreRefused) {
    // The message names the source of the bad value: the switch, or XSCREENSAVER_WINDOW when -root
    // took the number from there. Zero is refused like a word, so a window number that gets
    // through is not 0.
    const struct {
        QStringList args;
        const char* env;
        const char* why;
    } cases[] = {
        {{"/p"}, nullptr, "/p needs a window number"},
        {{"/p:"}, nullptr, "/p: needs a window number"},
        {{"/p", "window"}, nullptr, "/p: window is not a window number"},
        {{"/p", "0"}, nullptr, "/p: 0 is not a window number"},
        {{"-root"}, "junk", "XSCREENSAVER_WINDOW: junk is not a window number"},
        {{"-window-id"}, nullptr, "-window-id needs a window number"},
        {{"-window-id", "abc"}, nullptr, "-window-id: abc is not a window number"},
        {{"--window-id="}, nullptr, "--window-id needs a window number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto parsed = ParseSaverArgs(c.args, c.env);
        EXPECT_EQ(parsed.mode, SaverMode::Refused);
        EXPECT_EQ(parsed.why.toStdString(), c.why);
    }
}

TEST(SaverName, ShippedNameIsTheFieldsText) {
    EXPECT_EQ(sorbine::SaverName().toStdU16String(), kShipped);
}

// The authoring program finds the field by its shipped text, writes the name's length in
// the two bytes before it and the name with one NUL at its start; the program reads it back.
TEST(SaverName, PublishedCopyCarriesItsName) {
    const auto image = ReadBytes(SORBINE_PROGRAM);
    const auto field = Utf16(kShipped);
    // Fatal on purpose: the offsets below assume a field of exactly 128 bytes.
    ASSERT_EQ(field.size(), std::size_t(sorbine::kNameFieldBytes));
    auto at = std::search(image.begin(), image.end(), field.begin(), field.end());
    ASSERT_NE(at, image.end()) << "the field is in the program";
    // A second match would leave it open which of the two is the field to write.
    EXPECT_EQ(std::search(at + 1, image.end(), field.begin(), field.end()), image.end()) << "exactly once";
    const std::size_t offset = std::size_t(at - image.begin());
    // The length lies in the two bytes before the field; without them offset - 2 would wrap
    // around.
    ASSERT_GE(offset, 2u);
    EXPECT_EQ(image[offset - 2] | image[offset - 1] << 8, sorbine::kNameFieldChars);

    const std::u16string name = u"Our Holiday 2026 in Nice";  // 24 characters, the longest
    auto copy = image;
    // 24 fits in the low byte, so the high byte is simply 0.
    copy[offset - 2] = static_cast<unsigned char>(name.size());
    copy[offset - 1] = 0;
    const auto bytes = Utf16(name + u'\0');
    std::copy(bytes.begin(), bytes.end(), copy.begin() + long(offset));

    EXPECT_EQ(copy.size(), image.size());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&copy[offset]), name.size()), name);
    // 24 characters take bytes 0 to 47, the NUL bytes 48 and 49, and the shipped letters go on
    // from byte 50 to 127.
    EXPECT_EQ(copy[offset + 48] | copy[offset + 49], 0) << "one NUL after the name";
    EXPECT_TRUE(
        std::equal(copy.begin() + long(offset) + 50, copy.begin() + long(offset) + 128, field.begin() + 50))
        << "the rest of the field keeps its letters";
    // The first byte that differs is the low byte of the length, so nothing ahead of it was
    // touched.
    EXPECT_EQ(std::mismatch(copy.begin(), copy.end(), image.begin()).first - copy.begin(), long(offset) - 2);
}

TEST(Install, TargetIsInTheUsersFolderAndTheCopyIsWhole) {
    EXPECT_EQ(
        sorbine::InstallTarget("/home/u/.local/share/Quorvane/Screen Savers", "/x/My Show Screen Saver.exe"),
        "/home/u/.local/share/Quorvane/Screen Savers/My Show Screen Saver.scr");
    EXPECT_EQ(sorbine::ScreenSaverFolder("/d"), "/d/Quorvane/Screen Savers");

    // The process number keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("sorbine_install_" + std::to_string(getpid()));
    fs::create_directories(root);
    std::vector<char> program(200000);
    // 31 is odd, so each run of 256 bytes holds every byte value once, zero and line ends
    // included.
    for (std::size_t i = 0; i < program.size(); ++i) program[i] = char(i * 31);
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // first copy.
    std::ofstream(root / "saver.exe", std::ios::binary).write(program.data(), long(program.size()));
    std::string error;
    // Names are bytes: one in Latin-1 and one in UTF-8 keep theirs.
    for (const std::string name : {"Strand \xe9t\xe9", "Plage \xc3\xa9t\xc3\xa9"}) {
        fs::copy_file(root / "saver.exe", root / (name + ".exe"));
        const std::string installed =
            sorbine::InstallTarget(sorbine::ScreenSaverFolder(root.string()), (root / (name + ".exe")).string());
        EXPECT_EQ(installed, root.string() + "/Quorvane/Screen Savers/" + name + ".scr");
        ASSERT_TRUE(sorbine::CopyProgram((root / (name + ".exe")).string(), installed, error)) << error;
        EXPECT_EQ(ReadBytes(installed), ReadBytes(root / "saver.exe")) << name;
    }
    const std::string target =
        sorbine::InstallTarget(sorbine::ScreenSaverFolder(root.string()), (root / "saver.exe").string());
    ASSERT_TRUE(sorbine::CopyProgram((root / "saver.exe").string(), target, error)) << error;
    EXPECT_EQ(ReadBytes(target), ReadBytes(root / "saver.exe"));
    // The source was written as a plain data file, so the execute permission has to come from
    // CopyProgram.
    EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);
    // remove_all counts the folder too; less that one, the three are the two accented names and
    // saver.scr. A temporary file left behind would make it four.
    EXPECT_EQ(fs::remove_all(root / "Quorvane" / "Screen Savers") - 1, 3u) << "no temporary file left";
    // The folder was just removed, so this copy also has to make it again; it is the installed
    // copy that the failures below must leave alone.
    ASSERT_TRUE(sorbine::CopyProgram((root / "saver.exe").string(), target, error)) << error;
    EXPECT_FALSE(sorbine::CopyProgram((root / "absent").string(), target, error));
    EXPECT_EQ(ReadBytes(target).size(), program.size()) << "a failed copy leaves the installed one";
    // A name that leads to a FIFO is refused without waiting for a writer.
    testfifo::NamedPipe fifo(root / "fifo.exe");
    ASSERT_TRUE(fifo.Made());
    // Opening a FIFO for reading normally blocks until a writer comes, which would hang the
    // installer.
    EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] { EXPECT_FALSE(sorbine::CopyProgram(fifo.Path(), target, error)); }));
    EXPECT_EQ(error, "Not a regular file");
    EXPECT_EQ(ReadBytes(target).size(), program.size());
    fs::remove_all(root);
}

}  // namespace
