/*
 * Tests of a slide's picture record: turning the camera's orientation into rotation and mirroring,
 * storing and loading, and embedding the file in an exporting document. Sample gives a filled
 * record for the round trip and the embedding test, while OldPicture builds the bytes of earlier
 * builds by hand, so loading them does not depend on the current Store.
 */
#include "document/SlidePicture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "showcore/tests/FakeDocument.h"
#include "showcore/tests/ScratchFolder.h"
#include "document/tests/ArchiveBytes.h"

namespace {

TEST(SlidePicture, OrientationFromTheCamera) {
    // Rotation counts quarter turns, so orientation 3, upside down, gives 2. Values outside 1 to 8
    // mean upright and not mirrored.
    const struct {
        int orientation, rotation;
        bool mirror;
    } cases[] = {{1, 0, false}, {2, 0, true}, {3, 2, false}, {4, 2, true},  {5, 1, true},
                 {6, 1, false}, {7, 3, true}, {8, 3, false}, {9, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SlidePicture p;
        // Set to something else first, so the rows for 9 and 0 prove a reset and not merely
        // untouched fields.
        p.rotation = 3, p.mirror = true;
        p.camera.orientation = c.orientation;
        p.SetOrientationFromCamera();
        EXPECT_EQ(p.rotation, c.rotation) << c.orientation;
        EXPECT_EQ(p.mirror, c.mirror) << c.orientation;
    }
}

SlidePicture Sample() {
    SlidePicture p;
    p.path = L"C:\\pictures\\beach.jpg";
    p.width = 3000, p.height = 2000;
    p.camera.orientation = 6;
    std::strcpy(p.camera.date, "2009:07:14 16:05:09");
    p.camera.focalLength = 35;
    p.camera.fNumber = 5.6f;
    p.camera.exposureTime = 0.004f;
    p.camera.isoSpeed = 200;
    p.includeInIndex = false;
    p.crop = RECT{10, 20, 2990, 1980};
    p.rotation = 1, p.mirror = true;
    // Three different values, so that fields read in the wrong order show up.
    p.brightness = 60, p.contrast = 40, p.saturation = 70;
    return p;
}

TEST(SlidePicture, StoresAndLoadsEveryField) {
    const SlidePicture p = Sample();
    const std::vector<BYTE> bytes = StoredBytes(p);
    SlidePicture back;
    std::uint64_t left = 1;
    LoadBytes(bytes, back, kCurrentBuild, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(back, p);
    EXPECT_EQ(back.width, 3000);
    EXPECT_EQ(back.height, 2000);
    EXPECT_STREQ(back.camera.date, p.camera.date);
    EXPECT_EQ(back.camera.fNumber, 5.6f);
    EXPECT_EQ(back.camera.isoSpeed, 200);
    EXPECT_EQ(StoredBytes(back), bytes);
}

// The stored fields of a build-b picture: flag, path, camera block, crop, rotation,
// mirror, brightness, contrast, then what the build holds.
std::vector<BYTE> OldPicture(bool withSize, bool withSaturation, bool withEmbeddedId, DWORD id,
                             bool withInclude, bool pictureLess) {
    // The 5 is the length of the name that follows, and 38 is the byte count of the camera block
    // added next, all zeros.
    std::vector<BYTE> b = {BYTE(pictureLess), 5, 'a', '.', 'j', 'p', 'g', 38};
    b.resize(b.size() + 38);
    b.resize(b.size() + 16);  // crop
    AppendU32(b, 0);
    b.push_back(0);
    AppendU32(b, 50);
    AppendU32(b, 50);
    // The commas keep both numbers under the one condition; width and height come together or not
    // at all.
    if (withSize) AppendU32(b, 640), AppendU32(b, 480);
    if (withSaturation) AppendU32(b, 80);
    if (withEmbeddedId) AppendU32(b, id);
    // Zero, because a picture slide without this byte loads as true; only a false result proves
    // the byte was read.
    if (withInclude) b.push_back(0);
    return b;
}

TEST(SlidePicture, OlderBuildsLackTheirLaterFields) {
    SlidePicture p;
    std::uint64_t left = 1;
    // Build 3660 has the embedded id but neither size nor saturation, so these come out as 0 and
    // 50.
    LoadBytes(OldPicture(false, false, true, 0, false, false), p, 3660, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.saturation, 50);
    EXPECT_TRUE(p.includeInIndex);  // a picture slide before 4303

    SlidePicture blank;
    LoadBytes(OldPicture(true, false, false, 0, false, true), blank, 3904, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(blank.width, 640);
    EXPECT_EQ(blank.saturation, 50);
    // With no stored byte the value follows the flag: a blank slide stays out of the index.
    EXPECT_FALSE(blank.includeInIndex);

    SlidePicture embedded;
    LoadBytes(OldPicture(false, false, true, 7, false, false), embedded, 3650, &left);
    EXPECT_EQ(left, 0u);
    // A stored id of 7 becomes part of the path, in front of the stored name.
    EXPECT_EQ(embedded.path, L"*\\Embedded\\7\\a.jpg");

    SlidePicture later;
    LoadBytes(OldPicture(true, false, false, 0, false, false), later, 3667, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(later.path, L"a.jpg");

    SlidePicture current;
    LoadBytes(OldPicture(true, true, false, 0, true, false), current, 4303, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(current.saturation, 80);
    EXPECT_FALSE(current.includeInIndex);
}

TEST(SlidePicture, CameraBlockOfAnyCount) {
    // 40 bytes: the two beyond the block are skipped; 4 bytes: only the orientation.
    std::vector<BYTE> longer = {40, 6, 0, 0, 0};
    longer.resize(1 + 40, 0);
    // A marker after the block: exactly this byte must be left, so the reader goes by the count
    // and not by its own block size.
    longer.push_back(0xEE);
    CameraInfo camera;
    {
        CMemFile file(longer);
        CArchive ar(file, CArchive::load);
        LoadCameraBlock(ar, camera);
        EXPECT_EQ(ar.BytesLeft(), 1u);
    }
    EXPECT_EQ(camera.orientation, 6);
    std::vector<BYTE> shorter = {4, 3, 0, 0, 0};
    // Lies beyond the 4 bytes given, so it must survive the load.
    camera.focalLength = 50;
    CMemFile file(shorter);
    CArchive ar(file, CArchive::load);
    LoadCameraBlock(ar, camera);
    EXPECT_EQ(camera.orientation, 3);
    EXPECT_EQ(camera.focalLength, 50);
}

TEST(SlidePicture, EmbedsForADocumentThatExports) {
    ScratchFolder folder;
    SlidePicture p = Sample();
    p.path = folder.Write("beach.jpg", {0xFF, 0xD8});
    FakeDocument document;
    CMemFile file;
    CArchive ar(file, CArchive::store);
    // Ties the document to the archive, which is how Store reaches it without a parameter.
    ArchiveDocumentScope named(ar, &document);
    p.Store(ar);
    EXPECT_EQ(document.files.GetCount(), 0u);  // not exporting

    document.exportable = true;
    p.Store(ar);
    EXPECT_EQ(document.files.GetCount(), 1u);
    EXPECT_EQ(p.path, folder.Path("beach.jpg"));  // memory keeps the disk path

    p.pictureLess = true;  // a blank slide's name is never embedded
    p.Store(ar);
    // Still 1 from the store before; embedding the blank slide's name would have added an entry or
    // a reference.
    EXPECT_EQ(document.files.GetEntry(0).references, 1u);
}

}  // namespace
