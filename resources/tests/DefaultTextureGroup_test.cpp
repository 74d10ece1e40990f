// The five strips make the default texture group "Quorvane": tiles cut left to right from
// the strips in the order 407, 408, 410, 409, 411, named by the table of tile names, written
// as "Quorvane.txtgrp" and read back through the texture-group reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "imaging/textures/TextureGroup.h"
#include "imaging/jpeg/JpegBmp.h"
#include "platform/archive/CArchive.h"

namespace {

// Cuts the five strip resources into fifty tiles, stores them as one texture group in a temporary
// file and checks that a second group read from that file has the same names in the same order.
// kStrips drives both halves: its order decides the order in which tiles are added, and the checks
// find each expected name again by position. The temporary folder is already gone when the final
// checks run, since they need only the loaded group.
struct StripNames {
    UINT id;
    const char* names[10];
};

const StripNames kStrips[] = {
    {407,
     {"Brown Paper Bag", "", "White Paper Bag", "Green Paper Bag", "Parchment", "", "Newsprint", "", "", ""}},
    {408,
     {"Anigre", "Rosewood", "Birdseye Maple", "White Maple", "Walnut Burl", "Brazilian Rosewood", "Ash",
      "Cherry", "Sepele", "Hackberry"}},
    {410,
     {"Honduran Mahogany", "Luan Mahagony", "Mahogany", "Maple Burl", "Ash Burl", "Lacewood", "Teak",
      "White Oak", "Red Oak", "Walnut"}},
    {409,
     {"Yewwood", "Gravel", "Belgian Blocks", "Bark", "Granite", "Grey Marble", "Rattan", "Stucco", "Snake",
      "Grass"}},
    {411,
     {"Beige Muslin", "Blue Muslin", "Satin", "Denim", "Cable Knit", "Corduroy", "Flower Upholstery",
      "Swimming Pool", "Lagoon", "Hieroglyphics"}},
};

std::wstring Wide(const char* text) {
    // Each char is widened on its own, which is right for the plain ASCII names in the table but
    // would not decode UTF-8.
    return std::wstring(text, text + std::strlen(text));
}

TEST(DefaultTextureGroup, FiftyNamedTexturesWrittenAndReadBack) {
    TextureGroup group;
    for (const StripNames& strip : kStrips) {
        JpegBitmap jpeg(90);
        ASSERT_TRUE(jpeg.LoadResource(L"jpeg", strip.id));
        WinBitmap picture;
        jpeg.ToWinBitmap(picture);
        // A strip must hold exactly ten tiles, because i also indexes names, which has ten
        // entries.
        ASSERT_EQ(picture.Width() / 128, 10);
        for (int i = 0; i < picture.Width() / 128; ++i) {
            WinBitmap tile(128, 128, 24);
            // Tile i starts at column 128 * i, and a row of it is 128 * 3 = 384 bytes, so the
            // strip has to be a 24-bit picture.
            for (int y = 0; y < 128; ++y) std::memcpy(tile.Row(y), picture.PixelAt(128 * i, y), 128 * 3);
            group.AddTexture(tile, 90)->name = Wide(strip.names[i]);
        }
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("trevolt-textures-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Quorvane.txtgrp").string();
    {
        // The inner block destroys the archive and then the stream before the file is opened again
        // for reading.
        CFileStream file(path, CFileStream::modeWrite);
        CArchive ar(file, CArchive::store);
        StoreTextureGroup(ar, group);
        file.Commit();
    }
    TextureGroup loaded;
    {
        CFileStream file(path, CFileStream::modeRead);
        CArchive ar(file, CArchive::load);
        LoadTextureGroup(ar, loaded);
        // Nothing left over shows that the reader consumes as much as the writer stored.
        EXPECT_EQ(ar.BytesLeft(), 0u);
    }
    std::filesystem::remove_all(folder);

    ASSERT_EQ(loaded.Textures().size(), 50u);
    int unnamed = 0;
    for (int n = 0; n < 50; ++n) {
        const Texture& texture = *loaded.Textures()[n];
        // Ten tiles to a strip: n = 23 is kStrips[2].names[3], "Maple Burl".
        EXPECT_EQ(texture.name, Wide(kStrips[n / 10].names[n % 10])) << n;
        unnamed += texture.name.empty();
        WinBitmap picture;
        texture.GetBitmap(picture);
        EXPECT_EQ(picture.Width(), 128);
        EXPECT_EQ(picture.Height(), 128);
        EXPECT_TRUE(texture.Alpha().empty());  // opaque
    }
    EXPECT_EQ(unnamed, 5);
}

}  // namespace
