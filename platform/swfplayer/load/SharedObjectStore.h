#pragma once
// Where local shared objects are kept: under the player's per-user data folder, one folder
// per movie path (or the shorter path a movie names for sharing between its movies), one
// file per object. Files are replaced whole: a write that fails leaves the old file.
// Every movie read from disk is of one site, the local one, and the site's files together
// keep within one allowance, as Flash Player keeps each site's.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swfplayer::load {

class SharedObjectStore {
  public:
    // Flash Player's default allowance for a site's local data; past it a flush would ask
    // the user, which this player cannot.
    static constexpr std::uint64_t kAllowance = 100 * 1024;
    // The most entries a site's folder is searched through for its size; a site holding
    // more cannot be within its allowance (each object's file takes some 30 bytes or more).
    static constexpr std::uint64_t kMaxSiteEntries = 20000;

    explicit SharedObjectStore(std::filesystem::path root) : root_(std::move(root)) {}
    // The platform's application data location ("SharedObjects" in it).
    static std::filesystem::path DefaultRoot();

    // The file of object name for a movie at moviePath, shared along localPath when given
    // (it must be the movie's path or a folder above it). Nothing for names Flash refuses
    // (empty, blanks, ~ % & \ ; : " ' , < > ? #, a ".." step) and for a localPath that
    // does not lead to the movie.
    std::optional<std::filesystem::path> FileOf(const std::filesystem::path& moviePath, std::string_view name,
                                                std::optional<std::string_view> localPath) const;

    // The folder of the site that every file FileOf gives lies in.
    std::filesystem::path Site() const { return root_ / "localhost"; }
    // The bytes of the files in the site's folder but the one given (about to be replaced),
    // and how many entries were looked at; nothing when they are more than kMaxSiteEntries
    // or the folder cannot be read through.
    static std::optional<std::uint64_t> SiteBytes(const std::filesystem::path& site,
                                                  const std::filesystem::path& except, std::uint64_t& entries);

    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& file);
    // Writes through a temporary file beside it, renamed over the old one; false (with why)
    // when it cannot.
    static bool Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                      std::string& why);
    static void Remove(const std::filesystem::path& file);

  private:
    std::filesystem::path root_;
};

}  // namespace swfplayer::load
