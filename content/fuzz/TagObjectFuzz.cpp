// Fuzz entry point for object files and the clipboard's objects: the bytes are read as an
// object file, and a list that loads is stored again.
#include <cstdint>
#include <vector>

#include "content/TagObjectList.h"
#include "support/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<BYTE> bytes(data, data + size);
    TagObjectList list;
    try {
        LoadTagObjectBytes(bytes, list);
    } catch (const CArchiveException&) {
        return 0;
    } catch (const verbose_exception&) {
        return 0;
    }
    StoreTagObjectBytes(list);
    return 0;
}
