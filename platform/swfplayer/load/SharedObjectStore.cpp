#include "platform/swfplayer/load/SharedObjectStore.h"

#include <QStandardPaths>
#include <fstream>

#include "platform/ReadableFile.h"

namespace swfplayer::load {

namespace {

constexpr std::uint64_t kMaxFile = 16u << 20;

bool NameAllowed(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= ' ' ||
            std::string_view("~%&\\;:\"',<>?#").find(c) != std::string_view::npos)
            return false;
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

std::optional<std::uint64_t> SharedObjectStore::SiteBytes(const std::filesystem::path& site,
                                                           const std::filesystem::path& except,
                                                           std::uint64_t& entries) {
    entries = 0;
    std::error_code ec;
    if (!std::filesystem::exists(site, ec)) return ec ? std::nullopt : std::optional<std::uint64_t>(0);
    std::uint64_t bytes = 0;
    // Links are counted as entries, never followed: what they lead to is not the site's.
    std::filesystem::recursive_directory_iterator it(site, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (++entries > kMaxSiteEntries) return std::nullopt;
        std::error_code statError;
        if (!std::filesystem::is_regular_file(it->symlink_status(statError)) || it->path() == except) continue;
        const std::uintmax_t size = it->file_size(statError);
        if (!statError) bytes += size;
    }
    if (ec) return std::nullopt;
    return bytes;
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

void SharedObjectStore::Remove(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

}  // namespace swfplayer::load
