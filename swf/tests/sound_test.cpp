#include <gtest/gtest.h>

#include "swf/Movie.h"
#include "swf/Sound.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Written;

TEST(Sound, FormatBytes) {
    EXPECT_EQ(SoundFormatByte(kSoundMP3, kRate22k, 1, 1), 0x2B);
    EXPECT_EQ(SoundFormatByte(kSoundMP3, kRate44k, 1, 0), 0x2E);
    EXPECT_EQ(FTagDefineSoundMP3(kRate11k, false, 0, nullptr, 0).formatByte, 0x26);
}

TEST(Sound, Tags) {
    const std::uint8_t frames[] = {0xFF, 0xF3, 0x64, 0xC4, 0x11, 0x22};
    FMovie movie(8);
    movie.SoundStreamHeadMP3(kRate22k, true, 1152, 0);
    movie.SoundStreamHeadMP3(kRate11k, false, 576, -333);
    movie.SoundStreamBlockMP3(0, 0, 0, nullptr);
    movie.SoundStreamBlockMP3(1152, -3, sizeof frames, frames);
    movie.StartSound(4, std::make_unique<FSoundInfo>(1, true, false, false, 0, 0, 3));
    movie.StartSound(4, std::make_unique<FSoundInfo>(1, false, false, false, 0, 0, 0));
    movie.StartSound(2, std::make_unique<FSoundInfo>(2, false, true, true, 0x10, 0x20, 0));
    auto* sound = movie.AddDefineSoundMP3(kRate22k, true, 2304, frames, sizeof frames);
    EXPECT_EQ(sound->id, 1);
    const char* expected[] = {
        "46 0B 0B 2B 80 04 00 00",
        "46 0B 06 26 40 02 B3 FE",
        "FF 04 04 00 00 00 00 00 00 00",  // an empty block: no bytes where frames go
        "FF 04 0A 00 00 00 80 04 FD FF FF F3 64 C4 11 22",
        "C5 03 04 00 14 03 00",
        "C3 03 04 00 10",
        "CB 03 02 00 23 10 00 00 00 20 00 00 00",
        "8D 03 01 00 2B 00 09 00 00 FF F3 64 C4 11 22",
    };
    ASSERT_EQ(movie.Tags().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        FOutputStream s;
        movie.Tags()[i]->Write(s);
        EXPECT_EQ(test::HexOf(s), expected[i]) << "tag " << i;
        if (i == 3 || i == 7) {
            EXPECT_EQ(s.ChunkCount(), 1u) << "the frames travel by reference";
        }
    }
}

}  // namespace
}  // namespace swf
