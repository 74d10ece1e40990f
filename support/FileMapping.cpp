/*
 * Maps regular files read-only into memory. Create stores a private duplicate of the caller's
 * descriptor, Open adds a view of the whole file, and View maps any range. Failures go through
 * Fail, which sets the thread's last error and throws SystemError with the same code.
 */
#include "support/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Win32Error.h"
#include "support/Exceptions.h"

namespace win32 {

DWORD MappingGranularity = 4096;

void InitMappingGranularity() {
    long page = sysconf(_SC_PAGESIZE);
    // If sysconf fails, the preset 4096 stays.
    if (page > 0) MappingGranularity = DWORD(page);
}

namespace {

struct GranularityInitialiser {
    GranularityInitialiser() { InitMappingGranularity(); }
} granularityInitialiser;

// The mapping's own reference to the file.
class MappingObject : public KernelObject {
  public:
    explicit MappingObject(int fd) : fd_(fd) {}
    ~MappingObject() override { close(fd_); }
    bool Wait(DWORD) override { return false; }  // a mapping is never signalled
    int fd() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void Fail(const char* prefix, int code) {
    SetLastError(DWORD(code));
    throw SystemError(prefix, DWORD(code));
}

}  // namespace

FileMapping::basic_view::~basic_view() {
    // munmap needs the page-aligned base and full length, not the adjusted pointer handed to
    // users.
    if (base_) munmap(base_, mappedBytes_);
}

int FileMapping::Descriptor() const {
    auto* object = static_cast<MappingObject*>(Get());
    return object ? object->fd() : -1;
}

void FileMapping::Create(int fileDescriptor) {
    // The old view and handle go first, so a failed Create leaves the object empty.
    view_ = View();
    size_ = 0;
    Close();
    struct stat st;
    if (fileDescriptor < 0 || fstat(fileDescriptor, &st) != 0)
        Fail("CreateFileMapping: ", fileDescriptor < 0 ? EBADF : errno);
    if (!S_ISREG(st.st_mode) || st.st_size == 0) Fail("CreateFileMapping: ", EINVAL);
    // With its own duplicate, the mapping does not depend on the caller keeping the file open.
    int fd = fcntl(fileDescriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) Fail("CreateFileMapping: ", errno);
    Reset(std::make_unique<MappingObject>(fd));
}

void FileMapping::Open(int fileDescriptor) {
    Create(fileDescriptor);
    struct stat st;
    if (fstat(Descriptor(), &st) != 0) {
        // Saved first, because Close may overwrite errno.
        int error = errno;
        Close();
        Fail("GetFileSize:", error);
    }
    if (std::uint64_t(st.st_size) > 0xFFFFFFFFu) {
        Close();
        Fail("GetFileSize:", EFBIG);
    }
    try {
        view_ = View(*this, DWORD(st.st_size));
    } catch (...) {
        Close();
        throw;
    }
    size_ = DWORD(st.st_size);
}

FileMapping::View::View(const FileMapping& mapping, DWORD size, QWORD offset) {
    int fd = mapping.Descriptor();
    if (fd < 0) Fail("MapViewOfFile: ", EBADF);
    struct stat st;
    if (fstat(fd, &st) != 0) Fail("MapViewOfFile: ", errno);
    if (size == 0 || offset + size > std::uint64_t(st.st_size)) Fail("MapViewOfFile: ", EINVAL);
    // mmap needs an aligned offset. With granularity 4096, offset 5000 and size 100, rounding is
    // 904: 1004 bytes are mapped from 4096 and the view starts 904 bytes in.
    QWORD rounding = offset % MappingGranularity;
    std::size_t bytes = std::size_t(size + rounding);
    void* base = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, off_t(offset - rounding));
    if (base == MAP_FAILED) Fail("MapViewOfFile: ", errno);
    static_cast<shared<basic_view>&>(*this) =
        shared<basic_view>(new basic_view(static_cast<const BYTE*>(base) + rounding, base, bytes));
}

}  // namespace win32
