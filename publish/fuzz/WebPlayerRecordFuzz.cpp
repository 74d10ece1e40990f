// Fuzz entry point of the reader of the web player's record, which comes from the server:
// any text reads into entries of plain names and well-formed digests, and what is read
// writes back as it was read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "publish/WebPlayerRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2 * kWebPlayerRecordMaxBytes) return 0;
    const WebPlayerRecord record =
        WebPlayerRecord::Read(std::string(reinterpret_cast<const char*>(data), size));
    for (const WebPlayerFile& file : record.files)
        if (file.sha256.size() != 64 || file.name.empty() || file.name.find(L'/') != std::wstring::npos)
            __builtin_trap();
    if (WebPlayerRecord::Read(record.Write()).files != record.files) __builtin_trap();
    return 0;
}
