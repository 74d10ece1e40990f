// Hostile pictures: a progressive JPEG of 4,096 x 4,096 pixels of one colour whose three
// first AC scans come again a thousand times (3,010 scans in some 160 KB, each a pass over
// the picture for a decoder: seconds of work for one load) loaded into four clips every fifth
// tick, into levels 1 to 8, and defined in a movie; a progressive JPEG whose decoding needs
// more than the movie's memory budget has, and a JPEG cut in its header, loaded into a
// clip. Each is refused from its markers with a line that says why, its ticks no longer than
// twice a plain loop's that spends the scripts' budget (narrowed). A movie of many large
// pictures loaded into every level and into clips: the pictures their movies decode are held
// within the one memory budget those movies share, and an ordinary show of more pictures
// than that budget holds draws each of them.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImageWriter>

#include "platform/swfplayer/movie/DecodedBitmaps.h"
#include "platform/swfplayer/tests/HostileMovie.h"
#include "platform/swfplayer/tests/ShowMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"

// Named: a unity build puts the other tables' helpers beside these.
namespace hostile_pictures {

using hostile::kMargin;
using hostile::kSeconds;
using hostile::Row;
using hostile::ScriptMovie;

constexpr const char* kTooManyScans = "the picture has more scans than the player decodes (more than 500)";

std::vector<std::uint8_t> ManyScans() {
    return testmovies::ManyScanJpeg(4096, 1000);
}

// Scripts' actions narrowed to a fiftieth, as the work rows narrow them; the files beside the
// movie.
hostile::Setup NarrowWork(std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files) {
    hostile::Setup setup;
    setup.ticks = 20;
    setup.limits.scripts.actions = 2'000'000;
    setup.files = std::move(files);
    return setup;
}

// Every fifth tick, from the first: the loads asked for (complete on the tick after).
std::vector<std::uint8_t> EveryFifthTick(const std::string& loads) {
    return ScriptMovie(
        "for (var i = 0; i < 4; ++i) this.createEmptyMovieClip('c' + i, i + 1);\n"
        "var t = 0;\n"
        "function loads() { " +
        loads +
        " }\n"
        "loads(); this.onEnterFrame = function () { if (++t % 5 == 0) loads(); };");
}

// A movie that defines the picture (DefineBitsJPEG2) and shows it.
std::vector<std::uint8_t> Defined(const std::vector<std::uint8_t>& jpeg) {
    swf::FMovie m(8);
    const std::uint16_t id = m.NextCharacterId();
    std::vector<std::uint8_t> body{std::uint8_t(id), std::uint8_t(id >> 8)};
    body.insert(body.end(), jpeg.begin(), jpeg.end());
    m.Add(std::make_unique<testmovies::RawTag>(21, body));
    const int stage = 200 * 20;
    auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, stage, stage));
    const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
        id, swf::FMatrix(double(stage) / 4096, double(stage) / 4096, 0, 0), false));
    shape->AddRectangle(0, 0, stage, stage, 0, static_cast<std::uint16_t>(fill), 0);
    m.PlaceObject(m.AddDef(std::move(shape))->id, 1);
    m.ShowFrame();
    return testmovies::Bytes(m, 200, 200);
}

// A movie of eight 1,024 x 1,024 pictures (DefineBitsLossless, each of one colour: a few KB
// compressed, 4 MB decoded), each shown in a 25 x 25 square of a 100 x 100 stage.
std::vector<std::uint8_t> ManyPictures() {
    constexpr int kSide = 1024, kShown = 25 * 20;
    swf::FMovie m(8);
    for (int i = 0; i < 8; ++i) {
        const std::uint16_t id = m.NextCharacterId();
        // An 8-bit picture of a palette of one colour.
        std::vector<std::uint8_t> pixels = {std::uint8_t(30 * i), 80, std::uint8_t(255 - 30 * i)};
        pixels.resize(pixels.size() + std::size_t(kSide) * kSide, 0);
        uLongf packed = compressBound(uLong(pixels.size()));
        std::vector<std::uint8_t> body = {std::uint8_t(id), std::uint8_t(id >> 8), 3, 0, 4, 0, 4, 0};
        const std::size_t head = body.size();
        body.resize(head + packed);
        EXPECT_EQ(compress(body.data() + head, &packed, pixels.data(), uLong(pixels.size())), Z_OK);
        body.resize(head + packed);
        m.Add(std::make_unique<testmovies::RawTag>(20, std::move(body)));
        const int x = i % 4 * kShown, y = i / 4 * kShown;
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(x, y, x + kShown, y + kShown));
        const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
            id, swf::FMatrix(double(kShown) / kSide, double(kShown) / kSide, x, y), false));
        shape->AddRectangle(x, y, x + kShown, y + kShown, 0, static_cast<std::uint16_t>(fill), 0);
        m.PlaceObject(m.AddDef(std::move(shape))->id, static_cast<std::uint16_t>(i + 1));
    }
    m.ShowFrame();
    return testmovies::Bytes(m, 100, 100);
}

