/*
 * Registers a program as the default for one MIME type by writing two files. DesktopEntry builds
 * the entry's text with the path quoted for its Exec line. InstallSwfAssociation writes that entry
 * first, so the list of defaults is not pointed at an entry that could not be written. Both files
 * go through WriteWhole, which puts the reason for a failure into error; when only the list fails,
 * the new entry stays.
 */
#include "player/halvex/SwfAssociation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace halvex {

namespace {

// Exec arguments in double quotes with '"', '`', '$' and '\' escaped; then '%' doubled, and
// every backslash doubled once more for the string level of the entry format.
std::string QuoteExecArgument(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // A dollar sign leaves the first pass as \$ and this one as \\$; a single backslash grows to
    // two and then to four.
    std::string out;
    for (char c : quoted) {
        if (c == '%')
            out += "%%";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, std::string& error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile replaces the target only in commit(), so a failed open or a short write leaves the
    // old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = "Cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace

std::string DesktopEntry(const std::string& programPath) {
    std::string name;
    // A line break would end the Exec line and start a new one in the entry, so both kinds are
    // dropped.
    for (char c : programPath)
        if (c != '\n' && c != '\r') name += c;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Halvex\n"
           "Comment=Plays Flash movies and slide shows\n"
           "Exec=" +
           QuoteExecArgument(name) +
           " %f\n"
           "MimeType=" +
           std::string(kSwfMimeType) +
           ";\n"
           "Terminal=false\n"
           "NoDisplay=true\n";
}

bool InstallSwfAssociation(const std::string& programPath, const std::string& dataHome,
                           const std::string& configHome, std::string& error) {
    const QString entryPath = QString::fromStdString(dataHome) + "/applications/" + kDesktopFileName;
    if (!WriteWhole(entryPath, QByteArray::fromStdString(DesktopEntry(programPath)), error)) return false;

    // mimeapps.list: our line in [Default Applications], everything else kept.
    const QString listPath = QString::fromStdString(configHome) + "/mimeapps.list";
    QStringList lines;
    QFile existing(listPath);
    if (existing.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(existing.readAll()).split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The equals sign keeps a longer type that begins with the same text from matching.
    const QString key = QString(kSwfMimeType) + "=";
    const QString ours = key + kDesktopFileName + ";";
    // Index of the header while inside [Default Applications] and -1 elsewhere, so the same key
    // under another header is left alone.
    int section = -1;
    bool placed = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith('['))
            section = line == "[Default Applications]" ? i : -1;
        else if (section >= 0 && line.startsWith(key)) {
            lines[i] = ours;
            placed = true;
        }
    }
    if (!placed) {
        const int at = lines.indexOf("[Default Applications]");
        if (at >= 0)
            lines.insert(at + 1, ours);
        else
            lines << "[Default Applications]" << ours;
    }
    return WriteWhole(listPath, (lines.join('\n') + '\n').toUtf8(), error);
}

}  // namespace halvex
