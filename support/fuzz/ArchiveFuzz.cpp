// Fuzz entry point for the readers of stored settings: RCZ blobs, and strings and byte
// vectors in an archive. The first byte chooses the reader.
#include <cstdint>
#include <vector>

#include "support/StringArchive.h"
#include "support/ZLib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const std::vector<BYTE> rest(data + 1, data + size);
    if (data[0] & 1) {
        std::vector<BYTE> out;
        ZLib::Uncompress(rest, out);
        return 0;
    }
    CMemFile file(rest);
    CArchive ar(file, CArchive::load);
    try {
        for (int i = 0; i < 64; ++i) {
            std::wstring wide;
            std::string narrow;
            std::vector<BYTE> bytes;
            ar >> wide >> narrow >> bytes;
        }
    } catch (const CArchiveException&) {
    }
    return 0;
}
