#include "player/sorbine/Install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sorbine {

std::string ScreenSaverFolder(const std::string& dataHome) {
    return dataHome + "/Quorvane/Screen Savers";
}

std::string InstallTarget(const std::string& folder, const std::string& programPath) {
    return folder + "/" + QFileInfo(QString::fromStdString(programPath)).completeBaseName().toStdString() +
           ".scr";
}

bool CopyProgram(const std::string& program, const std::string& target, std::string& error) {
    QFile in(QString::fromStdString(program));
    QDir().mkpath(QFileInfo(QString::fromStdString(target)).absolutePath());
    QSaveFile out(QString::fromStdString(target));
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString().toStdString();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString().toStdString();
        return false;
    }
    constexpr qint64 kPiece = 65536;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kPiece);
        if (piece.isEmpty() && in.error() != QFile::NoError) {
            error = in.errorString().toStdString();
            return false;
        }
        if (out.write(piece) != piece.size()) {
            error = out.errorString().toStdString();
            return false;
        }
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                       QFileDevice::ExeOther);
    if (!out.commit()) {
        error = out.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace sorbine
