#include "platform/NewFileMode.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <string>

namespace {

// Linux reports the umask without changing it; changing it to read it would, for a moment,
// give files other threads create the wrong mode.
bool ReadUmask(mode_t& mask) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        try {
            mask = mode_t(std::stoul(line.substr(6), nullptr, 8));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

}  // namespace

mode_t NewFileMode(mode_t requested) {
    mode_t mask = 0;
    if (!ReadUmask(mask)) {
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        mask = ::umask(0);
        ::umask(mask);
    }
    return requested & ~mask & 07777;
}
