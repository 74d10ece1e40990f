/*
 * Pins down the forms of media paths: which ones name an embedded file and its id, how such a path
 * is built, and how resource paths are told from disk paths.
 */
#include "showcore/MediaPath.h"

#include <gtest/gtest.h>

namespace {

TEST(EmbeddedFileId, OnlyTheIdFolderRightUnderThePrefix) {
    // An id of 0 stands for "none". The eleven-digit number does not fit 32 bits and must give 0
    // too, not a wrapped value.
    const struct {
        const wchar_t* path;
        UINT id;
    } cases[] = {
        {L"*\\Embedded\\12\\beach.jpg", 12},
        {L"*/Embedded/5/b.png", 5},           // slashes are read as backslashes
        {L"*\\Embedded\\7x\\b.png", 7},       // leading digits
        {L"*\\Embedded\\beach.jpg", 0},       // no id folder
        {L"*\\Embedded\\x\\beach.jpg", 0},    // no digits
        {L"C:\\Embedded\\12\\beach.jpg", 0},  // a disk folder of that name
        {L"*\\embedded\\12\\beach.jpg", 0},   // case-sensitive
        {L"*\\Embedded\\99999999999\\a.jpg", 0},
        {L"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(EmbeddedFileId(c.path), c.id) << c.path;
}

TEST(EmbeddedFilePath, PrefixIdAndFileName) {
    EXPECT_EQ(EmbeddedFilePath(7, L"C:\\pictures\\beach.jpg"), L"*\\Embedded\\7\\beach.jpg");
    // Building a path and reading its id must agree.
    EXPECT_EQ(EmbeddedFileId(EmbeddedFilePath(42, L"/home/me/a.png")), 42u);
}

TEST(MediaPathKinds, EmbeddedAndResourceForms) {
    EXPECT_TRUE(IsEmbeddedPath(L"*\\Embedded\\3\\a.jpg"));
    EXPECT_FALSE(IsEmbeddedPath(L"*\\Res\\png\\7"));
    EXPECT_TRUE(IsResourcePath(L"*\\Res\\png\\7"));
    EXPECT_FALSE(IsResourcePath(L"C:\\Res\\png\\7"));
}

}  // namespace
