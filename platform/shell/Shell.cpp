#include "platform/shell/Shell.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <vector>

#include "platform/Utf8.h"

namespace shell {

std::string FolderPath(Folder folder) {
    QStandardPaths::StandardLocation location;
    switch (folder) {
        case Folder::Desktop:
            location = QStandardPaths::DesktopLocation;
            break;
        case Folder::Documents:
            location = QStandardPaths::DocumentsLocation;
            break;
        case Folder::Pictures:
            location = QStandardPaths::PicturesLocation;
            break;
        case Folder::Music:
            location = QStandardPaths::MusicLocation;
            break;
        case Folder::Videos:
            location = QStandardPaths::MoviesLocation;
            break;
        case Folder::AppData:
            location = QStandardPaths::GenericDataLocation;
            break;
        case Folder::LocalAppData:
            location = QStandardPaths::GenericCacheLocation;
            break;
        default:
            return {};
    }
    return QStandardPaths::writableLocation(location).toStdString();
}

bool MoveToTrash(const std::string& path) {
    if (path.empty()) return false;
    // Qt makes the Trash folder but not the data folder above it, which a fresh account
    // may lack. When the trash cannot be made at all, Qt moves the file into a "files"
    // folder under the current directory and reports success: refuse before that.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    if (!QDir().mkpath(trash + "/files") || !QDir().mkpath(trash + "/info")) return false;
    QString trashed;
    return QFile::moveToTrash(QString::fromStdString(path), &trashed) && QDir::isAbsolutePath(trashed);
}

namespace {

// A local path whose name is not UTF-8 as a file URL: the bytes survive as escapes, which
// the opener decodes back, where the text of an argument would lose them.
QString FileUrlOfBytes(const std::string& path) {
    QString url = QStringLiteral("file://");
    for (unsigned char c : path) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (plain || (c && std::strchr("/-._~", c)))
            url += QLatin1Char(char(c));
        else
            url += QLatin1Char('%') +
                   QString::number(unsigned(c), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return url;
}

}  // namespace

bool OpenWithDesktop(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) return false;
    std::wstring decoded;
    const bool text = utf8::DecodeStrict(pathOrUrl, decoded);
    if (!text && pathOrUrl.front() == '/')
        return QProcess::startDetached(QStringLiteral("xdg-open"), {FileUrlOfBytes(pathOrUrl)});
    QString argument = QString::fromStdString(pathOrUrl);
    // A leading '-' would be read as an option by the opener.
    if (argument.startsWith(QLatin1Char('-'))) argument.prepend(QStringLiteral("./"));
    return QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

std::string ProgramFilePath() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || std::size_t(n) >= buffer.size()) return {};
    return std::string(buffer.data(), std::size_t(n));
}

std::string SystemTempPath() {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = tmp && *tmp ? tmp : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace shell
