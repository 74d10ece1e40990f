#pragma once
// A read-only file for the sound readers: opened from a path in the program's form (or the
// file system's), closed on destruction, with the open failure translated to the readers'
// error codes by the caller.

#include <cstdint>
#include <cstdio>
#include <string>

// The sound error code of a failed open: 2 for a name that leads nowhere, 5 for a folder, a
// FIFO or a device, 3 for a file that may not be read, else 1.
int SoundOpenErrorCode(int error);

class SourceFile {
  public:
    SourceFile() = default;
    ~SourceFile() { Close(); }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Returns 0 or the error of the failure (platform/ReadableFile.h): a folder fails with
    // EISDIR, a FIFO, a device or a socket at once with platform::kNotRegularFile.
    int Open(const std::wstring& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    std::size_t Read(void* buffer, std::size_t bytes);
    bool Seek(std::uint64_t offset);
    std::uint64_t Size() const { return size_; }

  private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};
