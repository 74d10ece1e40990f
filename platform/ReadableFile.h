#pragma once
// The one way the program opens a file it reads by name: pictures, sounds, shows,
// templates, object files, texture groups, settings, fonts, movies, stored shows. The open
// never waits: a FIFO without a writer would hold a plain open for ever. What the name
// leads to is looked at before it is opened (opening a device can act on it), and again,
// opened non-blocking, before a byte is read. Only a regular file is taken: a folder fails
// with EISDIR; a FIFO, a device or a socket with kNotRegularFile. A link counts as the
// file it leads to.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The error of a name that leads to a FIFO, a device or a socket; no errno says it, so it
// lies past them all.
inline constexpr int kNotRegularFile = 0x10000;

// The system's text for an errno value; for kNotRegularFile "Not a regular file".
std::string OpenErrorText(int error);

// An open, read-only, close-on-exec descriptor of a regular file; reads block as usual (a
// regular file never keeps them waiting). Closed on destruction.
class ReadableFile {
  public:
    ReadableFile() = default;
    ~ReadableFile();
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // Opens path, closing the file held before. Returns 0, or the error (the open's errno,
    // EISDIR, kNotRegularFile); nothing is held after a failure.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Bytes in the file when it was opened.
    std::uint64_t Size() const { return size_; }
    // Reads exactly `bytes` bytes at the current position. Returns 0, or the errno of the
    // failed read (EIO when the file ends first).
    int ReadExactly(void* buffer, std::size_t bytes);
    // Gives the descriptor to the caller, who closes it; nothing is held afterwards.
    int Release();
    // The file as a stdio stream for reading, which then owns the descriptor; null (errno
    // set, the descriptor still held here) when none can be made.
    std::FILE* ReleaseToStdio();
    // A name that opens this very file again ("/proc/self/fd/N"), for a library that wants a
    // name of its own: whatever the original name leads to meanwhile, it reaches this file.
    std::string ReopenPath() const;

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace platform
