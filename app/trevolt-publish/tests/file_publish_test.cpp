/*
 * Runs the publishing program as a child process and judges it by what can be seen from outside:
 * exit status, messages, the JSON summary on stdout and the files on disk. The fixture gives each
 * test a fresh temporary folder with two pictures, and commands write below its subfolder "out",
 * so a listing of that folder shows what a run left behind. Self-playing outputs are taken apart
 * from their end by a small reader here and compared with separately made files. Tests that need
 * the built-in player programs probe for them first and skip those cases when they are absent.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"
#include "app/trevolt-publish/tests/CommandRun.h"

namespace {

namespace fs = std::filesystem;
using publishcli::Bytes;
using publishcli::Outcome;
using publishcli::Quoted;

// Little-endian: the bytes 10 01 00 00 (hex) give 0x110, or 272. Each byte goes through uint8_t
// first, since a plain char may be signed and a byte from 0x80 up would then fill the higher bits
// with ones. The caller makes sure that four bytes exist at this place.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// The stored show as the format describes it, read without the program's code.
struct Container {
    // Where the stored part begins, counted from the start of the file; the bytes before it are
    // the program image.
    std::uint32_t offset = 0;
    std::uint32_t flags = 0;
    // Name and contents in the order they are stored, which the tests compare too.
    std::vector<std::pair<std::string, std::string>> records;
    // Stays false on each early return, so records read before the damage may be present in an
    // invalid container.
    bool valid = false;
};

// Works backwards from the last eight bytes: the mark "TRVR" and the offset of the flags. Records
// follow the flags, each a 4-byte size, a 2-byte name length, the name and the contents; the size
// leaves out its own four bytes. For "readme.txt" holding "read me" the name takes 22 bytes with
// its terminator, so the size is 2 + 22 + 7 = 31 and the next record starts 35 bytes on.
Container ReadContainer(const std::string& file) {
    Container c;
    // Twelve bytes are the least possible: four of flags and eight of trailer. The length is
    // tested first because size() - 8 would wrap around for a shorter file.
    if (file.size() < 12 || file.compare(file.size() - 8, 4, "TRVR") != 0) return c;
    c.offset = U32(file, file.size() - 4);
    const std::size_t end = file.size() - 8;
    // Widened before the addition, so that an offset near the 32-bit limit cannot wrap to a small
    // number and pass.
    if (std::size_t(c.offset) + 4 > end) return c;
    c.flags = U32(file, c.offset);
    std::size_t at = c.offset + 4;
    // Six bytes hold the size and the name length; a shorter remainder ends the loop and is caught
    // by the last check.
    while (at + 6 <= end) {
        const std::uint32_t size = U32(file, at);
        const std::size_t nameBytes = std::uint8_t(file[at + 4]) | std::uint8_t(file[at + 5]) << 8;
        // A size too small for its own name would make the subtraction in substr wrap, and one too
        // large would take in the trailer.
        if (size < 2 + nameBytes || at + 4 + size > end) return c;
        std::string name;
        // Keeps the low byte of each two-byte character and stops before the last pair, the
        // terminator: 22 bytes give 10 letters. Written as i + 2 < nameBytes, the test also holds
        // for a length of 0.
        for (std::size_t i = 0; i + 2 < nameBytes; i += 2) name += file[at + 6 + i];
        c.records.emplace_back(name, file.substr(at + 6 + nameBytes, size - 2 - nameBytes));
        at += 4 + size;
    }
    // The records must end exactly where the trailer begins; stray bytes between them make the
    // file invalid.
    c.valid = at == end;
    return c;
}

std::vector<std::string> Names(const Container& c) {
    std::vector<std::string> names;
    for (const auto& record : c.records) names.push_back(record.first);
    return names;
}

// The pictures, the captured stderr and other inputs lie beside "out", never in it, so that Out()
// lists published files alone.
class FilePublish : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number keeps test programs running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("trevolt-publish-file-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "out");
        Picture("a.jpg", 0xC02020);
        Picture("b.jpg", 0x2020C0);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Picture(const std::string& name, DWORD rgb) {
        WinBitmap picture(160, 120, 24);
        picture.Fill(rgb);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        // The stream is a temporary, closed at the end of this statement, so the picture is
        // complete on disk before a command reads it.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
    }
    // Already quoted for the shell, so callers must not quote it again; the file need not exist
    // yet.
    std::string At(const std::string& name) const { return Quoted((dir_ / name).string()); }
    std::string Show() const {
        return At("a.jpg") + " " + At("b.jpg") + " --size 160x120 --fps 6 --seconds 1";
    }
    // trevolt-publish with the arguments (quoted by the caller) after the shell's prefix.
    Outcome Publish(const std::string& args, const std::string& prefix = "") {
        // The status starts at -1, which no exit status can be, and keeps that value when the
        // shell cannot be started.
        Outcome run;
        // popen hands back one stream only, so stderr takes the way through a file, read after the
        // program has ended.
        const fs::path err = dir_ / "stderr.txt";
        // The prefix may be variable assignments for this one program or a whole shell statement
        // ending in ';', such as a ulimit or umask, which the program then inherits from the
        // shell.
        FILE* pipe = popen(
            (prefix + " " + Quoted(TREVOLT_PUBLISH) + " " + args + " 2>" + Quoted(err.string())).c_str(),
            "r");
        if (!pipe) return run;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        // Waits for the end of the command. The pipe has been read to its end before this, so a
        // long output cannot block the program.
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = Bytes(err);
        return run;
    }
    // Files and folders at every depth, relative to "out", as in "cd" and "cd/AutoRun.inf".
    // Sorted, because a directory is iterated in no fixed order.
    std::vector<std::string> Out() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out"))
            names.push_back(fs::relative(entry.path(), dir_ / "out").string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The programs the self-playing files are made of are built into trevolt-publish.
    bool HasPayloads() {
        // Only the words "Bad Resource" count as absence. Any other failure of the probe still
        // answers true, so it shows up in the test itself instead of being skipped. The probe's
        // output is removed so that "out" is empty again.
        const Outcome probe = Publish("exe " + Show() + " -o " + At("out/probe"));
        fs::remove(dir_ / "out" / "probe");
        return probe.err.find("Bad Resource") == std::string::npos;
    }
    fs::path dir_;
};

}  // namespace

// One good run first shows that the command works here; then each row of the table must fail with
// its own message and leave "out" empty.
TEST_F(FilePublish, FlashWritesTheMovieAndFailuresLeaveNoFile) {
    // Without XDG_RUNTIME_DIR Qt picks a runtime folder itself and would normally print a warning
    // about it.
    const Outcome flash = Publish("flash " + Show() + " -o " + At("out/show.swf"), "env -u XDG_RUNTIME_DIR");
    ASSERT_EQ(flash.status, 0) << flash.err;
    // Nothing of the toolkit's own on the terminal (the runtime folder it chose itself).
    EXPECT_EQ(flash.err.find("QStandardPaths"), std::string::npos) << flash.err;
    const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(flash.out)).object();
    EXPECT_GT(summary["frames"].toInt(), 0);
    // The first letter of a movie's signature tells its compression, F for none and C for zlib, so
    // only the two letters after it are compared.
    EXPECT_EQ(Bytes(dir_ / "out" / "show.swf").substr(1, 2), "WS");
    // The failing cases expect an empty folder from here on.
    fs::remove(dir_ / "out" / "show.swf");

    // Three bad inputs: text under a picture's name, text under an icon's name, and a file with
    // the name under which the self-playing show stores its own movie.
    std::ofstream(dir_ / "broken.jpg") << "not a picture";
    std::ofstream(dir_ / "words.ico") << "not an icon";
    std::ofstream(dir_ / "brisplay.swf") << "a file named like the movie";
    struct Case {
        std::string args;
        std::string prefix;
        std::string message;
    };
    // In sh, ulimit -f counts blocks of 512 bytes: 4 allows 2048 bytes and 3000 allows 1536000.
    // The long screen saver name has 25 characters, one above the limit. The last three rows are
    // about options: one missing that the command needs, and two given that it does not take.
    const Case cases[] = {
        {"flash " + At("broken.jpg") + " -o " + At("out/show.swf"), "", "no slides"},
        // A full disk (a small file-size limit) fails, and is not said to be cancelled.
        {"flash " + Show() + " -o " + At("out/show.swf"), "ulimit -f 4;", "Flash file not written: "},
        // The folders made for the output go again.
        {"flash " + Show() + " -o " + At("out/new/deeper/show.swf"), "ulimit -f 4;", "File too large"},
        {"cd " + Show() + " -o " + At("out/cd"), "ulimit -f 4;", "File too large"},
        // The web player's files (megabytes) do not fit: the page could not play, so nothing of
        // it stays.
        {"web " + Show() + " --title Show -o " + At("out/site"), "ulimit -f 3000;",
         "Web page not published: The web player's file "},
        {"exe " + Show() + " -o " + At("out/show") + " --icon " + At("words.ico"), "",
         "The icon file does not contain a valid icon!"},
        {"exe " + Show() + " -o " + At("out/show") + " --add " + At("brisplay.swf"), "", "has the same name"},
        {"cd " + Show() + " -o " + At("out/cd") + " --icon " + At("words.ico"), "",
         "The icon file does not contain a valid icon!"},
        {"scr " + Show() + " -o " + At("out/show") + " --name 1234567890123456789012345", "",
         "Enter no more than 24 characters."},
        {"scr " + Show() + " -o " + At("out/show"), "", "--name"},
        {"flash " + Show() + " -o " + At("out/show.swf") + " --full-screen", "", "--full-screen"},
        {"exe " + Show() + " -o " + At("out/show") + " --name X", "", "--name"},
    };
    for (const Case& c : cases) {
        const Outcome run = Publish(c.args, c.prefix);
        // Writing past the size limit raises SIGXFSZ, which ends a process by default, so a status
        // of 1 also shows that the program dealt with the failed write itself.
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("creation cancelled"), std::string::npos) << run.err;
        // Folders are listed too, so one made for the output and left empty would fail here. Since
        // each case must leave nothing, the next one starts clean.
        EXPECT_EQ(Out(), std::vector<std::string>{}) << c.args;
    }
}

// File names are bytes: a show of pictures named in Latin-1 and in UTF-8 is published into a
// place named so, in the C and the UTF-8 locale.
TEST_F(FilePublish, NamesInAnyBytesPublishInEveryLocale) {
    // The bytes E9 and FC stand alone here and form no valid UTF-8, while the second picture's
    // name is valid UTF-8; no single decoding suits both.
    Picture("Caf\xe9 \xfc.jpg", 0x20C020);
    Picture("Stra\u00dfe.jpg", 0x2020C0);
    const std::string show =
        At("Caf\xe9 \xfc.jpg") + " " + At("Stra\u00dfe.jpg") + " --size 160x120 --fps 6 --seconds 1";
    // LC_ALL overrides every other locale variable inherited from the environment, so both rounds
    // run in a known locale.
    for (const char* locale : {"LANG=C LC_ALL=C", "LANG=C.UTF-8 LC_ALL=C.UTF-8"}) {
        const Outcome flash = Publish("flash " + show + " -o " + At("out/Sch\xf6n.swf"), locale);
        EXPECT_EQ(flash.status, 0) << locale << "\n" << flash.err;
        EXPECT_EQ(Bytes(dir_ / "out" / "Sch\xf6n.swf").substr(1, 2), "WS") << locale;
        const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(flash.out)).object();
        // A missing "failed" entry would also read as an empty array, so this check counts only
        // together with the exit status above.
        EXPECT_TRUE(summary["failed"].toArray().isEmpty()) << flash.out;
        // Otherwise the second locale could pass on the file left by the first.
        fs::remove(dir_ / "out" / "Sch\xf6n.swf");
    }
}

// A missing output folder is made, as for a web page; a place that cannot take the output
// is refused before the show is built, in words.
TEST_F(FilePublish, TheOutputPlaceIsReadyBeforeTheBuild) {
    const Outcome made = Publish("flash " + Show() + " -o " + At("out/new/sub/show.swf"));
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::exists(dir_ / "out" / "new" / "sub" / "show.swf"));
    // Leaves "out" empty, so that the blocking file made next is the only entry the cases may
    // find.
    fs::remove_all(dir_ / "out" / "new");

    std::ofstream(dir_ / "out" / "file") << "a file where a folder should be";
    struct Case {
        std::string args;
        std::string message;
    };
    // Four rows put the output below a plain file, one for each kind of output; the last names an
    // existing folder as the output file itself.
    const Case cases[] = {
        {"flash " + Show() + " -o " + At("out/file/show.swf"), "out/file cannot be made: Not a directory"},
        {"exe " + Show() + " -o " + At("out/file/show"), "out/file cannot be made: Not a directory"},
        {"scr " + Show() + " --name S -o " + At("out/file/show"), "out/file cannot be made: Not a directory"},
        {"video " + Show() + " -o " + At("out/file/show.avi"), "out/file cannot be made: Not a directory"},
        {"flash " + Show() + " -o " + At("out"), "out is a folder"},
    };
    for (const Case& c : cases) {
        const Outcome run = Publish(c.args);
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // No word of progress on stderr is the sign that the build had not begun.
        EXPECT_EQ(run.err.find("progress"), std::string::npos) << run.err;
        EXPECT_EQ(Out(), std::vector<std::string>{"file"}) << c.args;
    }
}

// Every file written takes the mode the user's umask gives, although it is written under a
// private temporary name first.
TEST_F(FilePublish, WrittenFilesTakeTheModeOfTheUmask) {
    // Asked once, as each probe is a whole publish.
    const bool programs = HasPayloads();
    struct Case {
        std::string command;
        std::string name;
        // Marks an output that must be executable and that can be made only when the player
        // programs are built in.
        bool program;
    };
    const Case cases[] = {
        {"flash", "show.swf", false},    {"video", "show.avi", false}, {"exe", "show", true},
        {"scr --name S", "saver", true}, {"video", "show.wmv", false},
    };
    // With 027 a movie gets 0640 and a program 0750; with 002 they get 0664 and 0775.
    for (const unsigned umask : {027u, 002u}) {
        for (const Case& c : cases) {
            if (c.program && !programs) continue;
            char prefix[16];
            // Three octal digits with leading zeros, as in "umask 027;", which is 10 characters
            // and fits the buffer with its terminator.
            std::snprintf(prefix, sizeof prefix, "umask %03o;", umask);
            // A Windows Media profile sets the video's size and rate.
            const std::string show = c.name == "show.wmv" ? At("a.jpg") + " --seconds 1" : Show();
            const Outcome run = Publish(c.command + " " + show + " -o " + At("out/" + c.name), prefix);
            ASSERT_EQ(run.status, 0) << c.command << "\n" << run.err;
            const unsigned mode = unsigned(fs::status(dir_ / "out" / c.name).permissions() & fs::perms::all);
            EXPECT_EQ(mode, (c.program ? 0777u : 0666u) & ~umask) << prefix << " " << c.name;
            // The second umask must meet no older file, whose mode could survive the writing.
            fs::remove(dir_ / "out" / c.name);
        }
    }
}

// What a publish makes in the temporary folder (the symbol font, the movie of a video) is
// gone when it ends.
TEST_F(FilePublish, NothingIsLeftInTheTemporaryFolder) {
    // Two folders keep the program's temporary files apart from what Qt puts into its runtime
    // folder; only "tmp" has to be empty.
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "run");
    // Qt expects this folder to be open to its owner alone, mode 0700.
    fs::permissions(dir_ / "run", fs::perms::owner_all);  // as the desktop makes it: Qt's own
    const std::string prefix =
        "TMPDIR=" + Quoted((dir_ / "tmp").string()) + " XDG_RUNTIME_DIR=" + Quoted((dir_ / "run").string());
    // Runs without the prefix, so whatever the probe does never touches the "tmp" folder under
    // test.
    const bool programs = HasPayloads();
    for (const std::string& command :
         {"flash " + Show() + " -o " + At("out/show.swf"), "exe " + Show() + " -o " + At("out/show"),
          "video " + Show() + " -o " + At("out/show.avi"),
          "web " + Show() + " --title T -o " + At("out/web")}) {
        if (command.rfind("exe", 0) == 0 && !programs) continue;
        const Outcome run = Publish(command, prefix);
        EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
        // The text after << is evaluated only when the check fails, so the iterator is
        // dereferenced only when the folder has an entry.
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp"))
            << command << ": " << fs::directory_iterator(dir_ / "tmp")->path();
    }
}

// A sound track that cannot be read is a failed file of every kind of publishing.
TEST_F(FilePublish, AnUnreadableSoundIsAFailedFile) {
    // A real one-second Ogg Vorbis tone, so the file is sound in itself and is turned down for its
    // format.
    ASSERT_EQ(std::system(
                  ("/usr/bin/ffmpeg -v error -f lavfi -i sine=d=1 -c:a libvorbis " + At("song.ogg")).c_str()),
              0);
    const std::string show = Show() + " --sound " + At("song.ogg");
    for (const std::string& command :
         {"flash " + show + " -o " + At("out/show.swf"), "video " + show + " -o " + At("out/show.avi"),
          "web " + show + " --title Show -o " + At("out/web")}) {
        const Outcome run = Publish(command);
        // Status 3 is apart from the 1 of a refused command: the run still prints its summary, and
        // the summary names the file that failed.
        EXPECT_EQ(run.status, 3) << command << "\n" << run.err;
        const QJsonArray failed =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object()["failed"].toArray();
        // Stops the test here on any other count, as the lines below read the first entry.
        ASSERT_EQ(failed.size(), 1) << command;
        EXPECT_EQ(failed[0].toObject()["path"].toString().toStdString(), (dir_ / "song.ogg").string());
        EXPECT_TRUE(failed[0].toObject()["message"].toString().contains("not supported")) << command;
    }
}

// Makes each kind of self-playing output in turn and leaves them all in "out", so the listing near
// the end covers the whole series.
TEST_F(FilePublish, SelfPlayingShowScreenSaverAndCdHoldTheShow) {
    if (!HasPayloads()) GTEST_SKIP() << "trevolt-publish carries no player programs";
    // The same show as a plain movie, kept outside "out". The stored record is compared with it
    // byte for byte, which requires two builds of one show to give equal bytes.
    ASSERT_EQ(Publish("flash " + Show() + " -o " + At("flash.swf")).status, 0);
    std::ofstream(dir_ / "readme.txt") << "read me";
    const std::string icon = (dir_ / "mine.ico").string();
    ASSERT_EQ(std::system(("/usr/bin/convert-im6.q16 -size 16x16 xc:red " + Quoted(icon)).c_str()), 0);

    const Outcome exe = Publish("exe " + Show() + " -o " + At("out/show") + " --full-screen --icon " +
                                Quoted(icon) + " --add " + At("readme.txt"));
    ASSERT_EQ(exe.status, 0) << exe.err;
    const std::string program = Bytes(dir_ / "out" / "show");
    const Container c = ReadContainer(program);
    ASSERT_TRUE(c.valid);
    // Two literals, because a hex escape takes in every hex digit after it and would swallow the E
    // of "ELF".
    EXPECT_EQ(program.substr(0, 4),
              "\x7f"
              "ELF");
    EXPECT_EQ(c.flags, 0x11u);
    // The movie comes first, then the icon, then the added file.
    EXPECT_EQ(Names(c), (std::vector<std::string>{"brisplay.swf", "brisplay.ico", "readme.txt"}));
    EXPECT_EQ(c.records[0].second, Bytes(dir_ / "flash.swf"));
    EXPECT_EQ(c.records[1].second, Bytes(icon));
    EXPECT_EQ(c.records[2].second, "read me");
    // Depends on the umask the tests run under: 0755 is 0777 with 022 taken away.
    EXPECT_EQ(fs::status(dir_ / "out" / "show").permissions() & fs::perms::all, fs::perms(0755));

    // The program image is the same whatever the show: the stored part starts after it.
    const Outcome plain =
        Publish("exe " + At("a.jpg") + " --size 80x60 -o " + At("out/plain") + " --close-at-end");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string other = Bytes(dir_ / "out" / "plain");
    const Container p = ReadContainer(other);
    ASSERT_TRUE(p.valid);
    // The two shows differ in pictures, size, options and stored files, yet the bytes up to the
    // offset must agree.
    EXPECT_EQ(p.offset, c.offset);
    EXPECT_EQ(other.substr(0, p.offset), program.substr(0, c.offset));
    EXPECT_EQ(p.flags, 0x02u);
    EXPECT_EQ(Names(p), std::vector<std::string>{"brisplay.swf"});

    const Outcome scr = Publish("scr " + Show() + " -o " + At("out/saver") + " --name 'Beach Days'");
    ASSERT_EQ(scr.status, 0) << scr.err;
    const std::string saver = Bytes(dir_ / "out" / "saver");
    const Container s = ReadContainer(saver);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(Names(s), std::vector<std::string>{"brisplay.swf"});
    // Puts a zero byte after each letter, which is right for ASCII text only.
    auto utf16 = [](const std::string& ascii) {
        std::string out;
        for (char ch : ascii) out += std::string{ch, '\0'};
        return out;
    };
    // Length 10, the name, a NUL, then the rest of the field's first text.
    const std::string field =
        std::string{10, 0} + utf16("Beach Days") + std::string(2, '\0') +
        utf16(std::string("Slide Show Screen Saver XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX").substr(11));
    // The name is laid over a longer placeholder text with a two-byte length in front. "Beach
    // Days" and its NUL cover the first 11 characters, "Slide Show ", so the old text goes on from
    // "Screen Saver". The search stops at the offset, so that the stored movie cannot supply a
    // match.
    EXPECT_NE(saver.substr(0, s.offset).find(field), std::string::npos);
    // No copy of the placeholder's beginning may be left anywhere in the program image.
    EXPECT_EQ(saver.substr(0, s.offset).find(utf16("Slide Show Screen Saver ")), std::string::npos);

    const Outcome cd = Publish("cd " + Show() + " -o " + At("out/cd") + " --full-screen");
    ASSERT_EQ(cd.status, 0) << cd.err;
    // The whole list, with the three earlier outputs, so a leftover probe or temporary file would
    // show here.
    EXPECT_EQ(Out(), (std::vector<std::string>{"cd", "cd/AutoRun.inf", "cd/slideshow.exe", "cd/slideshow.ico",
                                               "plain", "saver", "show"}));
    EXPECT_EQ(Bytes(dir_ / "out" / "cd" / "AutoRun.inf"),
              "[autorun]\r\nOPEN=slideshow.exe\r\nICON=slideshow.ico\r\n");
    const Container d = ReadContainer(Bytes(dir_ / "out" / "cd" / "slideshow.exe"));
    EXPECT_EQ(d.flags, 0x01u);
    // The icon of the CD is a file of its own beside the program, so the container holds the movie
    // alone.
    EXPECT_EQ(Names(d), std::vector<std::string>{"brisplay.swf"});
}
