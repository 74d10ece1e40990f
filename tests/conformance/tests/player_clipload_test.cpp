// Movies and pictures loaded into clips in our player, from files beside the movie: the clip
// keeps its placement and loses its content, a loaded movie plays its own script with _root
// as Flash gives it, pictures show at the clip's origin, and bad files and loading loops
// stay bounded with a note; the same for the pictures a field's img tags name (Ruffle plays
// from a web server and makes nothing for an img tag, so Flash Player 8's documented
// behaviour is the reference here).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <fstream>

#include <zlib.h>

#include "platform/swfplayer/Player.h"
#include "tools/asc/Compiler.h"

namespace {

class ClipLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("player-clipload-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(root_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> Movie(const std::string& source, int version = 8) {
        return asc::OneFrameMovie({asc::CompileActions(source, {version})}, version);
    }
    // Plays main.swf holding source for ticks ticks; each traced line is prefixed with the
    // tick it came in ("2: ..."). The player is kept for a look at its picture.
    std::vector<std::string> Play(const std::string& source, int ticks = 4, int version = 8) {
        Write("main.swf", Movie(source, version));
        std::vector<std::string> lines;
        int tick = 0;
        player_ = std::make_unique<swfplayer::Player>();
        player_->trace = [&](const std::string& line) {
            lines.push_back(std::to_string(tick) + ": " + line);
        };
        player_->Load((root_ / "main.swf").string());
        for (tick = 1; tick <= ticks; ++tick) player_->Step();
        player_->trace = nullptr;
        return lines;
    }
    bool Logged(const std::string& text) const {
        const auto& log = player_->Log();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::string LogText() const {
        std::string text;
        for (const std::string& l : player_->Log()) text += l + "\n";
        return text;
    }

    std::filesystem::path root_;
    std::unique_ptr<swfplayer::Player> player_;
};

TEST_F(ClipLoading, ALoadedMovieTakesTheClipsPlaceAndKeepsItsPlacement) {
    const auto child = Movie(
        "trace('child ' + this + ' ' + _root + ' ' + _parent + ' ' + this._url.substr(-10) + ' ' + "
        "_totalframes + "
        "' ' + _framesloaded + ' ' + (this.getBytesTotal() == this.getBytesLoaded()) + ' ' + "
        "(this.getBytesTotal() > 0));");
    Write("child.swf", child);
    const auto lines = Play(
        "var c = this.createEmptyMovieClip('c', 5); c._x = 30; c._alpha = 50; c._xscale = -200; c.v = 1;"
        "c.createEmptyMovieClip('kid', 1); c.onUnload = function() { trace('old unload ' + this.v); };"
        "c.loadMovie('child.swf'); trace('asked ' + c.v);"
        "this.onEnterFrame = function() { trace(c._x + ' ' + c._alpha + ' ' + c._xscale + ' ' + c.v + ' ' + "
        "c.kid + ' ' + c.getDepth() + ' ' + c._name); };",
        3);
    EXPECT_EQ(lines, (std::vector<std::string>{"1: asked 1", "1: 30 50 -200 1 _level0.c.kid 5 c",
                                               "2: 30 50 -200 1 _level0.c.kid 5 c", "2: old unload 1",
                                               "3: child _level0.c _level0 _level0 /child.swf 1 1 true true",
                                               "3: 30 50 -200 undefined undefined 5 c"}))
        << LogText();
}

TEST_F(ClipLoading, EveryWayOfNamingTheClipLoadsIntoIt) {
    Write("child.swf", Movie("trace('child ' + this);"));
    const std::string make = "var c = this.createEmptyMovieClip('c', 5); c.createEmptyMovieClip('d', 1);";
    const std::pair<std::string, std::string> cases[] = {
        {"c.loadMovie('child.swf');", "_level0.c"},
        {"loadMovie('child.swf', '_root.c');", "_level0.c"},
        {"loadMovie('child.swf', c.d);", "_level0.c.d"},
        {"c.d.loadMovie('child.swf');", "_level0.c.d"},
        {"new MovieClipLoader().loadClip('child.swf', c);", "_level0.c"},
        {"new MovieClipLoader().loadClip('child.swf', '_level0.c.d');", "_level0.c.d"},
        // The unload asked first goes first: the load after it stands.
        {"unloadMovie('c'); loadMovie('child.swf', 'c');", "_level0.c"},
        {"c.d.onEnterFrame = function() { this.loadMovie('child.swf'); delete this.onEnterFrame; };",
         "_level0.c.d"},
    };
    for (const auto& [source, clip] : cases) {
        const auto lines = Play(make + source, 4);
        EXPECT_EQ(lines, (std::vector<std::string>{"3: child " + clip})) << source << "\n" << LogText();
    }
}

TEST_F(ClipLoading, LockrootMakesTheLoadedMoviesRootItsOwn) {
    Write("free.swf", Movie("trace('free ' + _root + ' ' + _root.top);"));
    Write("locked.swf", Movie("this._lockroot = true; trace('locked ' + _root + ' ' + _root.top + ' ' + "
                              "_level0.top);"));
    const auto lines = Play(
        "var top = 'main'; this.createEmptyMovieClip('a', 1).loadMovie('free.swf');"
        "this.createEmptyMovieClip('b', 2).createEmptyMovieClip('in', 1).loadMovie('locked.swf');",
        3);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"3: free _level0 main", "3: locked _level0.b.in undefined main"}))
        << LogText();
}

