// The movie's decoded pictures within their budget: pictures past it are let go as they
// load and decoded again when drawn, the least recently drawn giving way; a frame never
// pushes out what it has drawn; colour-transformed copies count in the budget. Decoding
// takes from an allowance that grows tick by tick; what waits for it, or fails, says so once.
// The pictures of movies that share a memory budget are charged to it and give way to each
// other, and to any charge that would pass it.

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/swfplayer/movie/Error.h"

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/DecodedBitmaps.h"

namespace {

using swfplayer::BitmapCharacter;
using swfplayer::DecodedBitmaps;
using swfplayer::MemoryBudget;

// A 10 x 10 picture of one colour.
QImage Picture() {
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

// Three 10 x 10 pictures in a budget of 250 pixels; each decoder counts its calls.
class DecodedBitmapsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            auto b = std::make_unique<BitmapCharacter>();
            b->decode = [this] {
                ++decodes;
                QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::red);
                return image;
            };
            b->image = b->decode();
            store.Add(*b);
            bitmaps.push_back(std::move(b));
        }
        decodes = 0;
    }
    const BitmapCharacter& A() const { return *bitmaps[0]; }
    const BitmapCharacter& B() const { return *bitmaps[1]; }
    const BitmapCharacter& C() const { return *bitmaps[2]; }

    swfplayer::DecodedBitmaps store{250};
    std::vector<std::unique_ptr<BitmapCharacter>> bitmaps;
    int decodes = 0;
};

TEST_F(DecodedBitmapsTest, PicturesPastTheBudgetAreDecodedAgainWhenDrawn) {
    EXPECT_EQ(store.HeldPixels(), 200);  // the third did not fit
    EXPECT_TRUE(C().image.isNull());
    store.NewFrame();
    EXPECT_FALSE(A().Image().isNull());
    EXPECT_EQ(C().Image().size(), QSize(10, 10));  // b, drawn longest ago, gives way
    EXPECT_EQ(decodes, 1);
    EXPECT_FALSE(B().held);
    EXPECT_EQ(store.HeldPixels(), 200);
    store.NewFrame();
    EXPECT_FALSE(B().Image().isNull());  // now a gives way
    EXPECT_FALSE(A().held);
    EXPECT_EQ(decodes, 2);
}

TEST_F(DecodedBitmapsTest, AFrameLeavesOutWhatDoesNotFitBesideWhatItDrew) {
    store.NewFrame();
    A().Image();
    B().Image();
    EXPECT_TRUE(C().Image().isNull());
    EXPECT_EQ(decodes, 0);
    EXPECT_FALSE(A().Image().isNull());
    EXPECT_FALSE(B().Image().isNull());
}

TEST_F(DecodedBitmapsTest, AColourTransformedCopyTakesItsShare) {
    store.NewFrame();
    A().Image();
    EXPECT_TRUE(store.RoomForCopy(A()));  // b gives way
    A().cachedImage = A().image;
    EXPECT_FALSE(B().held);
    EXPECT_EQ(store.HeldPixels(), 200);
    EXPECT_TRUE(C().Image().isNull());  // no room beside a and its copy in this frame
    store.NewFrame();
    EXPECT_FALSE(C().Image().isNull());  // a and its copy give way together
    EXPECT_TRUE(A().cachedImage.isNull());
    EXPECT_EQ(store.HeldPixels(), 100);
}

