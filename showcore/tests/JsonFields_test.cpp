/*
 * Checks the conversion between C++ values and JSON fields. Written values must come back equal,
 * an absent key must leave its target alone, and a value of the wrong kind or range must raise
 * JsonError.
 */
#include "showcore/JsonFields.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Malformed text would give an empty object, in which every key is absent.
QJsonObject Parse(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(JsonFields, ValuesRoundTrip) {
    // The length is given because the zero byte would otherwise end the string after "a".
    const std::string narrow("a\x00\x81\xff", 4);
    const std::vector<BYTE> bytes = {0, 1, 0xFE, 0xFF};
    const RECT rect{-1, 2, 300, 2147483647};
    QJsonObject o{{"wide", json::Value(std::wstring(L"Gr\u00fc\u00dfe \U0001F600"))},
                  {"narrow", json::Value(narrow)},
                  {"bytes", json::Value(bytes)},
                  {"rect", json::Value(rect)},
                  {"big", json::Value(std::int64_t(4294967295))},
                  {"real", json::Value(0.1)}};
    // Passing through the text form proves that the values survive printing and parsing, not just
    // storage in an object.
    o = QJsonDocument::fromJson(QJsonDocument(o).toJson()).object();
    std::wstring wide;
    std::string n;
    std::vector<BYTE> b;
    RECT r;
    std::uint32_t big = 0;
    double real = 0;
    json::Read(o, "wide", wide);
    json::Read(o, "narrow", n);
    json::Read(o, "bytes", b);
    json::Read(o, "rect", r);
    json::Read(o, "big", big);
    json::Read(o, "real", real);
    EXPECT_EQ(wide, L"Gr\u00fc\u00dfe \U0001F600");
    EXPECT_EQ(n, narrow);
    EXPECT_EQ(b, bytes);
    EXPECT_EQ(r, rect);
    EXPECT_EQ(big, 4294967295u);
    EXPECT_EQ(real, 0.1);
}

TEST(JsonFields, MissingKeysKeepValuesAndWrongKindsAreRefused) {
    const QJsonObject o = Parse(R"({"n": 1.5, "big": 300, "neg": -1, "s": 5, "r": [1, 2, 3], "b": "#"})");
    int kept = 7;
    json::Read(o, "absent", kept);
    EXPECT_EQ(kept, 7);
    std::uint8_t small = 0;
    std::uint32_t unsignedValue = 0;
    std::wstring text;
    RECT rect;
    std::vector<BYTE> bytes;
    // One reason per line: 1.5 is not whole, 300 is above 255, -1 is negative, 5 is no string, and
    // three numbers make no rectangle.
    EXPECT_THROW(json::Read(o, "n", kept), JsonError);
    EXPECT_THROW(json::Read(o, "big", small), JsonError);
    EXPECT_THROW(json::Read(o, "neg", unsignedValue), JsonError);
    EXPECT_THROW(json::Read(o, "s", text), JsonError);
    EXPECT_THROW(json::Read(o, "r", rect), JsonError);
    EXPECT_THROW(json::Read(o, "b", bytes), JsonError);
    EXPECT_THROW(json::Object(QJsonValue(3), "show"), JsonError);
}

}  // namespace