TEST_F(ClipLoading, GetSwfVersionIsTheLoadedMoviesOwn) {
    Write("child.swf", Movie("trace('child ' + this.getSWFVersion() + ' ' + _parent.getSWFVersion());", 6));
    const auto lines = Play(
        "var c = this.createEmptyMovieClip('c', 5); trace(c.getSWFVersion()); c.loadMovie('child.swf');"
        "this.onEnterFrame = function() { trace(c.getSWFVersion()); };",
        3, 7);
    EXPECT_EQ(lines, (std::vector<std::string>{"1: 7", "1: 7", "2: 7", "3: child 6 7", "3: 6"}));
}

TEST_F(ClipLoading, MovieClipLoaderEventsAndUnloading) {
    Write("child.swf", Movie("trace('child frame'); var inside = 1;"));
    Write("text.swf", {'h', 'e', 'l', 'l', 'o'});
    Write("broken.swf", {'F', 'W', 'S', 8, 1, 0, 0, 0, 0});
    const auto lines = Play(
        "var l = new MovieClipLoader();"
        "l.onLoadStart = function(t) { trace('start ' + t); };"
        "l.onLoadComplete = function(t, s) { trace('complete ' + t + ' ' + s); };"
        "l.onLoadInit = function(t) { trace('init ' + t + ' ' + t.inside + ' ' + "
        "l.getProgress(t).bytesTotal);"
        " trace(l.unloadClip(t) + ' ' + t.inside + ' ' + _root.a.inside + ' ' + _root.a.getBytesTotal()); };"
        "l.onLoadError = function(t, e) { trace('error ' + t + ' ' + e + ' ' + t.v); };"
        "var a = this.createEmptyMovieClip('a', 1); l.loadClip('child.swf', a);"
        "var b = this.createEmptyMovieClip('b', 2); b.v = 'kept'; l.loadClip('text.swf', b);"
        "var c = this.createEmptyMovieClip('c', 3); c.v = 'kept'; l.loadClip('broken.swf', c);"
        "var d = this.createEmptyMovieClip('d', 4); l.loadClip('none.swf', d);",
        4);
    const std::string size = std::to_string(std::filesystem::file_size(root_ / "child.swf"));
    EXPECT_EQ(lines, (std::vector<std::string>{"2: start _level0.a", "2: complete _level0.a 0",
                                               "2: error _level0.b LoadNeverCompleted kept",
                                               "2: error _level0.c LoadNeverCompleted kept",
                                               "2: error _level0.d URLNotFound undefined", "3: child frame",
                                               "3: init _level0.a 1 " + size, "3: true 1 1 0"}))
        << LogText();
    EXPECT_TRUE(Logged("not a movie or a JPEG, PNG or GIF picture"));
    EXPECT_TRUE(Logged("damaged"));
}

TEST_F(ClipLoading, PicturesShowAtTheClipsOriginUnderItsTransform) {
    QImage red(10, 8, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString((root_ / "red.png").string()), "PNG"));
    QImage blue(10, 8, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QString::fromStdString((root_ / "blue.jpg").string()), "JPEG", 100));
    const auto lines = Play(
        "var a = this.createEmptyMovieClip('a', 1); a._x = 10; a._y = 10; a._xscale = 200;"
        "a.loadMovie('red.png');"
        "var b = this.createEmptyMovieClip('b', 2); b._x = 60; b._y = 10; b._rotation = 90;"
        "new MovieClipLoader().loadClip('blue.jpg', b);"
        "this.onEnterFrame = function() { trace(a._width + ' ' + a._height + ' ' + b._width + ' ' + "
        "b._height); "
        "};",
        3);
    EXPECT_EQ(lines, (std::vector<std::string>{"1: 0 0 0 0", "2: 0 0 0 0", "3: 20 8 8 10"})) << LogText();
    QImage frame(player_->ViewSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    player_->Render(frame);
    const QTransform stage = player_->StageTransform();
    auto at = [&](double x, double y) {
        return frame.pixelColor(stage.map(QPointF(x * 20, y * 20)).toPoint());
    };
    EXPECT_EQ(at(28, 14), QColor(255, 0, 0));
    EXPECT_EQ(at(32, 14), QColor(255, 255, 255));
    const QColor inBlue = at(56, 18);
    EXPECT_TRUE(inBlue.blue() > 240 && inBlue.red() < 16) << inBlue.name().toStdString();
    EXPECT_EQ(at(62, 18), QColor(255, 255, 255));
}

