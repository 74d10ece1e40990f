/*
 * Converts single JSON fields to C++ values, and doubles to JSON, checking the type on the way in.
 * The Reader methods here share one pattern: an absent field leaves the caller's value as it was,
 * so defaults stand, and a value of the wrong kind goes to Bad, which throws before the target is
 * assigned.
 */
#include "content/json/JsonFields.h"

#include "support/StringConvert.h"

namespace json {

void Bad(const char* field) {
    throw verbose_exception(L"Bad JSON value for \"" + Utf8ToWide(field) + L"\"", VEX_WHERE("json::Reader"));
}

QJsonValue Real(double value) {
    // These words must stay the ones Reader::Real compares with, or a written value would not read
    // back.
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return value;
}

QJsonObject ObjectOf(const QJsonValue& value, const char* what) {
    if (!value.isObject()) Bad(what);
    return value.toObject();
}

void Reader::Bool(const char* field, bool& value) const {
    if (!Has(field)) return;
    const QJsonValue v = Value(field);
    if (!v.isBool()) Bad(field);
    value = v.toBool();
}

void Reader::Text(const char* field, std::wstring& value) const {
    if (!Has(field)) return;
    const QJsonValue v = Value(field);
    if (!v.isString()) Bad(field);
    value = v.toString().toStdWString();
}

void Reader::Real(const char* field, double& value) const {
    if (!Has(field)) return;
    const QJsonValue v = Value(field);
    if (v.isDouble()) {
        value = v.toDouble();
        return;
    }
    // A value that is neither number nor string gives an empty text here, matches no word and ends
    // in Bad.
    const QString text = v.toString();
    if (text == QLatin1String("nan"))
        value = std::numeric_limits<double>::quiet_NaN();
    else if (text == QLatin1String("inf"))
        value = std::numeric_limits<double>::infinity();
    else if (text == QLatin1String("-inf"))
        value = -std::numeric_limits<double>::infinity();
    else
        Bad(field);
}

void Reader::Bytes(const char* field, std::vector<BYTE>& value) const {
    if (!Has(field)) return;
    const QJsonValue v = Value(field);
    if (!v.isString()) Bad(field);
    // Without the abort option the decoder would skip a stray character and return other bytes
    // instead of failing.
    const auto decoded =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) Bad(field);
    const QByteArray& raw = decoded.decoded;
    value.assign(reinterpret_cast<const BYTE*>(raw.constData()),
                 reinterpret_cast<const BYTE*>(raw.constData()) + raw.size());
}

}  // namespace json
