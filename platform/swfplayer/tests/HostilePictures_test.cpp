// Hostile pictures: a progressive JPEG of 4,096 x 4,096 pixels of one colour whose three
// first AC scans come again a thousand times (3,010 scans in some 160 KB, each a pass over
// the picture for a decoder: seconds of work for one load) loaded into four clips every fifth
// tick, into levels 1 to 8, and defined in a movie; a JPEG cut in its header loaded into a
// clip. Each is refused from its markers with a line that says why, its ticks no longer than
// twice a plain loop's that spends the scripts' budget (narrowed).

#include <gtest/gtest.h>

#include "platform/swfplayer/tests/HostileMovie.h"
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
        [] { return NarrowWork({}); }),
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

}  // namespace hostile_pictures

class HostilePictures : public HostileMovies {};

TEST_P(HostilePictures, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictures, ::testing::ValuesIn(hostile_pictures::kRows),
                         hostile::RowName);
