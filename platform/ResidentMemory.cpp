#include "platform/ResidentMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/WorkCheckpoint.h"

namespace platform {

std::size_t ResidentBytes() {
    // Opened once and read again from its start: the kernel makes the line anew at each read.
    static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const long page = ::sysconf(_SC_PAGESIZE);
    if (statm < 0 || page <= 0) return 0;
    char line[128];
    const ssize_t n = ::pread(statm, line, sizeof line - 1, 0);
    if (n <= 0) return 0;
    line[n] = '\0';
    // "size resident shared text lib data dt", in pages.
    char* end = nullptr;
    std::strtoull(line, &end, 10);
    const unsigned long long resident = std::strtoull(end, nullptr, 10);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(page);
}

void MemoryBound::Allow(std::size_t bytes, End end, void* context) {
    const std::size_t now = ResidentBytes();
    limit_ = now == 0 || bytes > SIZE_MAX - now ? SIZE_MAX : now + bytes;
    end_ = end;
    context_ = context;
    nextReading_ = 0;
}

void MemoryBound::Check() const {
    if (!Bounded()) return;
    const std::int64_t steady = SteadyNanoseconds();
    if (steady < nextReading_) return;
    nextReading_ = steady + kReadingInterval;
    if (ResidentBytes() > limit_ && end_) end_(context_);
}

void MemoryBound::CheckRoomFor(std::size_t bytes) const {
    if (!Bounded()) return;
    const std::size_t held = ResidentBytes();
    if (held != 0 && (bytes > limit_ || held > limit_ - bytes) && end_) end_(context_);
}

void CheckMemoryFor(std::size_t bytes) {
    const CheckpointScope* scope = CheckpointScope::Current();
    if (!scope) return;
    if (const MemoryBound* bound = scope->Watch().Memory()) bound->CheckRoomFor(bytes);
}

}  // namespace platform
