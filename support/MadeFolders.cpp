#include "support/MadeFolders.h"

MadeFolders::~MadeFolders() {
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
        std::error_code ignored;
        std::filesystem::remove(*folder, ignored);  // a folder that holds anything stays
    }
}

void MadeFolders::Make(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    std::filesystem::path path = folder;
    if (!path.has_filename()) path = path.parent_path();
    std::vector<std::filesystem::path> missing;
    for (; !path.empty() && !std::filesystem::exists(path, error) && !error; path = path.parent_path()) {
        missing.push_back(path);
        if (path == path.parent_path()) break;
    }
    if (error) return;
    // The nearest folder that is there must be a folder (or a link to one).
    if (!path.empty() && !std::filesystem::is_directory(path, error)) {
        if (!error) error = std::make_error_code(std::errc::not_a_directory);
        return;
    }
    for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
        if (std::filesystem::create_directory(*p, error)) made_.push_back(*p);
        if (error) return;
    }
}
