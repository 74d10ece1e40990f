#include "platform/swfplayer/load/SharedObjectStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/ReadableFile.h"

namespace swfplayer::load {

namespace {

constexpr std::uint64_t kMaxFile = 16u << 20;

bool NameAllowed(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Control characters (C0, DEL and C1 in UTF-8) never make a file name.
        const bool control =
            c <= ' ' || c == 0x7F ||
            (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0);
        if (control || std::string_view("~%&\\;:\"',<>?#").find(name[i]) != std::string_view::npos)
            return false;
    }
    for (std::string_view step : {std::string_view(".."), std::string_view(".")}) {
        std::size_t at = 0;
        while (at <= name.size()) {
            const auto slash = name.find('/', at);
            const std::string_view part = name.substr(at, slash - at);
            if (part == step || part.empty()) return false;
            if (slash == std::string_view::npos) break;
            at = slash + 1;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path SharedObjectStore::DefaultRoot() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return std::filesystem::path(data.toStdString()) / "SharedObjects";
}

std::optional<std::filesystem::path> SharedObjectStore::FileOf(
    const std::filesystem::path& moviePath, std::string_view name,
    std::optional<std::string_view> localPath) const {
    if (!NameAllowed(name) || moviePath.empty()) return std::nullopt;
    const std::filesystem::path movie = moviePath.lexically_normal();
    std::filesystem::path key = movie;
    if (localPath) {
        std::string wanted(*localPath);
        if (wanted.empty() || wanted.find('\0') != std::string::npos) return std::nullopt;
        while (wanted.size() > 1 && wanted.back() == '/') wanted.pop_back();
        const std::filesystem::path shared = std::filesystem::path(wanted).lexically_normal();
        // "/" and every folder above the movie, or the movie itself.
        const auto rel = movie.lexically_relative(shared);
        if (!shared.is_absolute() || rel.empty() || *rel.begin() == "..") return std::nullopt;
        key = shared;
    }
    return root_ / "localhost" / key.relative_path() / (std::string(name) + ".sol");
}

std::optional<SiteUsage> SharedObjectStore::Measure(const std::filesystem::path& site,
                                                    std::uint64_t& entries) {
    entries = 0;
    std::error_code ec;
    if (!std::filesystem::exists(site, ec)) return ec ? std::nullopt : std::optional<SiteUsage>(SiteUsage());
    SiteUsage usage;
    std::filesystem::recursive_directory_iterator it(site, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (++entries > kMaxSiteEntries) return std::nullopt;
        std::error_code statError;
        const std::filesystem::file_status status = it->symlink_status(statError);
        if (std::filesystem::is_directory(status)) {
            ++usage.folders;
            usage.bytes += kFolderBytes;
        } else if (std::filesystem::is_regular_file(status) && it->path() != site / kLockName) {
            ++usage.files;
            const std::uintmax_t size = it->file_size(statError);
            if (!statError) usage.bytes += DiskBytes(size);
        }
    }
    if (ec) return std::nullopt;
    return usage;
}

std::uint64_t SharedObjectStore::MissingFolders(const std::filesystem::path& site,
                                                const std::filesystem::path& file) {
    std::uint64_t missing = 0;
    std::error_code ec;
    for (std::filesystem::path p = file.parent_path();
         p != site && p.has_relative_path() && p != p.parent_path(); p = p.parent_path()) {
        if (std::filesystem::exists(p, ec) || ec) break;
        ++missing;
    }
    return missing;
}

std::optional<std::vector<std::uint8_t>> SharedObjectStore::Read(const std::filesystem::path& file) {
    platform::ReadableFile f;
    if (f.Open(file.string()) != 0 || f.Size() > kMaxFile) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(f.Size()));
    if (f.ReadExactly(bytes.data(), bytes.size()) != 0) return std::nullopt;
    return bytes;
}

bool SharedObjectStore::Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                              std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "cannot make " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::filesystem::path temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            why = "cannot write " + temp.string();
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        why = "cannot write " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::uint64_t SharedObjectStore::Remove(const std::filesystem::path& file,
                                        const std::filesystem::path& site) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    // Only empty folders go: remove refuses the others, and that ends the walk.
    std::uint64_t removed = 0;
    const auto rel = file.lexically_relative(site);
    if (rel.empty() || *rel.begin() == "..") return 0;
    for (std::filesystem::path p = file.parent_path();
         p != site && p.has_relative_path() && p != p.parent_path(); p = p.parent_path()) {
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(p, ec)) ||
            !std::filesystem::remove(p, ec))
            break;
        ++removed;
    }
    return removed;
}

SiteLock::SiteLock(const std::filesystem::path& site) {
    std::error_code ec;
    std::filesystem::create_directories(site, ec);
    fd_ = ::open((site / SharedObjectStore::kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                 0600);
    if (fd_ < 0) return;
    // Never blocking: a player that keeps the lock must not stop this one's ticks.
    for (int tries = 0; tries < 200; ++tries) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SiteLock::~SiteLock() {
    if (fd_ >= 0) ::close(fd_);  // lets go of the lock
}

}  // namespace swfplayer::load
