#include "player/sorbine/Install.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/ReadableFile.h"
#include "platform/archive/CArchive.h"

namespace sorbine {

std::string ScreenSaverFolder(const std::string& dataHome) {
    return dataHome + "/Quorvane/Screen Savers";
}

std::string InstallTarget(const std::string& folder, const std::string& programPath) {
    // Paths are bytes: a program named in another encoding keeps its name.
    return folder + "/" + std::filesystem::path(programPath).stem().string() + ".scr";
}

bool CopyProgram(const std::string& program, const std::string& target, std::string& error) {
    // Opened as every file the players read is: a name that leads to a FIFO fails at once.
    platform::ReadableFile in;
    if (const int code = in.Open(program)) {
        error = platform::OpenErrorText(code);
        return false;
    }
    try {
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), made);
        if (made) throw CFileException(made.value(), target, "Cannot create the folder of");
        // Written under a temporary name and renamed into place.
        CFileStream out(target, CFileStream::modeWrite);
        constexpr std::uint64_t kPiece = 65536;
        std::vector<char> piece;
        for (std::uint64_t left = in.Size(); left > 0;) {
            piece.resize(std::size_t(std::min(left, kPiece)));
            if (const int code = in.ReadExactly(piece.data(), piece.size())) {
                error = platform::OpenErrorText(code);
                return false;
            }
            out.Write(piece.data(), piece.size());
            left -= piece.size();
        }
        out.Commit();
    } catch (const CFileException& e) {
        error = e.what();
        return false;
    }
    if (::chmod(target.c_str(), 0755) != 0) {
        error = platform::OpenErrorText(errno);
        return false;
    }
    return true;
}

}  // namespace sorbine
