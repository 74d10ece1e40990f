#pragma once
// Reading and writing the fields of one JSON object, with checked types and ranges.

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "platform/wintypes.h"
#include "support/Exceptions.h"

namespace json {

// Throws verbose_exception "Bad JSON value for "<field>"".
[[noreturn]] void Bad(const char* field);

inline QJsonValue Text(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline QJsonValue Bytes(const std::vector<BYTE>& bytes) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64());
}
// Numbers JSON cannot hold (NaN, infinities) are written as text.
QJsonValue Real(double value);

// The object a value must be; throws for anything else.
QJsonObject ObjectOf(const QJsonValue& value, const char* what);

class Reader {
  public:
    explicit Reader(const QJsonObject& object) : object_(object) {}

    bool Has(const char* field) const { return object_.contains(QLatin1String(field)); }
    QJsonValue Value(const char* field) const { return object_.value(QLatin1String(field)); }

    template <class T>
    void Int(const char* field, T& value) const {
        if (!Has(field)) return;
        const QJsonValue v = Value(field);
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        using Limits = std::numeric_limits<std::conditional_t<std::is_enum_v<T>, std::int64_t, T>>;
        if (!v.isDouble() || std::trunc(d) != d || d < double(Limits::lowest()) || d > double(Limits::max()))
            Bad(field);
        value = T(d);
    }
    void Bool(const char* field, bool& value) const;
    void Text(const char* field, std::wstring& value) const;
    void Real(const char* field, double& value) const;
    void Bytes(const char* field, std::vector<BYTE>& value) const;
    template <class Record>
    void Child(const char* field, Record& record) const {
        if (Has(field)) FromJson(Value(field), record);
    }

  private:
    const QJsonObject& object_;
};

}  // namespace json
