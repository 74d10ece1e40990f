// Fuzz entry point of the FTP listing reader: whatever a server sends as MLSD or LIST
// output must parse without a crash or an out-of-bounds read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/inet/FtpListing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const inet::FtpEntry& entry : inet::ParseMlsd(text))
        if (entry.name.empty() || entry.name.size() > size) __builtin_trap();
    for (const inet::FtpEntry& entry : inet::ParseList(text, 1765566000))
        if (entry.name.empty() || entry.name.size() > size) __builtin_trap();
    std::int64_t seconds;
    inet::ParseFtpTime(text.substr(0, 32), seconds);
    return 0;
}
