/*
 * Checks the two ways to a show document: a scope that ties one to a single archive, and one
 * current document for the whole program. The archive's document decides whether a stored media
 * path stays a disk path or becomes an embedded one.
 */
#include "showcore/ShowDocumentLink.h"

#include <gtest/gtest.h>

#include "showcore/tests/FakeDocument.h"
#include "support/Exceptions.h"
#include "showcore/tests/ScratchFolder.h"

namespace {

TEST(StoredMediaPath, EmbedsOnlyForADocumentThatExportsOrAnEmbeddedPath) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("a.jpg", {1});
    CMemFile file;
    CArchive ar(file, CArchive::store);
    EXPECT_EQ(StoredMediaPath(ar, path), path);  // no document named

    FakeDocument document;
    ArchiveDocumentScope scope(ar, &document);
    EXPECT_EQ(ArchiveDocument(ar), &document);
    EXPECT_EQ(StoredMediaPath(ar, path), path);
    EXPECT_EQ(document.files.GetCount(), 0u);

    document.exportable = true;
    EXPECT_EQ(StoredMediaPath(ar, path), L"*\\Embedded\\1\\a.jpg");

    document.exportable = false;
    // An embedded path is counted even without export, taking the references from 1 to 2. Entries
    // without references are not stored, so an uncounted path would lose its file.
    EXPECT_EQ(StoredMediaPath(ar, L"*\\Embedded\\1\\a.jpg"), L"*\\Embedded\\1\\a.jpg");
    EXPECT_EQ(document.files.GetEntry(0).references, 2u);
}

TEST(ArchiveDocumentScope, EachArchiveFindsItsOwnDocumentUntilTheScopeEnds) {
    CMemFile a, b;
    CArchive outer(a, CArchive::store), inner(b, CArchive::store);
    FakeDocument first, second;
    {
        ArchiveDocumentScope s1(outer, &first);
        {
            ArchiveDocumentScope s2(inner, &second);
            EXPECT_EQ(ArchiveDocument(outer), &first);
            EXPECT_EQ(ArchiveDocument(inner), &second);
        }
        EXPECT_EQ(ArchiveDocument(inner), nullptr);
    }
    EXPECT_EQ(ArchiveDocument(outer), nullptr);
}

TEST(CurrentDocument, MissingDocumentIsReported) {
    // Besides clearing the current document, the scope puts the previous one back at the end,
    // whatever the test registers in between.
    CurrentDocumentScope none(nullptr);
    try {
        GetCurrentDocument();
        FAIL();
    } catch (const std::truntime_error& e) {
        EXPECT_STREQ(e.what(), "The document is not available");
    }
    FakeDocument document;
    SetCurrentDocument(&document);
    EXPECT_EQ(&GetCurrentDocument(), &document);
    ForgetCurrentDocument(&document);
    EXPECT_EQ(FindCurrentDocument(), nullptr);
}

}  // namespace
