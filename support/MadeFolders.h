#pragma once
// The folders made for files about to be written, taken away again unless the writing
// completes: a failed build or publish leaves no empty folder of its own behind. Only
// folders this object made go, deepest first, and only while empty, so a folder that was
// there before or that holds anything stays.

#include <filesystem>
#include <system_error>
#include <vector>

class MadeFolders {
  public:
    MadeFolders() = default;
    ~MadeFolders();
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    // Makes the folder with the folders above it that are missing, noting those it made;
    // error tells what failed.
    void Make(const std::filesystem::path& folder, std::error_code& error);
    // The writing completed: the folders stay.
    void Keep() { made_.clear(); }

  private:
    std::vector<std::filesystem::path> made_;
};