// a, b and c drawn in that order, c on top, frame after frame: the frame keeps the top two
// and leaves a out, without decoding anything again and again.
TEST_F(DecodedBitmapsTest, AFrameOfMoreThanTheBudgetKeepsItsTopPictures) {
    std::vector<std::string> notes;
    store.note = [&notes](const std::string& line) { notes.push_back(line); };
    std::vector<bool> drawn;
    for (int frame = 0; frame < 4; ++frame) {
        store.NewFrame();
        drawn.clear();
        for (const BitmapCharacter* b : {&A(), &B(), &C()}) drawn.push_back(!b->Image().isNull());
    }
    EXPECT_EQ(drawn, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(decodes, 1) << "c once; a is not decoded again";
    EXPECT_EQ(store.HeldPixels(), 200);
    ASSERT_EQ(notes.size(), 2u) << "c waits a frame, then a is left out";
    EXPECT_NE(notes[1].find("the pictures drawn over it"), std::string::npos) << notes[1];
}

TEST(DecodedBitmapsAllowance, PicturesWaitForTheAllowanceAndABadOneIsTriedOnce) {
    // Room for ten 10 x 10 pictures; 100 pixels decoded a tick, 300 at most. The first
    // picture's bytes do not decode.
    swfplayer::DecodedBitmaps store{1000, 100, 300};
    std::vector<std::string> notes;
    store.note = [&notes](const std::string& line) { notes.push_back(line); };
    std::vector<std::unique_ptr<BitmapCharacter>> bitmaps;
    std::vector<int> decodes(4, 0);
    for (int i = 0; i < 4; ++i) {
        auto b = std::make_unique<BitmapCharacter>();
        b->id = static_cast<std::uint16_t>(i + 1);
        b->size = QSize(10, 10);
        b->decode = [&decodes, i] {
            ++decodes[i];
            if (i == 0) throw swfplayer::MovieError("test", __FILE__, __LINE__, "damaged");
            QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return image;
        };
        store.Add(*b);
        bitmaps.push_back(std::move(b));
    }
    EXPECT_EQ(decodes, (std::vector<int>{1, 1, 1, 0})) << "loading decodes what the allowance lets it";
    auto frame = [&] {
        store.NewFrame();
        int drawn = 0;
        for (const auto& b : bitmaps) drawn += !b->Image().isNull();
        return drawn;
    };
    EXPECT_EQ(frame(), 2) << "the last waits for the allowance";
    for (int tick = 0; tick < 5; ++tick) {
        store.NewTick();
        frame();
    }
    EXPECT_EQ(frame(), 3);
    EXPECT_EQ(decodes, (std::vector<int>{1, 1, 1, 1})) << "a picture that fails is not decoded again";
    ASSERT_EQ(notes.size(), 2u) << "one line for each bitmap left out";
    EXPECT_EQ(notes[0].rfind("bitmap 1 (10 x 10) cannot be decoded", 0), 0u) << notes[0];
    EXPECT_EQ(notes[1].rfind("bitmap 4 (10 x 10) left out until it can be decoded", 0), 0u) << notes[1];
}

}  // namespace

namespace {

std::unique_ptr<BitmapCharacter> Bitmap(std::uint16_t id, std::function<QImage()> decode = Picture) {
    auto b = std::make_unique<BitmapCharacter>();
    b->id = id;
    b->size = QSize(10, 10);
    b->decode = std::move(decode);
    return b;
}

// Two movies' pictures, a and b of the first, c and d of the second, in a budget of three
// pictures: each may hold many more pixels than that.
class SharedBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        first.SetBudget(budget);
        second.SetBudget(budget);
        for (std::uint16_t id = 1; id <= 4; ++id) {
            bitmaps.push_back(Bitmap(id));
            (id <= 2 ? first : second).Add(*bitmaps.back());
        }
        second.note = [this](const std::string& line) { notes.push_back(line); };
        first.note = second.note;
    }
    const BitmapCharacter& A() const { return *bitmaps[0]; }
    const BitmapCharacter& B() const { return *bitmaps[1]; }
    const BitmapCharacter& C() const { return *bitmaps[2]; }
    const BitmapCharacter& D() const { return *bitmaps[3]; }

    const std::size_t picture = DecodedBitmaps::PictureBytes(100);
    std::shared_ptr<MemoryBudget> budget = std::make_shared<MemoryBudget>(3 * picture);
    DecodedBitmaps first{1000}, second{1000};
    std::vector<std::unique_ptr<BitmapCharacter>> bitmaps;
    std::vector<std::string> notes;
};

