/*
 * Registers a program for a MIME type by writing up to three files: the desktop entry, a MIME
 * package and the user's list of defaults. InstallFileAssociation runs these steps in order and
 * stops at the first failure, with the reason in error. The default comes last, so it never names
 * an entry that could not be written or a type whose database rebuild failed. The text builders do
 * the escaping, and WriteWhole does the writing for all three files.
 */
#include "platform/shell/FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace shell {

namespace {

// Exec arguments in double quotes with '"', '`', '$' and '\' escaped; then '%' doubled, and
// every backslash doubled once more for the string level of the entry format.
std::string QuoteExecArgument(const std::string& arg) {
    // The two passes must stay in this order, because the second also doubles the backslashes the
    // first one added. A '$' becomes \$ and then \\$ in the file; a single backslash ends up as
    // four. A '%' is doubled because a lone one starts a field code such as %f.
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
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

// One line of the entry: line breaks would start keys of their own.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text)
        if (c != '\n' && c != '\r') line += c;
    return line;
}

// Works character by character, so the '&' of an entity just written is not escaped again. The
// apostrophe can stay as it is because MimePackage puts its attribute values in double quotes.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
// the earlier file whole. The result of mkpath is not looked at: a folder that could not be made
// shows up as a failed open.
bool WriteWhole(const QString& path, const QByteArray& bytes, std::string& error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = "Cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

// mimeapps.list: our line in [Default Applications], everything else kept.
bool SetDefaultApplication(const QString& listPath, const FileAssociation& association, std::string& error) {
    // A list that does not exist yet gives no lines, and the file is then built from nothing.
    // Empty lines at the end are dropped so that the join below ends the file with exactly one
    // line break.
    QStringList lines;
    QFile existing(listPath);
    if (existing.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(existing.readAll()).split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The '=' belongs to the key: without it a type would also match a longer one that starts with
    // the same text, as "text/x" does "text/x-log".
    const QString key = QString::fromStdString(association.mimeType) + "=";
    const QString ours = key + QString::fromStdString(association.desktopFileName) + ";";
    // Index of the [Default Applications] header while the loop is inside that group, else -1. The
    // same key may stand in other groups, such as [Added Associations], and must be left alone
    // there.
    int section = -1;
    bool placed = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith('['))
            section = line == "[Default Applications]" ? i : -1;
        else if (section >= 0 && line.startsWith(key)) {
            // The whole value is replaced, and the loop goes on so that a repeated key in the
            // group cannot keep an older program.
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

// The package takes the desktop file's name without its last suffix: "quorvane-trevolt.desktop"
// gives "packages/quorvane-trevolt.xml". It has to be on disk before the tool runs, since the tool
// builds the database from that folder.
bool AddMimeType(const QString& mimeFolder, const FileAssociation& association, std::string& error) {
    const QString package = mimeFolder + "/packages/" +
                            QFileInfo(QString::fromStdString(association.desktopFileName)).completeBaseName() +
                            ".xml";
    if (!WriteWhole(package, QByteArray::fromStdString(MimePackage(association)), error)) return false;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty()) {
        error = "update-mime-database is not installed (package shared-mime-info)";
        return false;
    }
    QProcess update;
    // With the channels merged, readAll below also returns what the tool wrote to standard error,
    // which becomes the reason.
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(tool, {mimeFolder});
    // The wait is limited to 60 seconds; a tool that does not start or finish in that time counts
    // as failed, as does a crash or a nonzero exit code.
    if (!update.waitForFinished(60000) || update.exitStatus() != QProcess::NormalExit || update.exitCode() != 0) {
        error = "update-mime-database failed: " + QString::fromLocal8Bit(update.readAll()).trimmed().toStdString();
        return false;
    }
    return true;
}

}  // namespace

// OneLine runs on the path before the quoting. The %f is added after it, so its '%' is not doubled
// and the launcher can put the opened file there. NoDisplay keeps the entry out of menus while it
// can still open files.
std::string DesktopEntry(const FileAssociation& association, const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + OneLine(association.name) + "\n"
           "Comment=" + OneLine(association.comment) + "\n"
           "Exec=" + QuoteExecArgument(OneLine(programPath)) + " %f\n"
           "MimeType=" + OneLine(association.mimeType) + ";\n"
           "Terminal=false\n"
           "NoDisplay=true\n";
}

std::string MimePackage(const FileAssociation& association) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + XmlEscaped(association.mimeType) + "\">\n"
           "    <comment>" + XmlEscaped(association.description) + "</comment>\n"
           "    <glob pattern=\"" + XmlEscaped(association.glob) + "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

bool InstallFileAssociation(const FileAssociation& association, const std::string& programPath,
                            const std::string& dataHome, const std::string& configHome, std::string& error) {
    const QString data = QString::fromStdString(dataHome);
    const QString entryPath = data + "/applications/" + QString::fromStdString(association.desktopFileName);
    if (!WriteWhole(entryPath, QByteArray::fromStdString(DesktopEntry(association, programPath)), error))
        return false;
    // An empty glob means the desktop already knows the type, so neither the package nor the tool
    // is needed.
    if (!association.glob.empty() && !AddMimeType(data + "/mime", association, error)) return false;
    return SetDefaultApplication(QString::fromStdString(configHome) + "/mimeapps.list", association, error);
}

bool InstallFileAssociation(const FileAssociation& association, const std::string& programPath,
                            std::string& entryPath, std::string& error) {
    const std::string data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    // Set before anything is written, so it names the intended place even when the installation
    // fails. It must be built the same way as in the overload called below.
    entryPath = data + "/applications/" + association.desktopFileName;
    return InstallFileAssociation(association, programPath, data, config, error);
}

}  // namespace shell
