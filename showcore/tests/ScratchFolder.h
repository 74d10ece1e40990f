#pragma once
// A fresh folder under the system's temporary folder, removed with its contents.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PathName.h"

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trevolt-doc-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Native() const { return path_; }
    // A file of the folder in the program's path form, written with the bytes.
    std::wstring Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::ofstream(path_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Path(name);
    }
    std::wstring Path(const std::string& name) const { return FromNativePath((path_ / name).string()); }

  private:
    std::filesystem::path path_;
};
