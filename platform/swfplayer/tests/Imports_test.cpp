// Symbols imported from a movie beside the importer (ImportAssets, ImportAssets2): placed and
// attached as its own; imports that are missing, not regular files, not movies, outside the
// movie's folder, too large or importing themselves leave an empty place and a line in the
// log, without waiting or running away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Bitmaps.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "swf/Styles.h"
#include "tests/fifo/NamedPipe.h"
#include "tools/asc/Compiler.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Names(int id, const std::string& name) {
    std::vector<std::uint8_t> body = {1, 0, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
    for (char c : name) body.push_back(static_cast<std::uint8_t>(c));
    body.push_back(0);
    return body;
}

// ImportAssets2 of one symbol from url as id.
std::unique_ptr<testmovies::RawTag> Import(const std::string& url, int id, const std::string& name) {
    std::vector<std::uint8_t> body(url.begin(), url.end());
    body.insert(body.end(), {0, 1, 0});
    const auto names = Names(id, name);
    body.insert(body.end(), names.begin(), names.end());
    return std::make_unique<testmovies::RawTag>(71, body);
}

// A 40 x 40 square filled with a one-pixel bitmap of the colour (premultiplied ARGB bytes).
std::uint16_t BitmapSquare(swf::FMovie& m, const std::uint8_t* pixel) {
    auto* bits = m.AddDef(std::make_unique<swf::FTagDefineBitsLossless2>(5, 1, 1, 0, nullptr, pixel));
    auto* shape = m.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 800, 800)));
    const int fill = shape->AddFillStyle(
        std::make_unique<swf::FFillStyleBitmap>(bits->id, swf::FMatrix(800.0, 800.0, 0, 0), false));
    shape->AddRectangle(0, 0, 800, 800, 0, static_cast<std::uint16_t>(fill), 0);
    return shape->id;
}

// A movie exporting "lent": a clip holding a 40 x 40 green square whose fill is a bitmap
// (so that its reference to the bitmap is renumbered too); it imports from importFrom
// when given.
std::vector<std::uint8_t> Lender(const std::string& importFrom = {}) {
    swf::FMovie m(8);
    if (!importFrom.empty()) m.Add(Import(importFrom, 900, "lent"));
    static const std::uint8_t pixel[] = {255, 0, 200, 0};  // opaque green
    const std::uint16_t shape = BitmapSquare(m, pixel);
    auto lent = std::make_unique<swf::FSprite>();
    lent->PlaceObject(shape, 1);
    lent->ShowFrame();
    const std::uint16_t id = m.AddDefTag(std::move(lent))->id;
    m.Add(std::make_unique<testmovies::RawTag>(56, Names(id, "lent")));
    m.ShowFrame();
    return testmovies::Bytes(m, 100, 100);
}

// Imports "lent" from url as id 500, places it at (10, 10) and attaches it at (60, 10).
std::vector<std::uint8_t> Importer(const std::string& url) {
    swf::FMovie m(8);
    m.Add(Import(url, 500, "lent"));
    m.PlaceObject(500, 1, 200, 200, "placed");
    m.Add(std::make_unique<testmovies::RawTag>(
        12, asc::CompileActions("var a = attachMovie('lent', 'a', 10); a._x = 60; a._y = 10; stop();", {})));
    m.ShowFrame();
    return testmovies::Bytes(m, 120, 60);
}

class ImportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
        dir_ = fs::temp_directory_path() / ("swfplayer-imports-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir_ / name;
    }

    fs::path dir_;
};

TEST_F(ImportsTest, AnImportedSymbolIsPlacedAndAttached) {
    Write("lender.swf", Lender());
    swfplayer::Player player;
    player.Load(Write("main.swf", Importer("lender.swf")).string());
    const QImage frame = testmovies::Frame(player, 1);
    EXPECT_EQ(frame.pixel(30, 30), qRgb(0, 200, 0)) << "placed from the timeline";
    EXPECT_EQ(frame.pixel(80, 30), qRgb(0, 200, 0)) << "attached by its name";
    EXPECT_EQ(frame.pixel(110, 30), qRgb(255, 255, 255));
    for (const std::string& line : player.Log()) EXPECT_EQ(line.find("import"), std::string::npos) << line;
}

// An imported picture takes its room in the importer's picture memory: with room for one
// picture, the importer's own square drawn over it is kept and the lent one left out.
TEST_F(ImportsTest, ImportedPicturesShareTheImportersPictureMemory) {
    Write("lender.swf", Lender());
    swf::FMovie m(8);
    m.Add(Import("lender.swf", 500, "lent"));
    static const std::uint8_t red[] = {255, 220, 0, 0};
    const std::uint16_t own = BitmapSquare(m, red);
    m.PlaceObject(500, 1, 200, 200, "placed");
    m.PlaceObject(own, 2, 1200, 200, "own");
    m.ShowFrame();
    swfplayer::Player player;
    swfplayer::Player::Limits limits;
    limits.movie.heldPixels = 1;
    player.SetLimits(limits);
    player.Load(Write("main.swf", testmovies::Bytes(m, 120, 60)).string());
    testmovies::Frame(player, 1);
    const QImage frame = testmovies::Frame(player);  // the plan made from the first frame
    EXPECT_EQ(frame.pixel(80, 30), qRgb(220, 0, 0)) << "the importer's own, on top";
    EXPECT_EQ(frame.pixel(30, 30), qRgb(255, 255, 255)) << "the lent picture, left out";
}

