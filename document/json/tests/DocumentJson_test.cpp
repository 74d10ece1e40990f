/*
 * Checks the JSON form of a show by a round trip and by small hand-written inputs. The first test
 * saves a rich template show, reads it back, turns it into JSON text, fills a second document from
 * that text and compares what it writes with the saved bytes, so a value lost on the way shows as
 * a difference. The second test feeds partial and wrongly typed JSON straight to ShowFromJson.
 */
#include "document/json/DocumentJson.h"

#include "showcore/JsonFields.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <fstream>

#include "document/tests/RichShow.h"

namespace {

std::vector<BYTE> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

TEST(DocumentJson, ShowsTheValuesAndWritesTheSameBytes) {
    ScratchFolder folder;
    CTrevoltDoc doc;
    rich::Build(doc, folder);
    doc.SetTemplateMode(true);
    doc.SaveShow(folder.Path("rich.trt"));
    const std::vector<BYTE> original = FileBytes(folder.Native() / "rich.trt");

    CTrevoltDoc read;
    StoredTemplateInfo info;
    {
        // The template record lies behind the show in the same file, so ReadShow has to run first
        // and leave the archive standing where info.Load begins.
        CMemFile file(original);
        CArchive ar(file, CArchive::load);
        read.ReadShow(ar);
        ShowArchiveContext context;
        info.Load(ar, context);
    }
    const QByteArray text = QJsonDocument(ShowToJson(read, &info)).toJson();
    for (const char* value : {"\"label\": \"Slide 7\"", "\"description\": \"Every record kind\"",
                              "\"name\": \"Blinds\"", "\"name\": \"Text Only\"", "\"webSite\": \"My site\"",
                              "\"subject\": \"Tom & Jerry\"", "\"face\": \"Liberation Sans\"",
                              "\"name\": \"Quorvane\"", "\"text\": \"Hello ^(Name)\\nsecond line\\n\""})
        EXPECT_TRUE(text.contains(value)) << value;

    CTrevoltDoc made;
    StoredTemplateInfo madeInfo;
    ASSERT_TRUE(ShowFromJson(QJsonDocument::fromJson(text).object(), made, madeInfo));
    made.GetTemplateInfo().exportable = false;
    CMemFile out;
    CArchive ar(out, CArchive::store);
    made.WriteShow(ar);
    madeInfo.Store(ar);
    EXPECT_EQ(out.Data(), original);
}

TEST(DocumentJson, LeftOutFieldsKeepTheirDefaultsAndWrongKindsAreRefused) {
    CTrevoltDoc doc;
    StoredTemplateInfo info;
    const auto json = QJsonDocument::fromJson(R"({"slides": [{"id": 4, "movement": {"kind": 1}}]})").object();
    // False because this JSON has no "template" entry; it does not mean that reading failed, as
    // the slide checks below show.
    EXPECT_FALSE(ShowFromJson(json, doc, info));
    ASSERT_EQ(doc.GetSlideCount(), 1);
    EXPECT_EQ(doc.GetSlide(0).id, 4u);
    EXPECT_EQ(doc.GetSlide(0).movement.kind, 1);
    EXPECT_EQ(doc.GetSlide(0).movement.pan.panTime, 1000);
    EXPECT_EQ(doc.GetShowProperties(), ShowProperties());

    CTrevoltDoc bad;
    // A string stands where the width needs a number, two levels down, so the error has to travel
    // up through the show's reader.
    const auto wrong = QJsonDocument::fromJson(R"({"show": {"movie": {"width": "wide"}}})").object();
    EXPECT_THROW(ShowFromJson(wrong, bad, info), JsonError);
}

}  // namespace
