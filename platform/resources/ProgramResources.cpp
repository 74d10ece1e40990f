/*
 * Maps a type name and number to a Qt resource path and reads the bytes there. Both readers go
 * through ResourcePath, so a type name it refuses looks the same to callers as a missing resource.
 */
#include "platform/resources/ProgramResources.h"

#include <QFile>

namespace resources {

QString ResourcePath(std::wstring_view type, UINT id) {
    if (type.empty() || type.size() > 32) return {};
    QString lower;
    for (wchar_t c : type) {
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_';
        if (!plain) return {};
        lower += QChar(char16_t(c));
    }
    // One arg(lower) fills both %1 places: "PNG" with 463 gives ":/png/463.png". The loop has kept
    // '%' out of lower, so arg(id) finds only %2.
    return QStringLiteral(":/%1/%2.%1").arg(lower).arg(id);
}

std::optional<std::vector<BYTE>> FindResourceBytes(std::wstring_view type, UINT id) {
    const QString path = ResourcePath(type, id);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;  // also refuses a folder
    const QByteArray data = file.readAll();
    const auto* begin = reinterpret_cast<const BYTE*>(data.constData());
    // An empty resource gives an empty vector, not nullopt.
    return std::vector<BYTE>(begin, begin + data.size());
}

bool LoadRawResource(std::wstring_view type, UINT id, std::vector<BYTE>& bytes) {
    std::optional<std::vector<BYTE>> found = FindResourceBytes(type, id);
    if (!found) return false;
    bytes = std::move(*found);
    return true;
}

}  // namespace resources
