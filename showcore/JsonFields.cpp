/*
 * Moves single record fields between JSON and C++ types, with Read and Value overloads for the
 * types it handles. A Read looks its key up and leaves the record's default standing when the key
 * is undefined; otherwise it checks the kind before storing, because Qt's conversions give a
 * default value instead of an error. A mismatch ends in Fail, which throws JsonError. Value goes
 * the other way and writes the same forms Read accepts.
 */
#include "showcore/JsonFields.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <limits>

namespace json {

namespace {

const char* const kWhere = "json::Read";

std::wstring KeyName(const char* key) {
    return QString::fromUtf8(key).toStdWString();
}

// Does not return, so callers go on to use the value without an else branch.
[[noreturn]] void WrongKind(const char* key, const wchar_t* expected) {
    Fail(L"JSON field \"" + KeyName(key) + L"\" is not " + expected);
}

// An integral number within [low, high]; false when the key is missing.
bool ReadInteger(const QJsonObject& o, const char* key, double low, double high, std::int64_t& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return false;
    const double d = v.toDouble(std::nan(""));
    // NaN stands in for a value that is not a number; comparing with floor rejects fractions such
    // as 2.5.
    if (!v.isDouble() || std::isnan(d) || d != std::floor(d) || d < low || d > high)
        WrongKind(key, L"an integer in range");
    out = std::int64_t(d);
    return true;
}

// The limits of the target type become the accepted range, ends included: for uint8_t, 0 and 255
// are stored while -1 and 256 throw.
template <class T>
void ReadIntegral(const QJsonObject& o, const char* key, T& value) {
    std::int64_t n;
    if (ReadInteger(o, key, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()), n))
        value = T(n);
}

}  // namespace

void Fail(const std::wstring& message) {
    throw JsonError(message, VEX_WHERE(kWhere));
}

QJsonObject Object(const QJsonValue& value, const char* what) {
    if (!value.isObject()) Fail(L"JSON " + KeyName(what) + L" is not an object");
    return value.toObject();
}

QJsonArray Array(const QJsonValue& value, const char* what) {
    if (!value.isArray()) Fail(L"JSON " + KeyName(what) + L" is not an array");
    return value.toArray();
}

QJsonObject Object(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing key gives an empty object, so reads of its fields keep all their defaults; a null
    // value is not undefined and throws.
    return v.isUndefined() ? QJsonObject() : Object(v, key);
}

void Read(const QJsonObject& o, const char* key, bool& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isBool()) WrongKind(key, L"true or false");
    value = v.toBool();
}

void Read(const QJsonObject& o, const char* key, std::int32_t& value) {
    ReadIntegral(o, key, value);
}
void Read(const QJsonObject& o, const char* key, std::uint32_t& value) {
    ReadIntegral(o, key, value);
}
void Read(const QJsonObject& o, const char* key, std::uint16_t& value) {
    ReadIntegral(o, key, value);
}
void Read(const QJsonObject& o, const char* key, std::uint8_t& value) {
    ReadIntegral(o, key, value);
}

void Read(const QJsonObject& o, const char* key, std::int64_t& value) {
    // Integers beyond 2^53 do not survive a JSON number.
    ReadIntegral<std::int64_t>(o, key, value);
}

void Read(const QJsonObject& o, const char* key, double& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isDouble()) WrongKind(key, L"a number");
    value = v.toDouble();
}

void Read(const QJsonObject& o, const char* key, float& value) {
    // Starts from the current value, so a missing key writes the same number back; float to double
    // and back is exact.
    double d = value;
    Read(o, key, d);
    value = float(d);
}

void Read(const QJsonObject& o, const char* key, std::wstring& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isString()) WrongKind(key, L"a text");
    value = v.toString().toStdWString();
}

void Read(const QJsonObject& o, const char* key, std::string& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isString()) WrongKind(key, L"a text");
    const QString text = v.toString();
    // Filled aside so that a bad character leaves value unchanged. U+00E9 becomes the single byte
    // 0xE9, while U+20AC throws.
    std::string narrow;
    narrow.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 0xFF) WrongKind(key, L"a text of characters up to U+00FF");
        narrow.push_back(char(c.unicode()));
    }
    value = std::move(narrow);
}

void Read(const QJsonObject& o, const char* key, std::vector<BYTE>& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isString()) WrongKind(key, L"base64 text");
    // Decoding stops at the first bad character instead of skipping it, so damaged text throws;
    // "AQID" gives the bytes 1, 2, 3.
    const auto decoded =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) WrongKind(key, L"base64 text");
    value.assign(decoded.decoded.begin(), decoded.decoded.end());
}

void Read(const QJsonObject& o, const char* key, RECT& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4) WrongKind(key, L"four integers");
    // Sides are collected here first, so a wrong fourth number cannot leave the rectangle half
    // changed.
    LONG sides[4];
    for (int i = 0; i < 4; ++i) {
        const double d = a[i].toDouble(std::nan(""));
        if (!a[i].isDouble() || d != std::floor(d) || d < std::numeric_limits<LONG>::min() ||
            d > std::numeric_limits<LONG>::max())
            WrongKind(key, L"four integers");
        sides[i] = LONG(d);
    }
    value = RECT{sides[0], sides[1], sides[2], sides[3]};
}

QJsonValue Value(const std::wstring& text) {
    return QString::fromStdWString(text);
}

QJsonValue Value(const std::string& narrow) {
    QString text;
    text.reserve(qsizetype(narrow.size()));
    // The unsigned cast matters where char is signed: byte 0xE9 would otherwise widen to U+FFE9
    // instead of U+00E9, and Read would refuse it.
    for (char c : narrow) text.append(QChar(char16_t(static_cast<unsigned char>(c))));
    return text;
}

QJsonValue Value(const std::vector<BYTE>& bytes) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64());
}

QJsonValue Value(const RECT& rect) {
    return QJsonArray{rect.left, rect.top, rect.right, rect.bottom};
}

QJsonValue Value(std::int64_t number) {
    return QJsonValue(qint64(number));
}

QJsonValue Value(double number) {
    return QJsonValue(number);
}

}  // namespace json