// A lender whose "lent" counts its init actions' runs in _global.inits and whose "other" (a
// 40 x 40 square) only its own clips attach: the importer takes "lent" alone.
TEST_F(ImportsTest, AnImportedClipKeepsItsMovie) {
    {
        swf::FMovie m(8);
        static const std::uint8_t pixel[] = {255, 0, 200, 0};
        const std::uint16_t shape = BitmapSquare(m, pixel);
        auto other = std::make_unique<swf::FSprite>();
        other->PlaceObject(shape, 1);
        other->ShowFrame();
        const std::uint16_t otherId = m.AddDefTag(std::move(other))->id;
        auto lent = std::make_unique<swf::FSprite>();
        lent->ShowFrame();
        const std::uint16_t lentId = m.AddDefTag(std::move(lent))->id;
        std::vector<std::uint8_t> init = {static_cast<std::uint8_t>(lentId), static_cast<std::uint8_t>(lentId >> 8)};
        const auto actions = asc::CompileActions("_global.inits = (_global.inits | 0) + 1;", {});
        init.insert(init.end(), actions.begin(), actions.end());
        m.Add(std::make_unique<testmovies::RawTag>(59, init));
        auto names = Names(lentId, "lent");
        names[0] = 2;
        const auto second = Names(otherId, "other");
        names.insert(names.end(), second.begin() + 2, second.end());
        m.Add(std::make_unique<testmovies::RawTag>(56, names));
        m.ShowFrame();
        Write("lender.swf", testmovies::Bytes(m, 100, 100));
    }
    // Two frames that loop: the import's frame comes again.
    swf::FMovie m(8);
    m.Add(Import("lender.swf", 500, "lent"));
    m.PlaceObject(500, 1, 0, 0, "placed");
    m.Add(std::make_unique<testmovies::RawTag>(
        12, asc::CompileActions("var n = (n | 0) + 1; if (n == 2) { trace(_global.inits); stop(); }", {})));
    m.ShowFrame();
    m.Add(std::make_unique<testmovies::RawTag>(
        12, asc::CompileActions("trace(typeof attachMovie('other', 'mine', 2));"
                                "placed.attachMovie('other', 'its', 1)._x = 50;",
                                {})));  // played once: the root stops as frame 1 comes again
    m.ShowFrame();
    swfplayer::Player player;
    std::vector<std::string> lines;
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    player.Load(Write("main.swf", testmovies::Bytes(m, 120, 60)).string());
    const QImage frame = testmovies::Frame(player, 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"undefined", "1"}))
        << "the root does not attach from the lender; the lender's init actions ran once";
    EXPECT_EQ(frame.pixel(70, 20), qRgb(0, 200, 0)) << "the imported clip attached from its own movie";
    EXPECT_EQ(frame.pixel(20, 20), qRgb(255, 255, 255));
}

TEST_F(ImportsTest, ABadImportLeavesAnEmptyPlace) {
    testfifo::NamedPipe fifo(dir_ / "fifo.swf");
    ASSERT_TRUE(fifo.Made());
    Write("text.swf", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    Write("loop.swf", Lender("main.swf"));  // imports the importer back
    {
        std::ofstream huge(dir_ / "huge.swf", std::ios::binary);
    }
    fs::resize_file(dir_ / "huge.swf", 300u << 20);  // sparse: past the bytes a load may read
    struct Case {
        const char* url;
        const char* line;  // in the importer's log
        bool shown = false;
    };
    const Case cases[] = {
        {"none.swf", "import of none.swf failed"},
        {"fifo.swf", "import of fifo.swf failed"},
        {"text.swf", "import of text.swf failed"},
        {"../outside.swf", "import of ../outside.swf refused"},
        {"huge.swf", "import of huge.swf left out"},
        // Itself: the copy it reads refuses to import the importer again, and lends nothing.
        {"main.swf", "imported symbol \"lent\" is not in main.swf"},
        // A lender importing the importer: that import is refused a level down.
        {"loop.swf", nullptr, true},
    };
    for (const Case& c : cases) {
        const fs::path main = Write("main.swf", Importer(c.url));
        swfplayer::Player player;
        EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] { player.Load(main.string()); })) << c.url;
        const QImage frame = testmovies::Frame(player, 1);
        const QRgb expected = c.shown ? qRgb(0, 200, 0) : qRgb(255, 255, 255);
        EXPECT_EQ(frame.pixel(30, 30), expected) << c.url;
        EXPECT_EQ(frame.pixel(80, 30), expected) << c.url;
        if (!c.line) continue;
        const auto& log = player.Log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& l) { return l.find(c.line) != std::string::npos; }))
            << c.url << ": " << (log.empty() ? "" : log.front());
    }
}

}  // namespace
