/*
 * Checks that picture information is read from JPEG files, kept once per path and handed out by
 * reference. Lookup fills the cache on a first request, Read goes around it, and Add puts in a
 * result that was read earlier. The cache is static and outlives a test, so the fixture empties it
 * before and after each one. The remaining tests cover the orientation table and the name derived
 * from a path.
 */
#include "content/PictureInfoCache.h"

#include <gtest/gtest.h>

#include "imaging/jpeg/JpegImageFile.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

std::wstring SamplePicture(const char* name) {
    return FromNativePath(std::string(TEST_SOURCE_DIR) + "/tests/data/pictures/" + name);
}

class PictureInfoCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterJpegImageFile();
        PictureInfoCache::Clear();
    }
    void TearDown() override { PictureInfoCache::Clear(); }
};

TEST_F(PictureInfoCacheTest, SizeThumbnailAndRotation) {
    const struct {
        const char* file;
        std::int32_t rotation;
    } cases[] = {{"plain.jpg", 0}, {"orientation6.jpg", 1}, {"orientation8.jpg", 3}};
    for (const auto& c : cases) {
        const PictureInfo& info = PictureInfoCache::Lookup(SamplePicture(c.file));
        // Sizes are those before turning: a quarter-turned picture still reports 400 x 300, and
        // its turn comes separately in rotation.
        EXPECT_EQ(info.width, 400) << c.file;
        EXPECT_EQ(info.height, 300) << c.file;
        EXPECT_EQ(info.thumbnail.Width(), 160) << c.file;
        EXPECT_EQ(info.thumbnail.Height(), 120) << c.file;
        EXPECT_EQ(info.rotation, c.rotation) << c.file;
    }
    EXPECT_EQ(PictureInfoCache::Size(), 3u);
}

TEST_F(PictureInfoCacheTest, OneEntryPerExactPathAndNoneForFailures) {
    const PictureInfo& first = PictureInfoCache::Lookup(SamplePicture("plain.jpg"));
    EXPECT_EQ(&PictureInfoCache::Lookup(SamplePicture("plain.jpg")), &first);
    // A name that differs only in case must miss the existing entry. The read then fails, and the
    // size of 1 below shows that it left no entry.
    EXPECT_ANY_THROW(PictureInfoCache::Lookup(SamplePicture("PLAIN.jpg")));
    EXPECT_EQ(PictureInfoCache::Size(), 1u);
}

TEST_F(PictureInfoCacheTest, ReadLeavesTheCacheAloneAndAddKeepsAnEarlierEntry) {
    PictureInfo read = PictureInfoCache::Read(SamplePicture("orientation6.jpg"));
    EXPECT_EQ(read.rotation, 1);
    EXPECT_EQ(PictureInfoCache::Size(), 0u);
    const PictureInfo& added = PictureInfoCache::Add(read);
    EXPECT_EQ(&PictureInfoCache::Lookup(SamplePicture("orientation6.jpg")), &added);
    // Changing the local copy shows that Add stored its own, and that a second Add for the same
    // path keeps the first entry.
    read.width = 1;
    EXPECT_EQ(&PictureInfoCache::Add(read), &added);
    EXPECT_EQ(added.width, 400);
    EXPECT_ANY_THROW(PictureInfoCache::Read(SamplePicture("missing.jpg")));
}

TEST(PictureInfo, RotationFromOrientation) {
    // Indexed by EXIF orientation, in quarter turns. Mirroring is dropped, so 5 and 6 both give 1;
    // 0 and 9 lie outside the valid range and give 0.
    const std::int32_t expected[] = {0, 0, 0, 2, 2, 1, 1, 3, 3, 0};
    for (int orientation = 0; orientation < 10; ++orientation)
        EXPECT_EQ(RotationFromOrientation(orientation), expected[orientation]) << orientation;
}

TEST(PictureInfo, PathFileName) {
    // This setting is global, so the test puts it back to false at its end.
    SetShowFileExtensions(false);
    EXPECT_EQ(PathFileName(L"C:\\pictures\\beach.jpg"), L"beach");
    EXPECT_EQ(PathFileName(L"beach"), L"beach");
    EXPECT_EQ(PathFileName(L"C:\\a.b\\name"), L"name");
    EXPECT_EQ(PathFileName(L"/tmp/pictures/beach.jpg"), L"beach");
    SetShowFileExtensions(true);
    EXPECT_EQ(PathFileName(L"C:\\pictures\\beach.jpg"), L"beach.jpg");
    SetShowFileExtensions(false);
}

}  // namespace