TEST_F(ClipLoading, MoviesLoadingThemselvesStayBounded) {
    // Every copy loads the movie again into a new clip of its own in each of its first three
    // frames (and into a sibling that is not there).
    const auto lines = Play(
        "var n = 0; this.onEnterFrame = function() { if (++n > 3) return;"
        " this.createEmptyMovieClip('m' + n, n).loadMovie('main.swf');"
        " if (n == 3 && this != _level0) this._parent['m' + (n + 1)].loadMovie('main.swf'); };",
        40);
    (void)lines;
    EXPECT_TRUE(Logged("movies loaded into clips")) << LogText();
    player_->Step();
    QImage frame(player_->ViewSize(), QImage::Format_ARGB32_Premultiplied);
    player_->Render(frame);
}

// A picture's pixel on the stage after the player's last step.
QColor StagePixel(swfplayer::Player& player, double x, double y) {
    QImage frame(player.ViewSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    player.Render(frame);
    return frame.pixelColor(player.StageTransform().map(QPointF(x * 20, y * 20)).toPoint());
}

// A field's img tags that name files beside the movie load into clips inside the field, as
// loadMovie loads them: a picture scaled to the width and height the tag gives, a movie
// with the field as its parent; the clips are there, empty, before their files come.
TEST_F(ClipLoading, AFieldsPicturesLoadFromFilesBesideTheMovie) {
    QImage red(30, 15, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString((root_ / "red.png").string()), "PNG"));
    Write("child.swf",
          Movie("trace('child ' + this + ' ' + _parent + ' ' + (_parent instanceof TextField));"));
    const auto lines = Play(
        "this.createTextField('t', 1, 20, 10, 300, 200); t.html = t.multiline = t.wordWrap = true;"
        "t.htmlText = \"<img src='red.png' id='a' width='60' height='30' hspace='0' vspace='0'>"
        "<img src='child.swf' id='b' align='right'>text\";"
        "trace(typeof t.a + ' ' + t.a._width + ' ' + t.b);"
        "this.onEnterFrame = function() { trace(t.a._width + ' ' + t.a._height + ' ' + t.a._x + ' ' + "
        "t.a._y); };",
        3);
    EXPECT_EQ(lines, (std::vector<std::string>{"1: movieclip 0 _level0.t.b", "1: 0 0 2 2", "2: 0 0 2 2",
                                               "3: child _level0.t.b _level0.t true", "3: 60 30 2 2"}))
        << LogText();
    EXPECT_EQ(StagePixel(*player_, 20 + 2 + 58, 10 + 2 + 28), QColor(255, 0, 0));
    EXPECT_EQ(StagePixel(*player_, 20 + 2 + 30, 10 + 2 + 33), QColor(255, 255, 255));
}

// Without a size, nothing is reserved until the file comes; then the picture shows at its
// own size and the text breaks again around it.
TEST_F(ClipLoading, APictureWithoutASizeTakesItsRoomWhenItComes) {
    QImage red(100, 60, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString((root_ / "red.png").string()), "PNG"));
    const auto lines = Play(
        "this.createTextField('t', 1, 0, 0, 200, 300); t.html = t.multiline = t.wordWrap = true;"
        "t.htmlText = \"<img src='red.png' id='a'>one two three four five six seven eight nine ten\";"
        "trace(t.textHeight < 60);"
        "this.onEnterFrame = function() { trace(t.a._width + ' ' + (t.textHeight >= 76)); };",
        3);
    EXPECT_EQ(lines, (std::vector<std::string>{"1: true", "1: 0 false", "2: 0 false", "3: 100 true"}))
        << LogText();
    EXPECT_EQ(StagePixel(*player_, 2 + 8 + 50, 2 + 8 + 30), QColor(255, 0, 0));
}

