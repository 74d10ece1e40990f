/*
 * Checks where image streams and movie readers get their bytes: from a document's embedded files,
 * from the program's resources or from disk, depending on the form of the path. Embedded paths
 * need a document, so those tests first try without one and then register it. Most failures are
 * told apart by their message.
 */
#include "showcore/MediaStreams.h"

#include <gtest/gtest.h>

#include "Libraries/ImageFile/ImageFile.h"
#include "showcore/tests/FakeDocument.h"
#include "showcore/tests/ScratchFolder.h"

namespace {

// The smallest movie: header, an empty frame rectangle, 12 fps, one frame, End.
const std::vector<BYTE> kMovie = {'F', 'W', 'S', 8, 15, 0, 0, 0, 0x00, 0x00, 12, 1, 0, 0, 0};

// Catches verbose_exception only, so an exception of an unrelated type fails the test. A normal
// return gives a text that matches none of the expected messages.
template <class Open>
std::string FailureOf(Open open) {
    try {
        open();
    } catch (const verbose_exception& e) {
        return e.what();
    }
    return "no failure";
}

std::vector<BYTE> ReadAll(ImageFileStream& stream) {
    std::vector<BYTE> bytes(stream.Size());
    stream.Seek(0, 0);
    // Shrinks to the count really read, so a short read shows up as a difference.
    bytes.resize(stream.Read(bytes.data(), UINT(bytes.size())));
    return bytes;
}

TEST(TrevoltImageFileStream, EmbeddedFileOfTheMediaDocument) {
    ScratchFolder folder;
    FakeDocument document;
    const UINT id = document.files.Add(folder.Write("a.png", {1, 2, 3, 4}));
    const std::wstring path = EmbeddedFilePath(id, L"a.png");

    EXPECT_EQ(FailureOf([&] { TrevoltImageFileStream s(path); }), "No document for embedded file");

    CurrentDocumentScope current(&document);
    TrevoltImageFileStream stream(path);
    EXPECT_EQ(ReadAll(stream), (std::vector<BYTE>{1, 2, 3, 4}));
    // Only one file was added, so the document is found but id 3 is not.
    EXPECT_EQ(FailureOf([] { TrevoltImageFileStream s(L"*\\Embedded\\3\\b.png"); }),
              "Can't find embedded file");

    // A renderer's document comes before the current one.
    FakeDocument preview;
    // The preview document holds no files. The failure shows that there is no fallback to the
    // current document, which does have this id.
    ScopedMediaDocument scope(&preview);
    EXPECT_EQ(FailureOf([&] { TrevoltImageFileStream s(path); }), "Can't find embedded file");
}

TEST(TrevoltImageFileStream, ResourcesAndFiles) {
    TrevoltImageFileStream resource(L"*\\Res\\png\\7");
    EXPECT_EQ(ReadAll(resource).size(), 274u);
    EXPECT_EQ(FailureOf([] { TrevoltImageFileStream s(L"*\\Res\\png\\99"); }),
              "Failed to load resource image");

    ScratchFolder folder;
    TrevoltImageFileStream file(folder.Write("x.bin", {5, 6}));
    EXPECT_EQ(ReadAll(file), (std::vector<BYTE>{5, 6}));
    EXPECT_THROW(TrevoltImageFileStream(folder.Path("missing.png")), ImageFile::Exception);
}

TEST(TrevoltSWFReader, EmbeddedAndFileMovies) {
    ScratchFolder folder;
    const std::wstring onDisk = folder.Write("m.swf", kMovie);
    TrevoltSWFReader fromFile(onDisk);
    EXPECT_EQ(fromFile.FrameCount(), 1);

    FakeDocument document;
    const std::wstring embedded = EmbeddedFilePath(document.files.Add(onDisk), onDisk);
    EXPECT_EQ(FailureOf([&] { TrevoltSWFReader r(embedded); }), "No document for embedded file");
    CurrentDocumentScope current(&document);
    TrevoltSWFReader fromDocument(embedded);
    // The rate is scaled by 256, so 12 frames per second read as 3072.
    EXPECT_EQ(fromDocument.FrameRate(), 12 << 8);
    EXPECT_EQ(FailureOf([] { TrevoltSWFReader r(L"*\\Embedded\\9\\m.swf"); }), "Can't find embedded file");
}

}  // namespace
