// Fuzz entry point: a movie from memory is opened, every tag is read and translated, the
// movie is imported as a sprite and the host movie written; an uncompressed movie is also
// tried compressed. Bad input must end in swf::ErrorSWF; anything else (a crash, another
// exception) is a fault.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "swf/ErrorSWF.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/TagCodes.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"

namespace {

void Exercise(std::vector<std::uint8_t>& bytes, int options) {
    try {
        swf::SWFReader reader;
        reader.Open(bytes);
        // Pass 1: the tags on their own, every translation against a table of every id.
        static const swf::CharIdMap all = [] {
            swf::CharIdMap ids;
            for (int id = 0; id < 0xFFFF; id += 7)
                ids[static_cast<std::uint16_t>(id)] = static_cast<std::uint16_t>(id + 1);
            return ids;
        }();
        for (int n = 0; n < 100000; ++n) {
            std::unique_ptr<swf::AnonTag> tag = reader.ReadTag();
            if (tag->code == swf::kTagEnd) break;
            std::vector<std::size_t> depths;
            tag->FindDepths(depths);
            try {
                tag->TranslateCharIDs(all);
            } catch (const swf::ErrorSWF&) {
            }
        }
    } catch (const swf::ErrorSWF&) {
    }
    try {
        swf::SWFReader reader;
        reader.Open(bytes);
        swf::FMovie movie(8);
        swf::SWFHeader header;
        movie.ImportSprite(reader, header, options);
        swf::FOutputStream out;
        movie.WriteMovie(out, 2000, 2000, 12);
        (void)out.GetContent();
    } catch (const swf::ErrorSWF&) {
    }
}

// The compressed ("CWS") form of an uncompressed movie, so that whatever reaches the tags
// plain also reaches them through the inflating source.
std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& fws) {
    uLongf length = compressBound(static_cast<uLong>(fws.size() - 8));
    std::vector<std::uint8_t> out(8 + length);
    std::copy(fws.begin(), fws.begin() + 8, out.begin());
    out[0] = 'C';
    if (compress2(out.data() + 8, &length, fws.data() + 8, static_cast<uLong>(fws.size() - 8), 1) != Z_OK)
        return {};
    out.resize(8 + length);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    const int options = size > 8 ? data[size - 1] & 3 : 0;
    Exercise(bytes, options);
    if (size > 8 && size <= (64u << 10) && data[0] == 'F') {
        std::vector<std::uint8_t> compressed = Compressed(bytes);
        if (!compressed.empty()) Exercise(compressed, options);
    }
    return 0;
}