TEST_F(SharedBudgetTest, PicturesGiveWayAcrossMoviesTheLeastRecentlyUsedFirst) {
    EXPECT_EQ(budget->Used(), 3 * picture) << "loading decodes while the budget has room";
    EXPECT_TRUE(D().image.isNull());
    first.NewFrame();
    second.NewFrame();
    EXPECT_FALSE(A().Image().isNull());
    EXPECT_FALSE(C().Image().isNull());
    EXPECT_FALSE(D().Image().isNull()) << "b, of the other movie and used longest ago, gives way";
    EXPECT_FALSE(B().held);
    EXPECT_TRUE(A().held && C().held && D().held);
    EXPECT_EQ(budget->Used(), 3 * picture);
    // What the frames drew stays: b is left out, and says why.
    EXPECT_TRUE(B().Image().isNull());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              "bitmap 2 (10 x 10) left out: the movie's memory has no room for it beside what is drawn");
    EXPECT_LE(budget->Peak(), budget->Limit());
}

TEST_F(SharedBudgetTest, AnyChargePastTheBudgetLetsPicturesGoFirst) {
    first.NewFrame();
    A().Image();
    swfplayer::BudgetShare other(budget);
    other.Set(2 * picture);  // b and c, used longer ago than a, give way
    EXPECT_TRUE(A().held);
    EXPECT_FALSE(B().held || C().held);
    EXPECT_EQ(budget->Used(), 3 * picture);
    // Even what the frame drew goes before the budget is spent; past it even so, it is.
    EXPECT_THROW(other.Set(4 * picture), swfplayer::MemoryExceeded);
    EXPECT_EQ(first.HeldPixels() + second.HeldPixels(), 0);
    EXPECT_TRUE(budget->Spent());
}

// A movie not drawn since the budget's frame began (a hidden level) does not keep what it
// drew last: its pictures give way to those of the movies drawn.
TEST_F(SharedBudgetTest, AMovieNotDrawnInThisFrameGivesWay) {
    budget->NewFrame();
    first.NewFrame();
    A().Image();
    second.NewFrame();
    C().Image();
    EXPECT_FALSE(D().Image().isNull()) << "b, not drawn, gives way";
    budget->NewFrame();  // the second movie is not drawn in this one
    first.NewFrame();
    A().Image();
    EXPECT_FALSE(B().Image().isNull()) << "c, the least recent of the movie not drawn, gives way";
    EXPECT_TRUE(A().held && B().held && D().held);
    EXPECT_FALSE(C().held);
    EXPECT_TRUE(notes.empty());
}

// What decoding holds beside the picture is charged while it runs; a decoding ended by its
// checkpoint is not the picture's failure.
TEST(DecodedBitmapsDecoding, ChargesWhatItHoldsWhileItRuns) {
    auto budget = std::make_shared<MemoryBudget>();
    DecodedBitmaps store;
    store.SetBudget(budget);
    int calls = 0;
    std::size_t during = 0;
    auto bitmap = Bitmap(1, [&] {
        during = budget->Used();
        if (++calls == 1)
            throw swfplayer::WorkEndedError("test", __FILE__, __LINE__, "the player is stopping");
        return Picture();
    });
    bitmap->decodeBytes = 5000;
    EXPECT_THROW(store.Add(*bitmap), swfplayer::WorkEndedError);
    EXPECT_EQ(during, DecodedBitmaps::PictureBytes(100) + 5000);
    EXPECT_EQ(budget->Used(), 0u);
    store.NewFrame();
    EXPECT_FALSE(bitmap->Image().isNull()) << "decoded when asked for again";
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(budget->Used(), DecodedBitmaps::PictureBytes(100));
}

}  // namespace