// Where the pictures' movie is loaded: 16 times, 512 MB of pictures decoded in all.
struct Into {
    const char* name;
    const char* loads;
};
const Into kInto[] = {
    {"levels_1_to_16", "for (var i = 1; i <= 16; ++i) loadMovieNum('pictures.swf', i);"},
    {"16_clips",
     "for (var i = 0; i < 16; ++i) this.createEmptyMovieClip('c' + i, i + 1).loadMovie('pictures.swf');"},
};

// Each load decodes its pictures as far as the budget they share allows: drawn, those that do
// not fit beside the others are left out (or decoded again as others give way), and the
// movie plays on.
std::vector<Row> ManyPicturesRows() {
    std::vector<Row> rows;
    for (const Into& into : kInto) {
        const std::string loads = into.loads;
        rows.push_back({std::string("many_pictures_into_") + into.name,
                        [loads] { return ScriptMovie(loads); }, "", false, kMargin, kSeconds,
                        [] {
                            hostile::Setup setup;
                            setup.ticks = 12;
                            setup.files = {{"pictures.swf", ManyPictures()}};
                            return setup;
                        },
                        [](const hostile::Run& run) {
                            // Each of the eight is shown, by one movie or another.
                            for (int i = 0; i < 8; ++i) {
                                const QRgb shown = run.picture.pixel(i % 4 * 25 + 12, i / 4 * 25 + 12);
                                EXPECT_EQ(shown, qRgb(30 * i, 80, 255 - 30 * i)) << "picture " << i;
                            }
                        }});
    }
    return rows;
}

Row PictureRow(const std::string& name, std::function<std::vector<std::uint8_t>()> movie,
               const std::string& line, std::function<hostile::Setup()> setup,
               std::function<void(const hostile::Run&)> check = {}) {
    Row row{name, std::move(movie), line, false, kMargin, kSeconds, std::move(setup), std::move(check)};
    row.tickRatio = 2;
    row.boundLongestTick = true;
    return row;
}

