/*
 * Saves the show made by rich::Build as a show and as a template, opens it again and compares. A
 * second save of the opened copy must give the same bytes, which also catches fields that the
 * comparisons do not look at. The last test cuts the saved bytes at many places and expects an
 * archive error each time. Both saved files are also offered to the fuzzing corpus.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "showcore/MediaPath.h"
#include "document/tests/FuzzSeeds.h"
#include "document/tests/RichShow.h"
#include "support/AppPaths.h"
#include "support/Exceptions.h"

namespace {

std::vector<BYTE> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

TEST(RichShow, ShowSavesLoadsAndSavesAgainByteIdentical) {
    ScratchFolder folder;
    CTrevoltDoc doc;
    rich::Build(doc, folder);
    doc.SaveShow(folder.Path("rich.trv"));
    CTrevoltDoc back;
    back.OpenShow(folder.Path("rich.trv"));
    // Stops the test here if slides were lost, since the loop below fetches them by index.
    ASSERT_EQ(back.GetSlideCount(), kTransitionCount);
    EXPECT_EQ(back.GetShowProperties(), doc.GetShowProperties());
    for (int k = 0; k < kTransitionCount; ++k) {
        EXPECT_EQ(back.GetSlide(k).GetTransition(), doc.GetSlide(k).GetTransition()) << k;
        EXPECT_EQ(back.GetSlide(k).objects, doc.GetSlide(k).objects) << k;
        EXPECT_EQ(back.GetSlide(k).movement, doc.GetSlide(k).movement) << k;
        EXPECT_EQ(back.GetSlide(k).sound, doc.GetSlide(k).sound) << k;
        EXPECT_EQ(back.GetSlide(k).picture, doc.GetSlide(k).picture) << k;
    }
    back.SaveShow(folder.Path("again.trv"));
    EXPECT_EQ(FileBytes(folder.Native() / "again.trv"), FileBytes(folder.Native() / "rich.trv"));
    fuzzseeds::OfferToCorpus(folder.Native() / "rich.trv");
}

TEST(RichShow, TemplateEmbedsItsFilesAndSavesAgainByteIdentical) {
    ScratchFolder folder, temporary;
    // The temporary folder is a setting of the whole program, so it is kept here and put back at
    // the end.
    const std::wstring programTemporary = TempFolder;
    SetTempFolder(FromNativePath(temporary.Native().string()));
    CTrevoltDoc doc;
    rich::Build(doc, folder);
    doc.SetTemplateMode(true);
    doc.SaveShow(folder.Path("rich.trt"));
    // Saving embeds the files in the template only; the open document is left with none.
    EXPECT_EQ(doc.GetEmbeddedFiles().GetCount(), 0u);

    CTrevoltDoc back;
    back.OpenTemplate(folder.Path("rich.trt"));
    EXPECT_TRUE(back.IsTemplate());
    // Every media file travels inside the template.
    EXPECT_GE(back.GetEmbeddedFiles().GetCount(), 2u);
    // The picture path now names an embedded file by its id, here the first one.
    EXPECT_EQ(EmbeddedFileId(back.GetSlide(1).picture.path), back.GetEmbeddedFiles().GetEntry(0).id);
    EXPECT_EQ(back.GetTemplateInfo().description, L"Every record kind");
    // The help file was written into the temporary folder and the template names that copy.
    EXPECT_EQ(back.GetTemplateInfo().helpFile, temporary.Path("guide.htm"));
    EXPECT_EQ(FileBytes(temporary.Native() / "guide.htm"), FileBytes(folder.Native() / "guide.htm"));
    // The help file's path is stored too, so the original path must be put back or the second save
    // would differ.
    back.GetTemplateInfo().helpFile = doc.GetTemplateInfo().helpFile;
    back.SaveShow(folder.Path("again.trt"));
    EXPECT_EQ(FileBytes(folder.Native() / "again.trt"), FileBytes(folder.Native() / "rich.trt"));
    fuzzseeds::OfferToCorpus(folder.Native() / "rich.trt");
    SetTempFolder(programTemporary);
}

TEST(RichShow, DamagedCopiesEndWithAClearError) {
    ScratchFolder folder;
    CTrevoltDoc doc;
    rich::Build(doc, folder);
    doc.SaveShow(folder.Path("rich.trv"));
    const std::vector<BYTE> good = FileBytes(folder.Native() / "rich.trv");
    // Every tenth cut in memory (OpenShow adds only the file around the same reader).
    for (std::size_t cut = 1; cut < good.size(); cut += 10) {
        CMemFile file(std::vector<BYTE>(good.begin(), good.begin() + long(cut)));
        CArchive ar(file, CArchive::load);
        CTrevoltDoc target;
        EXPECT_THROW(target.ReadShow(ar), CArchiveException) << cut;
    }
}

}  // namespace
