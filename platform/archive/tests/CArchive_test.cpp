/*
 * Tests the archive's byte layout and errors on a memory file, then the disk file's promise that a
 * target holds either its old contents or a complete new version. The disk tests work in their own
 * folders under the temporary directory and count directory entries to see whether temporaries
 * were left behind. One forks a child that dies while writing, and another opens a pipe that has
 * no writer.
 */
#include "platform/archive/CArchive.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fifo/NamedPipe.h"

TEST(CArchive, IntegersAreLittleEndianAndRoundTrip) {
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar << BYTE(0x12) << WORD(0x3456) << DWORD(0x789ABCDE) << std::int32_t(-2) << 1.5f << 0.25;
    }
    // The 23 bytes are 1 + 2 + 4 + 4 + 4 + 8. The -2 appears as FE FF FF FF, and 0.25 is
    // 0x3FD0000000000000 with its low byte first.
    const std::vector<BYTE> expected = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE,
                                        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0,
                                        0,    0,    0,    0,    0,    0xD0, 0x3F};
    EXPECT_EQ(file.Data(), expected);
    // The position belongs to the file, not to the archive, so it still stands at the end after
    // storing.
    file.Seek(0);
    CArchive in(file, CArchive::load);
    BYTE b;
    WORD w;
    DWORD d;
    std::int32_t i;
    float f;
    double g;
    in >> b >> w >> d >> i >> f >> g;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(d, 0x789ABCDEu);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(g, 0.25);
}

TEST(CArchive, ShortReadAndWrongDirectionThrow) {
    // Two bytes cannot fill a DWORD, so the read must throw instead of returning half a value.
    CMemFile file(std::vector<BYTE>{1, 2});
    CArchive in(file, CArchive::load);
    DWORD d;
    try {
        in >> d;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    try {
        in << DWORD(1);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(CFileStream, UncommittedWriteLeavesOldFileAlone) {
    auto dir = std::filesystem::temp_directory_path() / "carchive_test";
    std::filesystem::create_directories(dir);
    auto path = (dir / "target.bin").string();
    { std::ofstream(path) << "old"; }
    {
        CFileStream out(path, CFileStream::modeWrite);
        out.Write("new!", 4);
    }  // no Commit: dropped
    std::ifstream check(path);
    std::string text;
    check >> text;
    EXPECT_EQ(text, "old");
    {
        CFileStream out(path, CFileStream::modeWrite);
        out.Write("new!", 4);
        out.Commit();
    }
    std::ifstream again(path);
    again >> text;
    EXPECT_EQ(text, "new!");
    // Only the target remains: the dropped temporary was removed and the committed one was
    // renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}

// A writer killed in the middle leaves its temporary beside the old file, which stays whole;
// the next write to that name takes the temporary away. Two writers at once keep theirs.
TEST(CFileStream, AKilledWritersTemporaryGoesWithTheNextWrite) {
    // The process id keeps runs that happen at the same time out of each other's folder, which
    // matters because the test counts its entries.
    const auto dir =
        std::filesystem::temp_directory_path() / ("carchive_killed" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "movie.swf").string();
    { std::ofstream(path) << "old"; }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child is killed before the destructor can run, so neither Commit nor the removal of
        // the temporary takes place.
        CFileStream out(path, CFileStream::modeWrite);
        out.Write("half", 4);
        ::kill(::getpid(), SIGKILL);
        // Reached only if the signal did not end the child. The normal exit then fails the
        // WIFSIGNALED check, and _exit keeps the child from running the rest of the tests.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto count = [&] { return std::distance(std::filesystem::directory_iterator(dir), {}); };
    EXPECT_EQ(count(), 2);  // the old file and the temporary

    {
        CFileStream first(path, CFileStream::modeWrite);
        EXPECT_EQ(count(), 2);  // the stale one went, this one came
        // The first writer is still open and holds its lock, so its temporary must survive the
        // opening of the second.
        CFileStream second(path, CFileStream::modeWrite);
        EXPECT_EQ(count(), 3);
        first.Write("one", 3);
        second.Write("two", 3);
        first.Commit();
        // The later rename replaces the earlier one, which is why the file ends up holding "two".
        second.Commit();
    }
    EXPECT_EQ(count(), 1);
    std::ifstream check(path);
    std::string text;
    check >> text;
    EXPECT_EQ(text, "two");
    std::filesystem::remove_all(dir);
}

TEST(CFileStream, MissingFileThrows) {
    EXPECT_THROW(CFileStream("/nonexistent/dir/file", CFileStream::modeRead), CFileException);
    // Writing fails as well, because the temporary would have to be created in the missing folder.
    EXPECT_THROW(CFileStream("/nonexistent/dir/file", CFileStream::modeWrite), CFileException);
}

// Every record file read by name (shows, templates, object files, texture groups, sync
// lists, stored shows) opens here: a FIFO, a device or a folder is refused at once, with
// what it is in the message.
TEST(CFileStream, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("carchive_fifo_test" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.trv");
    testfifo::NamedPipe fifo(dir / "fifo.trv");
    ASSERT_TRUE(fifo.Made());
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo.Path(), "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
        {(dir / "folder.trv").string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        std::string message;
        // A plain blocking open of a pipe for reading waits until a writer appears, so the open
        // runs inside the helper, which checks that it returns.
        EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] {
            try {
                CFileStream in(c.path, CFileStream::modeRead);
            } catch (const CFileException& e) {
                message = e.what();
            }
        }));
        // If nothing was thrown, the message is still empty and this comparison fails.
        EXPECT_EQ(message, "Cannot open " + c.path + ": " + c.reason);
    }
    std::filesystem::remove_all(dir);
}
