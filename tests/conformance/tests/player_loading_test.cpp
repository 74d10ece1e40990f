// Loading with a movie played from disk in our player: the files beside it and below it
// load, paths out of its folder and network addresses are refused, every load completes on
// a later tick (never in the action that asked), and hostile files and loops stay bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/swfplayer/Player.h"
#include "tools/asc/Compiler.h"

namespace {

// Gives each test a folder of its own under the system's temporary one, with a movie folder, files
// to load and a secret.txt just outside it. A test passes ActionScript to Play, which compiles it
// to a one-frame movie, plays it from that folder and returns the traced lines, each marked with
// its tick. The player's log stays in log_ for Logged and LogText. SharedObjects builds on this
// and moves the saved objects into the same folder, so that several Play calls of one test see
// each other's data.
class PlayerLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("player-loading-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its files behind, and an old file would change
        // what the loads find.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "movie/data");
        // These are 15 bytes, the count the LoadVars test expects, and the plus sign is read as a
        // space.
        Write("movie/vars.txt", "a=1&b=two+words");
        Write("movie/data/doc.xml", "<?xml version=\"1.0\"?><list><item id=\"7\">x</item></list>");
        // It lies one level above the movie, so "../secret.txt" names a file that exists: a load
        // that fails was refused, not merely unlucky.
        Write("secret.txt", "a=secret");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Replaces a file of the same name. The folder must already exist, as ofstream makes none, and
    // binary mode keeps the bytes as given.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }

    // Plays a movie of one frame holding source from the movie folder for ticks ticks; each
    // traced line is prefixed with the tick it came in ("2: ...").
    std::vector<std::string> Play(const std::string& source, int ticks = 4, int version = 8) {
        const auto bytes = asc::OneFrameMovie({asc::CompileActions(source, {version})}, version);
        const auto path = root_ / "movie/main.swf";
        Write("movie/main.swf", std::string(bytes.begin(), bytes.end()));
        std::vector<std::string> lines;
        // Lines traced while loading, before the first step, would carry 0.
        int tick = 0;
        // Declared after lines and tick, which the trace callback refers to, so the player is
        // destroyed before them.
        swfplayer::Player player;
        // Set before Load so that no line is missed.
        player.trace = [&](const std::string& line) { lines.push_back(std::to_string(tick) + ": " + line); };
        player.Load(path.string());
        // The loop counts in the outer variable, since that is the one the callback reads.
        for (tick = 1; tick <= ticks; ++tick) player.Step();
        // Replaces the log of the Play before, so Logged speaks only of the latest run, and is
        // taken while the player still exists.
        log_ = player.Log();
        return lines;
    }
    std::string LogText() const {
        std::string text;
        for (const std::string& l : log_) text += l + "\n";
        return text;
    }
    bool Logged(const std::string& text) const {
        return std::any_of(log_.begin(), log_.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::filesystem::path root_;
    std::vector<std::string> log_;
};

// load() returns true even for a path that will be refused; the failure arrives through
// onLoad(false), with 0 bytes loaded and no total. "asked" comes before onLoad in each case, so
// the load never completes inside the call.
TEST_F(PlayerLoading, LoadVarsReadsFilesBesideTheMovieAfterTheTicksScripts) {
    struct Case {
        std::string url;
        std::vector<std::string> lines;
    };
    // An absolute path to an existing file, to show that naming the file in full gets no further
    // than "../".
    const std::string secret = (root_ / "secret.txt").string();
    // The second url leaves data again but ends up inside the movie's folder, so it loads: what
    // counts is where the path leads, not whether it contains "..".
    const Case cases[] = {
        {"vars.txt", {"1: true", "1: asked", "1: onLoad true 1 two words 15 15"}},
        {"data/../vars.txt", {"1: true", "1: asked", "1: onLoad true 1 two words 15 15"}},
        {"missing.txt", {"1: true", "1: asked", "1: onLoad false undefined undefined 0 undefined"}},
        {"../secret.txt", {"1: true", "1: asked", "1: onLoad false undefined undefined 0 undefined"}},
        {secret, {"1: true", "1: asked", "1: onLoad false undefined undefined 0 undefined"}},
        {"http://127.0.0.1/vars.txt",
         {"1: true", "1: asked", "1: onLoad false undefined undefined 0 undefined"}},
    };
    for (const Case& c : cases) {
        const auto lines = Play(
            "var v = new LoadVars(); v.onLoad = function(ok) { trace('onLoad ' + ok + ' ' + this.a + ' '"
            " + this.b + ' ' + this.getBytesLoaded() + ' ' + this.getBytesTotal()); };"
            "trace(v.load('" +
            c.url + "')); trace('asked');");
        EXPECT_EQ(lines, c.lines) << c.url;
    }
    EXPECT_TRUE(Logged("outside the movie's folder") || Logged("no network"));
}

// The first object parses: ignoreWhite is set, firstChild is the list and its firstChild the item
// with id 7. The second replaces onData, so it gets the raw text, 55 characters long, and no
// parsing is traced.
TEST_F(PlayerLoading, XmlLoadParsesWhatItRead) {
    const auto lines = Play(
        "var x = new XML(); x.ignoreWhite = true; x.onLoad = function(ok) { trace(ok + ' ' + this.status + ' "
        "' +"
        " this.loaded + ' ' + this.firstChild.firstChild.attributes.id + ' ' + this.xmlDecl); };"
        "x.load('data/doc.xml'); trace(x.loaded);"
        "var raw = new XML(); raw.onData = function(text) { trace('data ' + text.length); }; "
        "raw.load('data/doc.xml');");
    EXPECT_EQ(lines, (std::vector<std::string>{"1: false", "1: true 0 true 7 <?xml version=\"1.0\"?>",
                                               "1: data 55"}))
        << LogText();
}

// _root and level 0 are the same clip, so two loads give two onData calls. The missing file gives
// none, which is why only three lines are expected.
TEST_F(PlayerLoading, LoadVariablesSetsTheClipsVariablesThenOnData) {
    const auto lines = Play(
        "_root.onData = function() { trace('onData ' + _root.a + ' ' + _root.b); };"
        "loadVariables('vars.txt', _root); loadVariablesNum('vars.txt', 0); trace('asked ' + _root.a);"
        "this.loadVariables('nothing.txt');");
    EXPECT_EQ(lines, (std::vector<std::string>{"1: asked undefined", "1: onData 1 two words",
                                               "1: onData 1 two words"}))
        << LogText();
}

TEST_F(PlayerLoading, HostileFilesAndLoopsStayBounded) {
    // Nesting past the parser's bound, a file that is not text, a movie that loads every frame.
    std::string deep;
    // Opens 100000 elements and closes none of them.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    Write("movie/deep.xml", deep);
    // The explicit length is needed because the second byte is zero, where a plain C string would
    // end; 10 takes in the closing zero as well.
    Write("movie/binary.txt", std::string("\xFF\x00\xC3=\x01&&&=", 10));
    const auto lines = Play(
        "var x = new XML(); x.onLoad = function(ok) { trace('deep ' + ok + ' ' + this.status); }; "
        "x.load('deep.xml');"
        "var v = new LoadVars(); v.onLoad = function(ok) { trace('binary ' + ok); }; v.load('binary.txt');"
        "var n = 0; for (var i = 0; i < 5000; i++) { if (new LoadVars().load('vars.txt')) n++; } trace(n);",
        6);
    // An assertion that stops the test, as the lines below index the first three entries.
    ASSERT_GE(lines.size(), 3u);
    // With those two, 256 loads wait at once and further calls return false. The count is traced
    // first because the handlers run only after the script.
    EXPECT_EQ(lines[0], "1: 254");  // two loads were waiting already
    // Reading the file worked, so onLoad gets true; the parser's trouble shows in status alone.
    EXPECT_EQ(lines[1], "1: deep true -7");
    EXPECT_EQ(lines[2], "1: binary true");
    EXPECT_TRUE(Logged("too many loads waiting"));
}

}  // namespace

namespace {

class SharedObjects : public PlayerLoading {
  protected:
    void SetUp() override {
        PlayerLoading::SetUp();
        kept_ = qgetenv("XDG_DATA_HOME");
        // Saved objects go under the test's folder, so they start out absent, leave the user's own
        // data alone and vanish with the folder.
        qputenv("XDG_DATA_HOME", (root_ / "home").string().c_str());
    }
    void TearDown() override {
        // Restored before the base class deletes the folder that the variable points into.
        qputenv("XDG_DATA_HOME", kept_);
        PlayerLoading::TearDown();
    }
    QByteArray kept_;
};

// Two players run one after the other, so what the second reads must have come from disk. The
// object that contains itself must come back as the same object, and the function is not kept.
TEST_F(SharedObjects, KeptBetweenRunsWithFlashsSizeRules) {
    // Joining 200001 empty entries gives 200000 letters, well over the limit, so flush() returns
    // false for "big". "exit" is never flushed by the script, yet has to be on disk when Play
    // returns.
    const auto first = Play(
        "var so = SharedObject.getLocal('prefs'); trace(so.data.n); so.data.n = 3; so.data.s = 'x';"
        "so.data.list = [1, 'two', {k: true}]; so.data.when = new Date(86400000); so.data.o = {}; "
        "so.data.o.me = so.data.o;"
        "so.data.f = function() {}; trace(so.getSize() > 0); trace(so.flush());"
        "var big = SharedObject.getLocal('big'); big.data.s = new Array(200001).join('a'); "
        "trace(big.flush());"
        "var exit = SharedObject.getLocal('exit'); exit.data.v = 'at exit';",
        1);
    EXPECT_EQ(first, (std::vector<std::string>{"1: undefined", "1: true", "1: true", "1: false"}))
        << LogText();
    // Checked before the second Play, which replaces the log.
    EXPECT_TRUE(Logged("100 KB"));
    const auto second = Play(
        "var d = SharedObject.getLocal('prefs').data; trace(d.n + ' ' + d.s + ' ' + d.list[1] + ' ' + "
        "d.list[2].k +"
        " ' ' + d.when.getTime() + ' ' + (d.o.me == d.o) + ' ' + typeof d.f);"
        "trace(SharedObject.getLocal('exit').data.v); trace(SharedObject.getLocal('big').data.s);"
        "var p = SharedObject.getLocal('prefs'); p.clear(); trace(p.data.n);",
        1);
    EXPECT_EQ(second, (std::vector<std::string>{"1: 3 x two true 86400000 true undefined", "1: at exit",
                                                "1: undefined", "1: undefined"}))
        << LogText();
    const auto files = root_ / "home";
    std::size_t count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(files))
        if (e.path().extension() == ".sol") ++count;
    EXPECT_EQ(count, 1u);  // "exit"; "prefs" cleared, "big" never written
}

TEST_F(SharedObjects, ADamagedFileReadsAsFarAsItGoes) {
    Play("var so = SharedObject.getLocal('prefs'); so.data.a = 1; so.data.b = 'two'; so.flush();", 1);
    std::filesystem::path file;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_ / "home"))
        if (e.path().extension() == ".sol") file = e.path();
    ASSERT_FALSE(file.empty());
    // Cutting three bytes damages b, which was stored last, and leaves a whole.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
    const auto lines = Play("var d = SharedObject.getLocal('prefs').data; trace(d.a + ' ' + d.b);", 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"1: 1 undefined"}));
    EXPECT_TRUE(Logged("damaged"));
}

