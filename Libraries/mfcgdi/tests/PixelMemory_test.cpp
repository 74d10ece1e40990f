// Pixel memory handed from one picture to the next of its size: a picture made with Create
// is still all zero, whatever its memory held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Libraries/mfcgdi/PixelMemory.h"
#include "Libraries/mfcgdi/WinBitmap.h"

TEST(PixelMemory, CreateClearsMemoryAPictureGaveBack) {
    for (int round = 0; round < 3; ++round) {
        {
            WinBitmap earlier(1500, 1000, 24);
            std::fill_n(earlier.Bits(), earlier.ImageBytes(), BYTE(0x5A));
            WinBitmap other(1500, 1000, 24);
            std::fill_n(other.Bits(), other.ImageBytes(), BYTE(0xA5));
        }
        WinBitmap picture(1500, 1000, 24);
        EXPECT_EQ(std::count(picture.Bits(), picture.Bits() + picture.ImageBytes(), BYTE(0)),
                  std::ptrdiff_t(picture.ImageBytes()));
        // A picture its maker fills itself may come with any bytes, and has its size.
        WinBitmap filled;
        filled.CreateUncleared(1500, 1000, 24);
        EXPECT_EQ(filled.Width(), 1500);
        EXPECT_EQ(filled.ImageBytes(), picture.ImageBytes());
    }
}

// Pictures freed side by side by several threads come back to the next pictures of their
// size while a KeepPixelMemory asks for that many blocks, even when pictures of another size
// took the system's free memory in between.
TEST(PixelMemory, KeptBlocksGoToTheNextPicturesOfTheirSize) {
    constexpr int kPictures = 12;
    const KeepPixelMemory keep(kPictures);
    std::vector<const BYTE*> freed;
    {
        std::vector<WinBitmap> pictures(kPictures);
        for (auto& picture : pictures) {
            picture.CreateUncleared(1031, 1021, 24);
            freed.push_back(picture.Bits());
        }
    }
    std::vector<WinBitmap> others(kPictures);
    for (auto& picture : others) picture.CreateUncleared(1031, 1020, 24);
    std::vector<WinBitmap> again(kPictures);
    for (auto& picture : again) {
        picture.CreateUncleared(1031, 1021, 24);
        EXPECT_NE(std::find(freed.begin(), freed.end(), picture.Bits()), freed.end());
    }
}
