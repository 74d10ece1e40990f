/*
 * Checks two archive readers: the flag, whose width depends on the build that wrote the file, and
 * the element count, which is held against the bytes left.
 */
#include "showcore/ShowArchive.h"

#include <gtest/gtest.h>

namespace {

CArchive Loading(CMemFile& file) {
    return CArchive(file, CArchive::load);
}

TEST(ReadArchiveBool, ByteFromBuild1860AndWordBefore) {
    struct Case {
        UINT build;
        std::vector<BYTE> bytes;
        bool expected;
        std::size_t consumed;
    };
    const Case cases[] = {
        {1860, {1, 0, 0, 0}, true, 1},
        {5428, {0, 1, 0, 0}, false, 1},
        {1859, {0, 1, 0, 0}, true, 4},  // a non-zero high byte is true
        {1544, {0, 0, 0, 0}, false, 4},
    };
    for (const Case& c : cases) {
        CMemFile file(c.bytes);
        CArchive ar = Loading(file);
        // Starting from the opposite value catches a reader that leaves it untouched.
        bool value = !c.expected;
        ReadArchiveBool(ar, value, ShowArchiveContext{c.build});
        EXPECT_EQ(value, c.expected) << c.build;
        // The position proves the width; a wrong one would shift every field behind the flag.
        EXPECT_EQ(file.GetPosition(), c.consumed) << c.build;
    }
}

TEST(ReadArchiveCount, RefusesCountsTheFileCannotHold) {
    // count 3 of 4-byte elements needs 12 bytes; 11 are left
    std::vector<BYTE> bytes = {3, 0, 0, 0};
    bytes.resize(4 + 11);
    CMemFile file(bytes);
    CArchive ar = Loading(file);
    try {
        ReadArchiveCount(ar, 4);
        FAIL() << "expected an archive exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }

    // Twelve bytes are exactly 3 times 4, so a count that just fits is accepted.
    bytes.resize(4 + 12);
    CMemFile enough(bytes);
    CArchive ar2 = Loading(enough);
    EXPECT_EQ(ReadArchiveCount(ar2, 4), 3u);
}

}  // namespace
