#include "publish/MovieStart.h"

#include <algorithm>
#include <memory>

#include "platform/ByteOrder.h"
#include "swf/TagCodes.h"
#include "swf/reader/ByteSource.h"

namespace {

constexpr std::size_t kHeaderBytes = 8;

const wchar_t kNotAMovie[] = L"Not a Flash movie";

std::wstring NotAMovie(const wchar_t* why) {
    return std::wstring(kNotAMovie) + L" (" + why + L")";
}

// The movie after its 8-byte header (rectangle, rate, count, tags) up to its first tag,
// bodyLength bytes long in all; body holds its first size bytes.
std::wstring CheckMovieBody(const unsigned char* body, std::size_t size, std::uint64_t bodyLength) {
    const std::size_t available = std::size_t(std::min<std::uint64_t>(size, bodyLength));
    if (available < 1) return NotAMovie(L"it ends in its header");
    const unsigned bits = body[0] >> 3;
    std::size_t at = (5 + 4 * bits + 7) / 8 + 4;  // rectangle, frame rate, frame count
    if (at + 2 > available) return NotAMovie(L"it ends in its header");
    const std::uint16_t codeAndLength = byteorder::LoadLE16(body + at);
    at += 2;
    std::uint64_t tagLength = codeAndLength & 0x3F;
    if (tagLength == 0x3F) {
        if (at + 4 > available) return NotAMovie(L"its first tag is cut off");
        tagLength = byteorder::LoadLE32(body + at);
        at += 4;
    }
    if (!swf::FindTag(codeAndLength >> 6)) return NotAMovie(L"its first tag is of no known kind");
    if (at + tagLength > bodyLength) return NotAMovie(L"its first tag is cut off");
    return {};
}

}  // namespace

std::wstring CheckMovieStart(const unsigned char* bytes, std::size_t size, std::uint64_t fileSize) {
    if (size < kHeaderBytes || (bytes[0] != 'F' && bytes[0] != 'C' && bytes[0] != 'Z') || bytes[1] != 'W' ||
        bytes[2] != 'S')
        return kNotAMovie;
    if (bytes[3] == 0) return NotAMovie(L"version 0");
    // Bytes of the whole movie as the player reads it (uncompressed), header included.
    const std::uint32_t length = byteorder::LoadLE32(bytes + 4);
    if (length < kHeaderBytes) return NotAMovie(L"its length is too small");
    switch (bytes[0]) {
        case 'F':
            if (length > fileSize) return NotAMovie(L"it is shorter than its header says");
            return CheckMovieBody(bytes + kHeaderBytes, size - kHeaderBytes, length - kHeaderBytes);
        case 'C': {
            unsigned char body[64];
            std::size_t got = 0;
            try {
                swf::InflatingSource inflated(
                    std::make_unique<swf::ByteSource>(bytes + kHeaderBytes, size - kHeaderBytes));
                got = inflated.Read(body, sizeof body);
            } catch (const std::exception&) {
                return NotAMovie(L"its compressed data is damaged");
            }
            return CheckMovieBody(body, got, length - kHeaderBytes);
        }
        default: {
            // LZMA: the compressed length, then 5 bytes of coder properties. The program has no
            // LZMA decoder, so the tags stay unread.
            constexpr std::size_t kLzmaHeader = 17;
            if (size < kLzmaHeader) return NotAMovie(L"it ends in its header");
            const std::uint32_t packed = byteorder::LoadLE32(bytes + 8);
            if (kLzmaHeader + std::uint64_t(packed) > fileSize)
                return NotAMovie(L"it is shorter than its header says");
            if (bytes[12] >= 9 * 5 * 5) return NotAMovie(L"its compressed data is damaged");
            return {};
        }
    }
}
