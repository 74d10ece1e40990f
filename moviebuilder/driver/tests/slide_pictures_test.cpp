// The static pictures made ahead by the worker pool: the builder gets each slide's picture
// as it would have made it itself, failures at the slide they belong to, in any order it
// takes them.
#include <gtest/gtest.h>

#include <filesystem>

#include "moviebuilder/driver/SlidePictures.h"
#include "moviebuilder/driver/tests/BuildFixture.h"

namespace {

using buildtest::MakeShow;
using buildtest::Scratch;

struct Show {
    Scratch scratch;
    CTrevoltDoc document;
    ShowSource source;
    RECT rect{};
    // Eight slides of their own colours; slide 3's file is gone, slide 5 pans.
    Show() {
        std::vector<std::wstring> pictures;
        for (int i = 0; i < 8; ++i)
            pictures.push_back(scratch.Picture("p" + std::to_string(i) + ".jpg", 400 + 16 * i, 300,
                                               DWORD(0x203040 * (i + 1))));
        MakeShow(document, pictures, 320, 240, 10, 1000, L"None", 0);
        std::filesystem::remove(pictures[3]);
        document.GetSlide(5).movement.kind = kMovementPan;
        source = ShowSource{&document.GetShowProperties(), &document.GetSlides()};
        rect = source.show->GetPictureRect();
    }
    StaticPicture Alone(int index, const RECT& r) const {
        return MakeStaticPicture(source.Slide(index), *source.show, r);
    }
};

void ExpectSame(const StaticPicture& made, const StaticPicture& alone) {
    EXPECT_EQ(made.encoded.width, alone.encoded.width);
    EXPECT_EQ(made.encoded.height, alone.encoded.height);
    EXPECT_EQ(made.encoded.jpeg, alone.encoded.jpeg);
    EXPECT_EQ(made.hasAlpha, alone.hasAlpha);
}

}  // namespace

TEST(SlidePictureSource, EachSlideGetsThePictureItWouldMakeAloneAndItsOwnFailure) {
    Show show;
    // A window smaller than the show, so that workers wait for the builder and go on.
    SlidePictureSource pictures(show.source, show.rect, 3, 2);
    pictures.Start();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {
            EXPECT_THROW(pictures.Take(i, show.rect), verbose_exception);
        } else if (i != 5) {
            ExpectSame(pictures.Take(i, show.rect), show.Alone(i, show.rect));
        }
    }
}

TEST(SlidePictureSource, SlidesPassedOverAndOtherRectanglesAreMadeAsAsked) {
    Show show;
    SlidePictureSource pictures(show.source, show.rect, 2);
    ExpectSame(pictures.Take(1, show.rect), show.Alone(1, show.rect));
    // Slides 2 to 5 failed before their pictures were taken; 6 still comes as it should.
    ExpectSame(pictures.Take(6, show.rect), show.Alone(6, show.rect));
    const RECT smaller{0, 0, 160, 120};
    const StaticPicture other = pictures.Take(7, smaller);
    EXPECT_EQ(other.encoded.width, 160);
    ExpectSame(other, show.Alone(7, smaller));
    // Going back (a one-slide preview of an earlier slide) makes it again.
    ExpectSame(pictures.Take(0, show.rect), show.Alone(0, show.rect));
}