const Row kRows[] = {
    PictureRow(
        "many_scan_picture_into_4_clips_every_5th_tick",
        [] { return EveryFifthTick("for (var i = 0; i < 4; ++i) _root['c' + i].loadMovie('many.jpg');"); },
        kTooManyScans,
        [] {
            return NarrowWork({{"many.jpg", ManyScans()}});
        },
        [](const hostile::Run& run) {
            int refused = 0;
            for (const std::string& line : run.log)
                refused += line.find("not loaded into _level0.c") != std::string::npos &&
                           line.find(kTooManyScans) != std::string::npos;
            EXPECT_EQ(refused, 4 * 4);  // asked for on ticks 0, 5, 10 and 15
        }),
    PictureRow(
        "many_scan_picture_into_levels_1_to_8_every_5th_tick",
        [] { return EveryFifthTick("for (var i = 1; i <= 8; ++i) loadMovieNum('many.jpg', i);"); },
        kTooManyScans,
        [] {
            return NarrowWork({{"many.jpg", ManyScans()}});
        }),
    PictureRow(
        "many_scan_picture_defined_in_the_movie", [] { return Defined(ManyScans()); }, kTooManyScans,
        [] {
            // Room for the picture (64 MB) and its coefficients: a budget that has none would
            // leave it out before its scans are counted.
            hostile::Setup setup = NarrowWork({});
            setup.limits.memory = 256 * hostile::kMB;
            return setup;
        }),
    PictureRow(
        "progressive_picture_past_the_budget_into_a_clip_and_a_level",
        [] {
            return ScriptMovie(
                "this.createEmptyMovieClip('c', 1).loadMovie('big.jpg'); loadMovieNum('big.jpg', 1);");
        },
        "the movie's memory has no room for the picture",
        [] {
            // 64 MB of pixels, and 48 MB of coefficients while it is decoded: past the budget.
            return NarrowWork({{"big.jpg", testmovies::ManyScanJpeg(4096, 0)}});
        },
        [](const hostile::Run& run) {
            int refused = 0;
            for (const std::string& line : run.log)
                refused += line.find("the movie's memory has no room for the picture") != std::string::npos;
            EXPECT_EQ(refused, 2);
        }),
    PictureRow(
        "picture_cut_in_its_header_into_a_clip",
        [] { return EveryFifthTick("_root.c0.loadMovie('cut.jpg');"); }, "the picture is cut short",
        [] {
            const std::vector<std::uint8_t> jpeg = testmovies::SampleJpeg("circle");
            return NarrowWork({{"cut.jpg", {jpeg.begin(), jpeg.begin() + 40}}});
        },
        [](const hostile::Run& run) {
            bool said = false;
            for (const std::string& line : run.log)
                said |= line.find("not loaded into _level0.c0: damaged: ") != std::string::npos &&
                        line.find("the picture is cut short") != std::string::npos &&
                        line.find("cut.jpg") != std::string::npos;
            EXPECT_TRUE(said);
        }),
};

// A JPEG of side x side pixels of one colour.
std::vector<std::uint8_t> OneColourJpeg(int side, QRgb colour) {
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(picture);
    return {encoded.begin(), encoded.end()};
}

}  // namespace hostile_pictures

// An ordinary show whose pictures take more than the memory budget (eight of 16 MB decoded,
// 64 MB): each slide's picture draws, those shown before giving way.
TEST(HeldPictures, AShowOfMorePicturesThanTheBudgetHoldsDrawsEach) {
    std::vector<QRgb> colours;
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int i = 0; i < 8; ++i) {
        colours.push_back(qRgb(30 * i, 128, 240 - 30 * i));
        pictures.push_back(hostile_pictures::OneColourJpeg(2048, colours.back()));
    }
    testmovies::ShowLayout layout;
    layout.width = 160;
    layout.height = 90;
    layout.transitionFrames = 2;
    layout.displayFrames = 2;
    const testmovies::ShowFrames show = testmovies::SlideShow(pictures, layout);
    swfplayer::Player player;
    player.SetLimits(hostile::NarrowLimits());
    player.LoadBytes(show.movie);
    QImage frame(layout.width, layout.height, QImage::Format_ARGB32_Premultiplied);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        while (player.FrameNumber() < show.slideFrames[i]) {
            player.Step();
            player.Render(frame);
        }
        const QRgb shown = frame.pixel(layout.width / 2, layout.height / 2);
        EXPECT_NEAR(qRed(shown), qRed(colours[i]), 4) << "slide " << i;
        EXPECT_NEAR(qGreen(shown), qGreen(colours[i]), 4) << "slide " << i;
        EXPECT_NEAR(qBlue(shown), qBlue(colours[i]), 4) << "slide " << i;
    }
    EXPECT_FALSE(player.Halted());
    EXPECT_LE(player.Budget()->Peak(), player.Budget()->Limit());
    EXPECT_GT(pictures.size() * swfplayer::DecodedBitmaps::PictureBytes(2048 * 2048),
              player.Budget()->Limit());
}

class HostilePictures : public HostileMovies {};

TEST_P(HostilePictures, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictures, ::testing::ValuesIn(hostile_pictures::kRows),
                         hostile::RowName);
INSTANTIATE_TEST_SUITE_P(Held, HostilePictures, ::testing::ValuesIn(hostile_pictures::ManyPicturesRows()),
                         hostile::RowName);
