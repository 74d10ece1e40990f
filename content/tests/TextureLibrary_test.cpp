/*
 * Tests the built-in texture group and the library folder it is written to. The first test builds
 * the group in memory and checks its names, order and tile size. The second starts the library in
 * a temporary folder, then looks groups up by name, so InitTextureLibrary has to run before any
 * lookup.
 */
#include "content/TextureLibrary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "imaging/textures/TextureGroup.h"
#include "content/FillProps.h"
#include "content/tests/ArchiveTesting.h"
#include "support/PathName.h"

namespace {

TEST(TextureLibrary, DefaultGroupFromTheStripResources) {
    TextureGroup group;
    BuildDefaultTextureGroup(group);
    ASSERT_EQ(group.Textures().size(), 50u);
    int unnamed = 0;
    // Each empty name adds one, as true counts as 1.
    for (const auto& texture : group.Textures()) unnamed += texture->name.empty();
    EXPECT_EQ(unnamed, 5);
    // Strips in the order 407, 408, 410, 409, 411.
    EXPECT_EQ(group.Textures()[0]->name, L"Brown Paper Bag");
    EXPECT_EQ(group.Textures()[1]->name, L"");
    EXPECT_EQ(group.Textures()[10]->name, L"Anigre");
    EXPECT_EQ(group.Textures()[20]->name, L"Honduran Mahogany");
    EXPECT_EQ(group.Textures()[30]->name, L"Yewwood");
    EXPECT_EQ(group.Textures()[49]->name, L"Hieroglyphics");
    WinBitmap tile;
    group.Textures()[3]->GetBitmap(tile);
    EXPECT_EQ(tile.Width(), 128);
    EXPECT_EQ(tile.Height(), 128);
}

TEST(TextureLibrary, WritesListsAndSelectsTheDefaultGroup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder ends in a backslash because file names are appended to it directly.
    const std::wstring folder = FromNativePath(dir.path().toStdString()) + L"\\Quorvane\\Textures\\";
    InitTextureLibrary(folder);
    EXPECT_TRUE(PathName(folder + L"Quorvane.txtgrp").Exists());
    EXPECT_EQ(GetInstalledTextureGroups(), std::vector<std::wstring>{L"Quorvane"});
    EXPECT_TRUE(IsTextureGroupInstalled(L"Quorvane"));
    // Group names are matched with regard to case.
    EXPECT_FALSE(IsTextureGroupInstalled(L"quorvane"));

    // The index counts from zero, so 2 is the third texture.
    FillTexture texture{2, L"Quorvane", 5};
    EXPECT_EQ(texture.GetName(), L"White Paper Bag");
    FillTexture missing{2, L"Marble", 5};
    EXPECT_EQ(missing.GetName(), L"");
    // A name that climbs out of the folder must be refused, even though it ends in an installed
    // group's name.
    FillTexture outside{0, L"..\\..\\Quorvane", 5};
    EXPECT_FALSE(SelectTextureGroup(outside.name));
    CImageList images;
    FillTextureImageList(L"Quorvane", images);
    EXPECT_EQ(images.images.size(), 50u);
    EXPECT_EQ(images.cx, 64);
    // A custom texture has no group to look in; its name is the file path itself.
    FillTexture custom{FillTexture::kCustom, L"C:\\wood.jpg", 5};
    EXPECT_EQ(custom.GetName(), L"C:\\wood.jpg");

    // The file is written again at every start: a deleted group comes back.
    ASSERT_TRUE(PathName(folder + L"Quorvane.txtgrp").DeleteFile());
    InitTextureLibrary(folder);
    EXPECT_TRUE(IsTextureGroupInstalled(L"Quorvane"));
}

}  // namespace