// Names with '/' make folders, which count in the site's allowance with its files as the
// disk spends blocks on them (4 KB for a folder, a file's bytes in whole blocks); clearing
// an object takes the folders it leaves empty. The site's usage is measured at each write.
TEST_F(SharedObjects, FoldersCountInTheAllowanceAndObjectsAreBounded) {
    // An object here costs 12 KB, two folders and a file of 4 KB each. Eight take 96 KB and a
    // ninth would make 108, so the loop stops with n at 8. Clearing the first frees 12 KB, and the
    // object that was refused then fits.
    const auto first = Play(
        "var n = 0; while (n < 100) { var so = SharedObject.getLocal('d' + n + '/e' + n + '/f' + n, '/');"
        " so.data.v = n; if (!so.flush()) break; ++n; } trace(n);"
        "SharedObject.getLocal('d0/e0/f0', '/').clear();"
        "var last = SharedObject.getLocal('d' + n + '/e' + n + '/f' + n, '/'); last.data.v = n;"
        "trace(last.flush());",
        1);
    // 8 objects of two folders and a file (a block each) fill the 100 KB.
    EXPECT_EQ(first, (std::vector<std::string>{"1: 8", "1: true"})) << LogText();
    EXPECT_TRUE(Logged("100 KB"));
    std::filesystem::path site;
    // The folder named after the site holds its objects; the tests look for it rather than rely on
    // where it lies.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_ / "home"))
        if (e.path().filename() == "localhost") site = e.path();
    ASSERT_FALSE(site.empty());
    EXPECT_FALSE(std::filesystem::exists(site / "d0")) << "cleared with its folders";
    EXPECT_TRUE(std::filesystem::exists(site / "d8/e8/f8.sol"));

    // The site stands at 96 KB again, so d99 with its 12 KB is refused. Clearing d1 to d8 empties
    // the site, and names in the loop that were never saved do no harm. Flat names need no
    // folders, so 25 files of 4 KB reach exactly 100 KB, which is still allowed.
    const auto second = Play(
        "var so = SharedObject.getLocal('d99/e/f', '/'); so.data.v = 1; trace(so.flush()); so.clear();"
        "for (var i = 1; i <= 48; ++i) SharedObject.getLocal('d' + i + '/e' + i + '/f' + i, '/').clear();"
        "var ok = 0; for (var i = 0; i < 300; ++i) { var o = SharedObject.getLocal('o' + i, '/'); o.data.v = "
        "i;"
        " if (o.flush()) ++ok; } trace(ok);",
        1);
    // Objects of a block each: 25 fill the 100 KB.
    EXPECT_EQ(second, (std::vector<std::string>{"1: false", "1: 25"})) << LogText();
    EXPECT_TRUE(Logged("100 KB"));
    std::size_t files = 0, folders = 0;
    // The lock file is left out, as it is no saved object. The conditional picks which of the two
    // counters to raise.
    for (const auto& e : std::filesystem::recursive_directory_iterator(site))
        if (e.path().filename() != ".lock") ++(e.is_directory() ? folders : files);
    EXPECT_EQ(files, 25u);
    EXPECT_EQ(folders, 0u);
}

