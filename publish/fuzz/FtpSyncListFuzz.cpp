// Fuzz entry point of the synchronisation-list reader: a ".syc" file from the server reads
// into entries or ends in an exception of our family, never in a crash or a huge allocation;
// the remote paths it gives go through the deletion check and the escaping for the sync
// question as publishing does.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "publish/FtpSyncList.h"
#include "publish/WebNames.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // The reader opens its list by path: one memory file, rewritten for every input.
    static const int fd = ::memfd_create("sync-list-fuzz", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        __builtin_trap();
    FtpSyncList list;
    try {
        list.Load(FromNativePath("/proc/self/fd/" + std::to_string(fd)));
    } catch (const verbose_exception&) {
        if (!list.entries.empty()) __builtin_trap();  // a failed read keeps the list as it was
        return 0;
    }
    for (const FtpSyncEntry& entry : list.entries) {
        if (!IsRemotePathInside(entry.remotePath, L"site/") &&
            EscapeControlCharacters(entry.remotePath).find_first_of(L"\r\n") != std::wstring::npos)
            __builtin_trap();  // a refused name is shown on one line
    }
    return 0;
}
