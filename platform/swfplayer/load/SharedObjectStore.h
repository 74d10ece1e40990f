#pragma once
// Where local shared objects are kept: under the player's per-user data folder, one folder
// per movie path (or the shorter path a movie names for sharing between its movies), one
// file per object. Files are replaced whole: a write that fails leaves the old file.
// Every movie read from disk is of one site, the local one, and the site's files and
// folders together keep within one allowance, as Flash Player keeps each site's, and within
// a number of objects.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swfplayer::load {

// What a site's folder holds: its object files (every regular file in it but its lock) and
// the folders inside it, and the bytes they count in its allowance: what the disk spends on
// them, a block for each folder and each file's bytes rounded up to whole blocks.
struct SiteUsage {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
};

class SharedObjectStore {
  public:
    // Flash Player's default allowance for a site's local data; past it a flush would ask
    // the user, which this player cannot.
    static constexpr std::uint64_t kAllowance = 100 * 1024;
    // A block of the disk: what a folder counts in the allowance, and the unit a file's
    // bytes are counted in (a file of ten bytes takes a block all the same).
    static constexpr std::uint64_t kBlockBytes = 4096;
    static constexpr std::uint64_t kFolderBytes = kBlockBytes;
    static constexpr std::uint64_t DiskBytes(std::uint64_t fileBytes) {
        return (fileBytes + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    }
    // The most object files a site keeps. Each takes a block of the disk however few its
    // bytes: 256 of them take about a megabyte, and the movies of one site keep a few each
    // (settings, scores, progress).
    static constexpr std::uint64_t kMaxFiles = 256;
    // The most entries a site's folder is searched through for its usage; a site holding
    // more cannot be within its bounds (kMaxFiles files, kAllowance / kFolderBytes folders).
    static constexpr std::uint64_t kMaxSiteEntries = 1024;
    // The file in the site's folder that players writing to it lock, so that each measures
    // the site and writes with no other player's write between.
    static constexpr const char* kLockName = ".lock";

    explicit SharedObjectStore(std::filesystem::path root) : root_(std::move(root)) {}
    // The platform's application data location ("SharedObjects" in it).
    static std::filesystem::path DefaultRoot();

    // The file of object name for a movie at moviePath, shared along localPath when given
    // (it must be the movie's path or a folder above it). Nothing for names Flash refuses
    // (empty, blanks, ~ % & \ ; : " ' , < > ? #, a ".." step), for names with control
    // characters or an empty step (an absolute name among them), and for a localPath that
    // does not lead to the movie.
    std::optional<std::filesystem::path> FileOf(const std::filesystem::path& moviePath, std::string_view name,
                                                std::optional<std::string_view> localPath) const;

    // The folder of the site that every file FileOf gives lies in.
    std::filesystem::path Site() const { return root_ / "localhost"; }
    // The usage of the site's folder, and how many entries were looked at; nothing when
    // they are more than kMaxSiteEntries or the folder cannot be read through. Links are
    // looked at, never followed.
    static std::optional<SiteUsage> Measure(const std::filesystem::path& site, std::uint64_t& entries);
    // The folders a write of file would make inside site (those missing on its way there).
    static std::uint64_t MissingFolders(const std::filesystem::path& site, const std::filesystem::path& file);

    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file);
    // Writes through a temporary file beside it, renamed over the old one, making the
    // folders on its way; false (with why) when it cannot.
    static bool Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                      std::string& why);
    // Removes the file, then the folders on its way that it leaves empty, up to site (kept);
    // how many folders went.
    static std::uint64_t Remove(const std::filesystem::path& file, const std::filesystem::path& site);

  private:
    std::filesystem::path root_;
};

// The site's lock, held while it lives: every player on the machine measures the site and
// writes to it under it. Waits for another holder at most about a second (a player holds it
// for a measure and a write), then is not held; a site whose folder cannot be made is not
// locked either.
class SiteLock {
  public:
    explicit SiteLock(const std::filesystem::path& site);
    ~SiteLock();
    SiteLock(const SiteLock&) = delete;
    SiteLock& operator=(const SiteLock&) = delete;
    bool Held() const { return held_; }

  private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace swfplayer::load