// Players on one site at once (four here, each flushing objects of its own names, of a block
// each, as fast as it can): each measures the site under the site's lock as it writes, so that
// together they keep within its allowance, and fill it.
TEST_F(SharedObjects, PlayersOnOneSiteAtOnceKeepWithinItsAllowance) {
    for (int i = 0; i < 4; ++i) {
        // Eleven doublings make s 2048 letters long, so an object fits in one 4 KB block. The
        // player's number in the name keeps the four from writing the same object.
        const std::string source =
            "var s = 'x'; for (var i = 0; i < 11; ++i) s += s; var n = 0;\n"
            "this.onEnterFrame = function () { for (var k = 0; k < 10; ++k, ++n) {\n"
            "  var so = SharedObject.getLocal('p" +
            std::to_string(i) + "_' + n, '/'); so.data.s = s; so.flush(); } };";
        // All movies are compiled and written before any thread starts, so the threads only read
        // them.
        const auto bytes = asc::OneFrameMovie({asc::CompileActions(source, {8})}, 8);
        Write("movie/main" + std::to_string(i) + ".swf", std::string(bytes.begin(), bytes.end()));
    }
    std::vector<std::thread> players;
    for (int i = 0; i < 4; ++i)
        players.emplace_back([this, i] {
            swfplayer::Player player;
            player.Load((root_ / ("movie/main" + std::to_string(i) + ".swf")).string());
            for (int tick = 0; tick < 10; ++tick) player.Step();
        });
    // The disk is measured only after every player has ended, so no file appears or grows during
    // the count.
    for (auto& player : players) player.join();
    constexpr std::uintmax_t kBlock = 4096;
    std::uintmax_t disk = 0, files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_ / "home")) {
        // The slash after the name leaves out the site's own folder and counts only what lies in
        // it.
        const bool inSite = e.path().string().find("/localhost/") != std::string::npos;
        if (!inSite || e.path().filename() == ".lock") continue;
        if (e.is_directory()) disk += kBlock;
        if (e.is_regular_file()) {
            // Rounds up to whole blocks: 2100 bytes count as 4096, and 4097 bytes as 8192.
            disk += (e.file_size() + kBlock - 1) / kBlock * kBlock;
            ++files;
        }
    }
    // 100 KB is 102400 bytes, exactly 25 blocks, so the two checks together demand a full site
    // that is not one block over.
    EXPECT_LE(disk, 100u * 1024);
    EXPECT_EQ(files, 25u) << "the site is filled";
}

}  // namespace

