#include "player/sorbine/Install.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "platform/ReadableFile.h"

namespace sorbine {

std::string ScreenSaverFolder(const std::string& dataHome) {
    return dataHome + "/Quorvane/Screen Savers";
}

std::string InstallTarget(const std::string& folder, const std::string& programPath) {
    return folder + "/" + QFileInfo(QString::fromStdString(programPath)).completeBaseName().toStdString() +
           ".scr";
}

bool CopyProgram(const std::string& program, const std::string& target, std::string& error) {
    // Opened as every file the players read is: a name that leads to a FIFO fails at once.
    platform::ReadableFile in;
    if (const int code = in.Open(program)) {
        error = platform::OpenErrorText(code);
        return false;
    }
    QDir().mkpath(QFileInfo(QString::fromStdString(target)).absolutePath());
    QSaveFile out(QString::fromStdString(target));
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString().toStdString();
        return false;
    }
    constexpr std::uint64_t kPiece = 65536;
    QByteArray piece;
    for (std::uint64_t left = in.Size(); left > 0;) {
        piece.resize(qsizetype(std::min(left, kPiece)));
        if (const int code = in.ReadExactly(piece.data(), std::size_t(piece.size()))) {
            error = platform::OpenErrorText(code);
            return false;
        }
        if (out.write(piece) != piece.size()) {
            error = out.errorString().toStdString();
            return false;
        }
        left -= std::uint64_t(piece.size());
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
