/*
 * Walks the data once from front to back, stepping from frame header to frame header by each
 * frame's computed length. A leading ID3v2 tag sets the starting offset, and the first accepted
 * header fixes the version, rate and channel count that later frames must repeat. Offsets are
 * recorded instead of copying audio, so the result is only meaningful next to the same bytes.
 */
#include "tools/pics2swf/Mp3Stream.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "audio/MP3FrameHeader.h"
#include "platform/ByteOrder.h"

namespace {

// Size of an ID3v2 tag at p (header, body and footer), 0 when there is none.
std::size_t Id3v2Size(const std::uint8_t* p, std::size_t left) {
    if (left < 10 || std::memcmp(p, "ID3", 3) != 0) return 0;
    std::size_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (p[i] & 0x80) throw std::runtime_error("damaged ID3v2 tag");
        // Size bytes carry seven bits each: 00 00 02 01 gives 2 * 128 + 1 = 257, so the tag takes
        // 267 bytes without a footer.
        body = body << 7 | p[i];
    }
    const std::size_t total = 10 + body + ((p[5] & 0x10) ? 10 : 0);
    if (total > left) throw std::runtime_error("ID3v2 tag longer than the file");
    return total;
}

// The ID3v1 test needs exactly 128 bytes left, since that tag has a fixed size and ends the file.
bool IsTrailingTag(const std::uint8_t* p, std::size_t left) {
    return (left == 128 && std::memcmp(p, "TAG", 3) == 0) ||
           (left >= 32 && std::memcmp(p, "APETAGEX", 8) == 0) ||
           (left >= 10 && std::memcmp(p, "ID3", 3) == 0);
}

bool IsXingFrame(const std::uint8_t* frame, std::size_t length, const MP3FrameHeader& h) {
    // The marker follows the 4-byte header, a 2-byte CRC when the protection bit is 0, and the
    // side information.
    const std::size_t at = 4 + (h.protection == 0 ? 2 : 0) + h.SideInfoLength();
    return at + 4 <= length &&
           (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0);
}

}  // namespace

Mp3Stream ScanMp3(const std::uint8_t* data, std::size_t size) {
    Mp3Stream s;
    std::size_t p = Id3v2Size(data, size);
    int version = -1, rate = 0, channels = 0;
    bool first = true;
    while (p < size) {
        const std::size_t left = size - p;
        const bool sync = left >= 4 && data[p] == 0xFF && (data[p + 1] & 0xE0) == 0xE0;
        if (!sync) {
            if (IsTrailingTag(data + p, left)) break;
            throw std::runtime_error("not an MPEG audio frame at byte " + std::to_string(p));
        }
        const MP3FrameHeader h(byteorder::LoadBE32(data + p));
        if (!h.IsValid())
            throw std::runtime_error("bad MPEG audio frame header at byte " + std::to_string(p));
        // The header stores the layer as a code, in which 1 means Layer III.
        if (h.layer != 1) throw std::runtime_error("not MPEG audio Layer III (MP3)");
        const int length = h.FrameLength();
        if (length < 4) throw std::runtime_error("free-format MP3 frames are not supported");
        if (static_cast<std::size_t>(length) > left) break;  // the file cuts the last frame short
        if (version < 0) {
            version = h.version;
            rate = h.GetSampleRate();
            channels = h.Channels();
        } else if (h.version != version || h.GetSampleRate() != rate || h.Channels() != channels) {
            throw std::runtime_error("MP3 frames change their version, rate or channels at byte " +
                                     std::to_string(p));
        }
        // Checked only on the first frame, after its format has been recorded, so a file holding
        // nothing else still ends in the "no MP3 frames" error.
        if (first && IsXingFrame(data + p, length, h)) {
            first = false;
            p += length;
            continue;
        }
        if (s.frameEnds.empty()) s.start = p;
        first = false;
        p += length;
        s.frameEnds.push_back(p);
    }
    if (s.frameEnds.empty()) throw std::runtime_error("no MP3 frames");
    s.sampleRate = rate;
    s.stereo = channels == 2;
    s.samplesPerFrame = version == 3 ? 1152 : 576;
    return s;
}
