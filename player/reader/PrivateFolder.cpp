#include "player/reader/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/Win32Error.h"
#include "platform/shell/Shell.h"
#include "player/reader/StoredShow.h"
#include "support/SFXFile.h"

namespace player {

PrivateFolder::PrivateFolder(const std::string& prefix) {
    std::string pattern = shell::SystemTempPath() + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        SetLastErrorFromErrno();
        throw win32_exception(L"Failed to create temporary folder",
                              VEX_WHERE("player::PrivateFolder::PrivateFolder"));
    }
    path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;  // files another program still holds open stay; nothing to report
    std::filesystem::remove_all(path_, ignored);
}

std::string ExtractedShow::Icon() const {
    return (flags & SFXFlagIcon) && files.size() > 1 ? files[1] : std::string();
}

std::optional<ExtractedShow> ExtractStoredShow(const std::string& program, const std::string& folderPrefix) {
    StoredShowReader reader(program);
    if (!reader.FindPayload()) return std::nullopt;
    ExtractedShow show;
    show.folder = std::make_unique<PrivateFolder>(folderPrefix);
    show.flags = reader.ReadFlags();
    show.files = reader.ExtractAll(show.folder->Path());
    if (show.files.empty())
        throw StoredShowError(L"The stored show holds no movie", VEX_WHERE("player::ExtractStoredShow"));
    return show;
}

}  // namespace player
