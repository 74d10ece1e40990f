/*
 * Checks that content records come back unchanged from JSON and that bad input is refused with the
 * field named. Most tests send the value through ThroughText, so real JSON text is written and
 * parsed, and then compare records with their own equality. The object list is also compared by
 * the bytes it stores.
 */
#include "content/json/ContentJson.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "content/tests/ArchiveTesting.h"
#include "content/tests/SampleObjects.h"
#include "support/Exceptions.h"

namespace {

// Through the JSON text, as the tools write and read it.
QJsonValue ThroughText(const QJsonValue& value) {
    // A JSON document needs an object or an array at its top, so the value travels inside an
    // object and any kind of value can pass.
    const QByteArray text = QJsonDocument(QJsonObject{{"v", value}}).toJson();
    return QJsonDocument::fromJson(text).object().value("v");
}

TEST(ContentJson, ObjectsOfEveryKindComeBackStoringTheSameBytes) {
    const TagObjectList list = EveryKind();
    TagObjectList back;
    back.flag = true;
    FromJson(ThroughText(ToJson(list)), back);
    EXPECT_TRUE(back == list);
    // The bytes cover whatever Store writes, including a setting that equality might skip.
    EXPECT_EQ(StoredBytes(back), StoredBytes(list));
}

TEST(ContentJson, FieldsUnderTheirCodeNames) {
    const QJsonObject box = ToJson(EveryKind()[0]).toObject();
    EXPECT_EQ(box.value("class").toString(), "TAGTextBox");
    EXPECT_EQ(box.value("text").toString(), "Hello ^(Name)\nsecond line");
    EXPECT_EQ(box.value("rotation").toInt(), 15);
    EXPECT_EQ(box.value("entry").toObject().value("style").toString(), "Slide");
    EXPECT_EQ(box.value("font").toObject().value("face").toString(), "Liberation Sans");
    const QJsonObject movie = ToJson(EveryKind()[2]).toObject();
    EXPECT_EQ(movie.value("frameRate").toDouble(), 12.5);
}

TEST(ContentJson, EveryTransitionComesBack) {
    for (int i = 0; i < kTransitionCount; ++i) {
        auto t = CloneTransitionPrototype(i);
        t->SetDuration(1234);
        t->Randomize(0x5A5A5A5A);
        auto back = TransitionFromJson(ThroughText(ToJson(*t)));
        EXPECT_TRUE(*back == *t) << i;
    }
}

TEST(ContentJson, FrameAndMatteComesBack) {
    FrameAndMatte record;
    // Equality of fills ignores settings the type does not use, so the path below counts only with
    // the picture type set.
    record.matteFill.type = FillProps::kPicture;
    record.matteFill.picture.path = L"C:\\a.png";
    record.margins = RECT{1, -2, 3, 4};
    record.indexSettings.shown = true;
    record.indexSettings.background.transparency = 40;
    FrameAndMatte back;
    FromJson(ThroughText(ToJson(record)), back);
    EXPECT_TRUE(back == record);
}

TEST(ContentJson, BadValuesNameTheirField) {
    // Each text breaks one rule: 1.5 is not whole, 4294967296 is one more than 32 unsigned bits
    // hold, and @@@ is not Base64. The last case expects the name of the inner field, not of the
    // thumbnail around it.
    const struct {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"type": 9})", "type"},
        {R"({"type": 3, "rect": [1, 2, 3]})", "rect"},
        {R"({"type": 3, "rotation": 1.5})", "rotation"},
        {R"({"type": 0, "text": 5})", "text"},
        {R"({"type": 3, "mouseOverStyle": 4294967296})", "mouseOverStyle"},
        {R"({"type": 1, "thumbnail": {"jpeg": "@@@"}})", "jpeg"},
    };
    for (const auto& c : cases) {
        const QJsonValue value = QJsonDocument::fromJson(c.json).object();
        try {
            TagObjectFromJson(value);
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.json;
        } catch (const verbose_exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST(ContentJson, NonFiniteRatesSurvive) {
    TAGSwfMovie movie;
    // Infinity equals itself, so plain equality works below; NaN would fail it even after a
    // correct trip.
    movie.frameRate = std::numeric_limits<double>::infinity();
    auto back = TagObjectFromJson(ThroughText(ToJson(movie)));
    EXPECT_EQ(static_cast<TAGSwfMovie&>(*back).frameRate, movie.frameRate);
}

}  // namespace
