#include "player/reader/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/Win32Error.h"
#include "platform/shell/Shell.h"
#include "player/reader/StoredShow.h"
#include "support/SFXFile.h"

namespace player {

namespace {

// "<prefix>-<pid>-XXXXXX" with mkdtemp's six letters and digits: the pid, else 0.
pid_t RecordedProcess(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size() + 9 || name.compare(0, prefix.size() + 1, prefix + "-") != 0) return 0;
    const std::string rest = name.substr(prefix.size() + 1);
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10 || rest.size() != dash + 7) return 0;
    long long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    for (std::size_t i = dash + 1; i < rest.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(rest[i]))) return 0;
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

// The folders of the PrivateFolder objects alive. Never destroyed: a signalled program's
// watchdog may remove them while the process is ending.
struct LiveFolders {
    std::mutex lock;
    std::vector<std::string> paths;
};

LiveFolders& Live() {
    static auto* live = new LiveFolders;
    return *live;
}

void RemoveFolder(const std::string& path) {
    std::error_code ignored;  // files another program still holds open stay; nothing to report
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& prefix) {
    std::string pattern =
        shell::SystemTempPath() + "/" + prefix + "-" + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        SetLastErrorFromErrno();
        throw win32_exception(L"Failed to create temporary folder",
                              VEX_WHERE("player::PrivateFolder::PrivateFolder"));
    }
    path_ = pattern;
    // Held until the folder goes: the process's end, however it comes, lets it go.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ >= 0) ::flock(lock_, LOCK_SH | LOCK_NB);
    LiveFolders& live = Live();
    const std::lock_guard hold(live.lock);
    live.paths.push_back(path_);
}

PrivateFolder::~PrivateFolder() {
    {
        LiveFolders& live = Live();
        const std::lock_guard hold(live.lock);
        std::erase(live.paths, path_);
        RemoveFolder(path_);
    }
    if (lock_ >= 0) ::close(lock_);
}

void RemoveLivePrivateFolders() {
    LiveFolders& live = Live();
    const std::lock_guard hold(live.lock);
    for (const std::string& path : live.paths) RemoveFolder(path);
}

int RemoveStalePrivateFolders(const std::string& prefix) {
    const std::string temp = shell::SystemTempPath();
    DIR* folder = ::opendir(temp.c_str());
    if (!folder) return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        const pid_t pid = RecordedProcess(name, prefix);
        if (pid == 0 || pid == ::getpid()) continue;
        // A folder, not a link to one, of this user's.
        const int fd =
            ::openat(::dirfd(folder), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        const bool ours = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
        // Its process gone, and nobody holding its lock (a process of another pid namespace).
        const bool gone =
            ours && ::kill(pid, 0) != 0 && errno == ESRCH && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (gone) stale.push_back(temp + "/" + name);
    }
    ::closedir(folder);
    int removed = 0;
    for (const std::string& path : stale) {
        std::error_code error;
        // remove_all takes links inside for themselves, never for what they lead to.
        std::filesystem::remove_all(path, error);
        if (!error) ++removed;
    }
    return removed;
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
