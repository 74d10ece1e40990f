// A movie written while it is built holds the bytes of the same movie written at once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "tests/gui/GuiApplication.h"

namespace {

using buildtest::MakeShow;
using buildtest::Scratch;

std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

struct Built {
    std::size_t early;  // tags written before saving
    std::uint32_t frames;
};

// Builds the show into the file, written as the slides are finished or only at the end.
Built Build(CTrevoltDoc& document, const std::filesystem::path& path, bool spool) {
    const ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
    CreateShow builder(source, kPublishFile);
    if (spool) builder.Movie().SpoolTo(path.wstring());
    builder.Build();
    builder.AddAllSlides();
    const std::size_t early = builder.Movie().SpooledTags();
    return Built{early, builder.Movie().Save(path.wstring())};
}

}  // namespace

// Objects draw their outlines through the toolkit's fonts.
using SpooledMovie = testgui::GuiApplicationTest;

TEST_F(SpooledMovie, HoldsTheBytesOfTheMovieWrittenAtOnce) {
    struct Case {
        const char* name;
        bool text;  // embedded fonts: their glyphs come at the end, so nothing is written early
    } cases[] = {{"pictures", false}, {"text", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        CTrevoltDoc document;
        MakeShow(
            document,
            {scratch.Picture("a.jpg", 1280, 480, 0xFF0000), scratch.Picture("b.jpg", 640, 480, 0x00FF00),
             scratch.Picture("gone.jpg", 640, 480, 0x0000FF), scratch.Picture("d.jpg", 480, 640, 0xFFFF00)},
            640, 480, 12, 1500, L"Fade", 500);
        std::filesystem::remove(scratch.Path("gone.jpg"));
        ShowProperties& show = document.GetShowProperties();
        show.movie.loop = true;
        show.movie.loopToSlide = 2;
        document.GetSlide(0).movement.kind = kMovementPan;
        document.GetSlide(3).SetTransition(CreateTransitionByName(L"Cube"));
        auto shape = std::make_unique<TAGShape>();
        shape->rect = RECT{1000, 1000, 4000, 4000};
        document.GetSlide(1).objects.Append(std::move(shape));
        if (c.text) {
            auto box = std::make_unique<TAGTextBox>();
            box->text = L"Written last\n";
            document.GetSlide(3).objects.Append(std::move(box));
        }
        const auto spooled = scratch.Path("spooled.swf");
        const auto atOnce = scratch.Path("once.swf");
        const Built early = Build(document, spooled, true);
        const Built once = Build(document, atOnce, false);
        EXPECT_EQ(once.early, 0u);
        if (c.text)
            EXPECT_EQ(early.early, 0u);
        else
            EXPECT_GT(early.early, 0u);
        EXPECT_GT(early.frames, 50u);
        EXPECT_EQ(early.frames, once.frames);
        const std::vector<char> bytes = Bytes(spooled);
        ASSERT_GT(bytes.size(), 100u);
        EXPECT_TRUE(bytes == Bytes(atOnce));
        // Nothing is left beside the movie.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path("")))
            ++files;
        EXPECT_EQ(files, 5u);  // four pictures but the one gone, and the two movies
    }
}
