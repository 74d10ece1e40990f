#pragma once
// An output file written beside its target and renamed into place on Commit, so that a
// failure leaves no half file. Writes are gathered into large blocks: a picture row at a
// time would cost a system call per row.

#include <cstddef>
#include <string>
#include <vector>

namespace imgconv {

class AtomicFile {
  public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once anything failed (errno tells why).
    bool Write(const void* bytes, std::size_t n);
    bool Commit();

  private:
    bool Drain();

    std::string path_, temporary_;
    int fd_ = -1;
    std::vector<unsigned char> pending_;
    std::size_t fill_ = 0;
    bool ok_ = true;
    bool committed_ = false;
};

}  // namespace imgconv
