/*
 * Reads the process's resident size from the kernel and measures growth against an allowance.
 * Growth is the sum over finished pieces (grown_) plus what the running piece has added since
 * from_; Resume takes that starting point and Pause adds the piece to the sum. Check and
 * CheckRoomFor both decide through Past and end the work by calling end_.
 */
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
    // The first call only moves end past the size field; the second reads the resident one. A line
    // starting "1000 250" with pages of 4096 bytes gives 1,024,000.
    std::strtoull(line, &end, 10);
    const unsigned long long resident = std::strtoull(end, nullptr, 10);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(page);
}

void MemoryBound::Allow(std::size_t bytes, End end, void* context) {
    allowed_ = bytes;
    end_ = end;
    context_ = context;
    grown_ = 0;
    counting_ = false;
    Resume();
}

void MemoryBound::Pause() {
    if (!counting_) return;
    counting_ = false;
    const std::size_t now = ResidentBytes();
    // A reading of 0 means the size was not known, so such a piece adds nothing rather than a huge
    // false change.
    if (now != 0 && from_ != 0) grown_ += static_cast<std::int64_t>(now) - static_cast<std::int64_t>(from_);
}

void MemoryBound::Resume() {
    if (counting_ || !Bounded()) return;
    counting_ = true;
    from_ = ResidentBytes();
    // Lets the first Check of the new piece read at once, whatever interval the last piece left.
    nextReading_ = 0;
}

bool MemoryBound::Past(std::size_t resident, std::size_t more) const {
    if (!Bounded() || !counting_ || resident == 0 || from_ == 0) return false;
    // In doubles, so a process that shrank gives a negative figure instead of wrapping round. With
    // 30 MB grown before, 200 MB at the start, 260 MB now and 20 MB more, the result is 110 MB:
    // past an allowance of 100 MB, within one of 110 MB.
    const double grown = double(grown_) + double(resident) - double(from_) + double(more);
    return grown > double(allowed_);
}

void MemoryBound::Check() const {
    if (!Bounded() || !counting_) return;
    const std::int64_t steady = SteadyNanoseconds();
    if (steady < nextReading_) return;
    nextReading_ = steady + kReadingInterval;
    if (Past(ResidentBytes(), 0) && end_) end_(context_);
}

void MemoryBound::CheckRoomFor(std::size_t bytes) const {
    if (Bounded() && counting_ && Past(ResidentBytes(), bytes) && end_) end_(context_);
}

void CheckMemoryFor(std::size_t bytes) {
    const CheckpointScope* scope = CheckpointScope::Current();
    if (!scope) return;
    if (const MemoryBound* bound = scope->Watch().Memory()) bound->CheckRoomFor(bytes);
}

}  // namespace platform
