#pragma once
// Fields of records in JSON, for the developer tools that print a show and write one back
// (every record's JSON lives beside the records, in the json/ libraries). Readers fill a
// record over its defaults: a missing key leaves the member as it was, a key of the wrong
// kind or out of range throws JsonError naming it. Byte vectors are base64 text, narrow
// strings keep one character per byte (U+0000 to U+00FF), rectangles are [left, top,
// right, bottom].

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "support/Exceptions.h"

class JsonError : public verbose_exception {
  public:
    using verbose_exception::verbose_exception;
};

namespace json {

[[noreturn]] void Fail(const std::wstring& message);

QJsonObject Object(const QJsonValue& value, const char* what);
QJsonArray Array(const QJsonValue& value, const char* what);
// The object under the key; an empty object when the key is missing.
QJsonObject Object(const QJsonObject& o, const char* key);

void Read(const QJsonObject& o, const char* key, bool& value);
void Read(const QJsonObject& o, const char* key, std::int32_t& value);
void Read(const QJsonObject& o, const char* key, std::uint32_t& value);
void Read(const QJsonObject& o, const char* key, std::uint16_t& value);
void Read(const QJsonObject& o, const char* key, std::uint8_t& value);
void Read(const QJsonObject& o, const char* key, std::int64_t& value);
void Read(const QJsonObject& o, const char* key, double& value);
void Read(const QJsonObject& o, const char* key, float& value);
void Read(const QJsonObject& o, const char* key, std::wstring& value);
void Read(const QJsonObject& o, const char* key, std::string& value);
void Read(const QJsonObject& o, const char* key, std::vector<BYTE>& value);
void Read(const QJsonObject& o, const char* key, RECT& value);

QJsonValue Value(const std::wstring& text);
QJsonValue Value(const std::string& narrow);
QJsonValue Value(const std::vector<BYTE>& bytes);
QJsonValue Value(const RECT& rect);
QJsonValue Value(std::int64_t number);
QJsonValue Value(double number);

}  // namespace json