// Sources the local rules refuse, files that are no picture and damaged ones leave an empty
// clip with a note; new text drops the loads still waiting for the clips it removed.
TEST_F(ClipLoading, AFieldsPicturesThatCannotLoadLeaveANote) {
    std::filesystem::create_directories(root_ / "in");
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString((root_ / "red.png").string()), "PNG"));
    Write("text.png", {'h', 'e', 'l', 'l', 'o'});
    Write("broken.png", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0x7f});
    Write(
        "in/main.swf",
        Movie("this.createTextField('t', 1, 0, 0, 300, 200); t.html = true;"
              "t.htmlText = \"<img src='../red.png' id='up'><img src='http://127.0.0.1/red.png' id='net'>"
              "<img src='/etc/passwd' id='abs'><img src='../text.png' id='text'>\";"
              "this.onEnterFrame = function() { trace(t.up + ' ' + t.net._width + ' ' + t.abs._width); };"));
    std::vector<std::string> lines;
    player_ = std::make_unique<swfplayer::Player>();
    player_->trace = [&](const std::string& line) { lines.push_back(line); };
    player_->Load((root_ / "in/main.swf").string());
    for (int tick = 0; tick < 3; ++tick) player_->Step();
    EXPECT_EQ(lines.back(), "_level0.t.up 0 0") << LogText();
    EXPECT_TRUE(Logged("red.png")) << LogText();
    EXPECT_TRUE(Logged("127.0.0.1")) << LogText();
    StagePixel(*player_, 10, 10);

    const auto more = Play(
        "this.createTextField('t', 1, 0, 0, 300, 200); t.html = true;"
        "t.htmlText = \"<img src='text.png' id='a'><img src='broken.png' id='b'><img src='red.png' id='c'>\";"
        "t.htmlText = 'gone';"
        "this.onEnterFrame = function() { trace(t.a + ' ' + t.c); };",
        3);
    EXPECT_EQ(more.back(), "3: undefined undefined");
    EXPECT_FALSE(Logged("not loaded into")) << LogText();
    const auto bad = Play(
        "this.createTextField('t', 1, 0, 0, 300, 200); t.html = true;"
        "t.htmlText = \"<img src='text.png' id='a'><img src='broken.png' id='b'>\";"
        "this.onEnterFrame = function() { trace(t.a._width + ' ' + t.b._width); };",
        3);
    EXPECT_EQ(bad.back(), "3: 0 0");
    EXPECT_TRUE(Logged("not a movie or a JPEG, PNG or GIF picture")) << LogText();
    EXPECT_TRUE(Logged("damaged")) << LogText();
    StagePixel(*player_, 10, 10);
}

// MPEG-1 Layer III frames of silence (128 kbit/s, 44.1 kHz), count of them.
std::vector<std::uint8_t> SilentMp3Frames(int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        const std::vector<std::uint8_t> header = {0xff, 0xfb, 0x90, 0x00};
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.resize(bytes.size() + 417 - header.size(), 0);
    }
    return bytes;
}

// A PNG file whose header announces width x height pixels, then the start of its pixels.
std::vector<std::uint8_t> AnnouncedPng(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto u32 = [&bytes](std::uint32_t v) {
        for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body) {
        u32(static_cast<std::uint32_t>(body.size()));
        const std::size_t from = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), body.begin(), body.end());
        u32(static_cast<std::uint32_t>(
            crc32(0, bytes.data() + from, static_cast<uInt>(bytes.size() - from))));
    };
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0}) header.push_back(static_cast<std::uint8_t>(v >> shift));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    chunk("IHDR", header);
    chunk("IDAT", std::vector<std::uint8_t>(64, 0));
    return bytes;
}

// What the log says of a file that is whole but too large, or of another kind than asked
// for: so, not that it is damaged.
TEST_F(ClipLoading, FilesTooLargeOrOfAnotherKindAreNamedSo) {
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0};
    const auto frames = SilentMp3Frames(20);
    gif.insert(gif.end(), frames.begin(), frames.end());
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* script;
        const char* said;
    } cases[] = {
        {"huge.png", AnnouncedPng(10000, 10000),
         "this.createEmptyMovieClip('m', 1); m.loadMovie('huge.png');",
         "too large: picture larger than the player's cap"},
        {"sound.gif", gif, "var s = new Sound(); s.loadSound('sound.gif', false);",
         "sound.gif is not MP3 sound"},
    };
    for (const Case& c : cases) {
        Write(c.file, c.bytes);
        Play(c.script, 3);
        EXPECT_TRUE(Logged(c.said)) << LogText();
        EXPECT_FALSE(Logged("damaged")) << LogText();
    }
    // The same frames as a file of their own are sound.
    Write("sound.mp3", frames);
    Play("var s = new Sound(); s.onLoad = function (ok) { trace(ok); }; s.loadSound('sound.mp3', false);", 3);
    EXPECT_FALSE(Logged("is not MP3 sound")) << LogText();
}

}  // namespace
