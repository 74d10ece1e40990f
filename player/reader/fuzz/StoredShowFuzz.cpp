// Fuzz entry point of the stored-show reader: any bytes read as a self-playing program give
// its stored files inside a new private folder, or end in StoredShowError or a file error,
// never in a crash, a file outside that folder or a huge allocation.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "player/reader/PrivateFolder.h"
#include "player/reader/StoredShow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // The reader opens its program by path: one memory file, rewritten for every input.
    static const int fd = ::memfd_create("stored-show-fuzz", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        __builtin_trap();
    try {
        const auto show = player::ExtractStoredShow("/proc/self/fd/" + std::to_string(fd), "stored-show-fuzz");
        if (show) {
            for (const std::string& file : show->files)
                if (std::filesystem::path(file).parent_path() != show->folder->Path()) __builtin_trap();
            (void)show->Icon();
        }
    } catch (const player::StoredShowError&) {
    } catch (const CFileException&) {
    }
    return 0;
}
