/*
 * Exercises the embedded-file list: how adding a file hands out ids and counts references, which
 * entries are stored, and how a damaged archive is refused. Files come from a scratch folder on
 * disk, while archives live in memory, with Stored and Loaded as the two halves of a round trip.
 */
#include "showcore/EmbeddedFileList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "showcore/MediaPath.h"
#include "showcore/tests/ScratchFolder.h"

namespace {

std::vector<BYTE> Stored(const EmbeddedFileList& list) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    list.Store(ar);
    return file.Data();
}

// An exception from Load passes through to the caller, which the test of damaged lists relies on.
EmbeddedFileList Loaded(const std::vector<BYTE>& bytes) {
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    ShowArchiveContext context;
    EmbeddedFileList list;
    list.Load(ar, context);
    return list;
}

TEST(EmbeddedFileList, SameUnchangedFileIsOneEntryWithTwoReferences) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("a.jpg", {1, 2, 3});
    EmbeddedFileList list;
    EXPECT_EQ(list.Add(path), 1u);
    EXPECT_EQ(list.Add(path), 1u);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetEntry(0).references, 2u);
    EXPECT_EQ(list.GetEntry(0).size, 3u);
    EXPECT_EQ(list.GetEntry(0).bytes, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(list.FindBytes(EmbeddedFilePath(1, path)), (std::vector<BYTE>{1, 2, 3}));
}

TEST(EmbeddedFileList, ChangedFileGetsTheNextId) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("a.jpg", {1, 2, 3});
    EmbeddedFileList list;
    ASSERT_EQ(list.Add(path), 1u);
    const auto native = folder.Native() / "a.jpg";
    // Only the write time moves while the content stays the same, so the new id can come from the
    // time alone.
    std::filesystem::last_write_time(native,
                                     std::filesystem::last_write_time(native) + std::chrono::seconds(10));
    EXPECT_EQ(list.Add(path), 2u);  // touched
    // The size goes from 3 to 4 bytes, so this file differs from both earlier entries whatever its
    // new write time is.
    folder.Write("a.jpg", {1, 2, 3, 4});
    EXPECT_EQ(list.Add(path), 3u);  // another size
    EXPECT_EQ(list.GetCount(), 3u);
}

TEST(EmbeddedFileList, EmbeddedPathOfAnExistingIdOnlyCountsAReference) {
    ScratchFolder folder;
    EmbeddedFileList list;
    ASSERT_EQ(list.Add(folder.Write("a.jpg", {9})), 1u);
    // The id in the path decides; the file name behind it differs from the stored one and need not
    // exist on disk.
    EXPECT_EQ(list.Add(L"*\\Embedded\\1\\other-name.png"), 1u);
    EXPECT_EQ(list.GetEntry(0).references, 2u);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(EmbeddedFileList, UnreadableFileGivesZeroAndUsesUpTheId) {
    ScratchFolder folder;
    EmbeddedFileList list;
    EXPECT_EQ(list.Add(folder.Path("missing.jpg")), 0u);
    EXPECT_EQ(list.Add(folder.Path("")), 0u);  // a folder
    EXPECT_EQ(list.GetCount(), 0u);
    // The two failed calls used up ids 1 and 2 although no entry was made.
    EXPECT_EQ(list.GetNextId(), 3u);
    EXPECT_TRUE(list.FindBytes(L"*\\Embedded\\1\\missing.jpg").empty());
}

TEST(EmbeddedFileList, StoresOnlyReferencedEntries) {
    ScratchFolder folder;
    EmbeddedFileList list;
    list.Add(folder.Write("a.jpg", {1}));
    list.Add(folder.Write("b.jpg", {2, 2}));
    // Both entries stay in the list with no references, so neither is written, but the next id is
    // still kept.
    list.ResetReferences();
    EXPECT_EQ(Stored(list), (std::vector<BYTE>{0x00, 0x80, 3, 0, 0, 0, 0, 0, 0, 0}));

    // Brings back the second entry only. It is read back at index 0 with its old id, and the next
    // id stays 3, so id 1 is not handed out again.
    list.Add(EmbeddedFilePath(2, L"b.jpg"));
    EXPECT_EQ(list.CountReferenced(), 1);
    EmbeddedFileList back = Loaded(Stored(list));
    ASSERT_EQ(back.GetCount(), 1u);
    EXPECT_EQ(back.GetEntry(0), list.GetEntry(1));
    EXPECT_EQ(back.GetNextId(), 3u);
    EXPECT_EQ(Stored(back), Stored(list));
}

TEST(EmbeddedFileList, OldLayoutNextIdAndPlainTime) {
    // u16 7 then the high half; one entry whose time is a plain u32 of seconds.
    std::vector<BYTE> bytes = {7, 0, 0, 0, 1, 0, 0, 0};
    bytes.insert(bytes.end(),
                 {1, 'a', 100, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0xAB, 0xCD});
    EmbeddedFileList list = Loaded(bytes);
    // Both numbers are taken from the file: the entry keeps id 4 and the next id is 7, not one
    // more than the highest id in use.
    EXPECT_EQ(list.GetNextId(), 7u);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetEntry(0).path, L"a");
    EXPECT_EQ(list.GetEntry(0).time, 100);
    EXPECT_EQ(list.GetEntry(0).id, 4u);
    EXPECT_EQ(list.GetEntry(0).bytes, (std::vector<BYTE>{0xAB, 0xCD}));
}

TEST(EmbeddedFileList, DamagedListIsRefusedAndTheOldOneKept) {
    ScratchFolder folder;
    EmbeddedFileList list;
    list.Add(folder.Write("a.jpg", {1, 2, 3}));
    const std::vector<BYTE> good = Stored(list);
    // Tries every shorter length, from an empty file to one byte missing.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        CMemFile file(std::vector<BYTE>(good.begin(), good.begin() + long(cut)));
        CArchive ar(file, CArchive::load);
        ShowArchiveContext context;
        EmbeddedFileList target;
        // The 9 is a marker: a failed load must leave the target as it was, next id included.
        target.SetNextId(9);
        EXPECT_THROW(target.Load(ar, context), CArchiveException) << cut;
        EXPECT_EQ(target.GetNextId(), 9u);
        EXPECT_EQ(target.GetCount(), 0u);
    }
    std::vector<BYTE> huge = {0x00, 0x80, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F};
    EXPECT_THROW(Loaded(huge), CArchiveException);
}

TEST(EmbeddedFileList, TruncateClearAndSwapKeepIds) {
    ScratchFolder folder;
    EmbeddedFileList list;
    list.Add(folder.Write("a.jpg", {1}));
    list.Add(folder.Write("b.jpg", {2}));
    list.Truncate(1);
    EXPECT_EQ(list.GetCount(), 1u);
    // Truncating to more than the list holds changes nothing.
    list.Truncate(5);
    EXPECT_EQ(list.GetCount(), 1u);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetNextId(), 3u);
    EmbeddedFileList other;
    // Swap exchanges the next ids as well, so list ends up with the 1 of a fresh list.
    other.Swap(list);
    EXPECT_EQ(other.GetNextId(), 3u);
    EXPECT_EQ(list.GetNextId(), 1u);
}

}  // namespace
