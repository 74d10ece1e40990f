// The movie's decoded pictures within their budget: pictures past it are let go as they
// load and decoded again when drawn, the least recently drawn giving way; a frame never
// pushes out what it has drawn; colour-transformed copies count in the budget.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/DecodedBitmaps.h"

namespace {

using swfplayer::BitmapCharacter;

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

}  // namespace