namespace {

// Five loads start in one script, and the exact list of lines fixes both the order of events and
// their ticks.
TEST_F(PlayerLoading, MovieClipLoaderTellsItsListenersInFlashsOrder) {
    const auto level = asc::OneFrameMovie({asc::CompileActions("trace('level frame');", {8})}, 8);
    Write("movie/level.swf", std::string(level.begin(), level.end()));
    // It has the signature of an SWF file but no valid movie behind it, so it is found and then
    // fails differently from a missing file.
    Write("movie/broken.swf", "FWS garbage");
    // Each loadClip returns true, even for the missing file and the path out of the folder, and
    // both of those report URLNotFound. The loader's own onLoadInit is called before the one of
    // the listener added to it.
    const auto lines = Play(
        "var l = new MovieClipLoader(); var o = {};"
        "o.onLoadStart = function(t) { trace('start ' + t); };"
        "o.onLoadProgress = function(t, a, b) { trace('progress ' + t + ' ' + (a == b) + ' ' + (a > 0)); };"
        "o.onLoadComplete = function(t) { trace('complete ' + t); };"
        "o.onLoadInit = function(t) { trace('init ' + t + ' ' + l.getProgress(t).bytesTotal); };"
        "o.onLoadError = function(t, e) { trace('error ' + e); };"
        "l.addListener(o); l.onLoadInit = function(t) { trace('loader init'); };"
        "trace(l.loadClip('level.swf', 1)); trace(l.loadClip('missing.swf', 2)); "
        "trace(l.loadClip('../x.swf', 3));"
        "trace(l.loadClip('broken.swf', 4)); trace(l.loadClip('level.swf', this.createEmptyMovieClip('c', "
        "1)));",
        6);
    // bytesTotal must equal the length of the file written above.
    const std::string size = std::to_string(level.size());
    // For the clip, start, progress and complete come in tick 2, but init waits until its first
    // frame has run in tick 3. The broken file reports its error last, in tick 4, so fewer ticks
    // than that would lose the line.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "1: true", "1: true", "1: true", "1: true", "1: true", "1: error URLNotFound",
                         "1: error URLNotFound", "1: level frame",
                         // Into a level: the events once its first frame ran.
                         "2: start _level1", "2: progress _level1 true true", "2: complete _level1",
                         "2: loader init", "2: init _level1 " + size, "2: start _level0.c",
                         "2: progress _level0.c true true", "2: complete _level0.c", "3: level frame",
                         "3: loader init", "3: init _level0.c " + size, "4: error LoadNeverCompleted"}))
        << LogText();
}

}  // namespace
