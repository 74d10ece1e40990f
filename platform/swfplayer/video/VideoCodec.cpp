#include "platform/swfplayer/video/VideoCodec.h"

namespace swfplayer::video {

namespace {

// Big-endian bits from the start of a packet.
class Bits {
  public:
    explicit Bits(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Has(std::size_t count) const { return at_ + count <= bytes_.size() * 8; }
    std::uint32_t Read(int count) {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++at_) v = v << 1 | ((bytes_[at_ >> 3] >> (7 - (at_ & 7))) & 1);
        return v;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Sorenson's picture header: start code, version, temporal reference, size (with a custom
// width and height of 8 or 16 bits for sizes 0 and 1), then the picture type, 0 for intra.
bool H263Key(std::span<const std::uint8_t> packet) {
    Bits b(packet);
    if (!b.Has(17 + 5 + 8 + 3)) return false;
    if (b.Read(17) != 1) return false;
    b.Read(5 + 8);
    const std::uint32_t size = b.Read(3);
    const int custom = size == 0 ? 8 : size == 1 ? 16 : 0;
    if (!b.Has(std::size_t(custom) * 2 + 2)) return false;
    b.Read(custom * 2);
    return b.Read(2) == 0;
}

// Walks a Screen Video packet's blocks: whether they fill it exactly, and whether every one
// is coded alone (a key frame; a block of size 0 is unchanged).
struct ScreenWalk {
    bool fits = false;
    bool key = false;
};
ScreenWalk WalkScreen(std::span<const std::uint8_t> packet, bool version2) {
    ScreenWalk walk;
    if (packet.size() < 4) return walk;
    const int blockWidth = ((packet[0] >> 4) + 1) * 16, width = (packet[0] & 0x0f) << 8 | packet[1];
    const int blockHeight = ((packet[2] >> 4) + 1) * 16, height = (packet[2] & 0x0f) << 8 | packet[3];
    if (!width || !height) return walk;
    std::size_t at = 4;
    if (version2) {
        if (at >= packet.size()) return walk;
        if (packet[at++] & 0x01) return walk;  // a palette follows: not walked
    }
    const long long blocks =
        (long long)((width + blockWidth - 1) / blockWidth) * ((height + blockHeight - 1) / blockHeight);
    walk.key = true;
    for (long long i = 0; i < blocks; ++i) {
        if (at + 2 > packet.size()) return walk;
        const std::size_t size = std::size_t(packet[at]) << 8 | packet[at + 1];
        // An unchanged block, or one coded as a difference from (or primed with) the last
        // key frame's.
        if (!size || (version2 && (at + 2 >= packet.size() || (packet[at + 2] & 0x05)))) walk.key = false;
        at += 2 + size;
    }
    walk.fits = at == packet.size();
    return walk;
}

}  // namespace

bool IsKnownCodec(int id) {
    return id >= 2 && id <= 6;
}

const char* CodecName(int id) {
    switch (id) {
        case 2:
            return "Sorenson H.263";
        case 3:
            return "Screen Video";
        case 4:
            return "On2 VP6";
        case 5:
            return "On2 VP6 with alpha";
        case 6:
            return "Screen Video 2";
        default:
            return "an unknown codec";
    }
}

std::span<const std::uint8_t> ScreenPacket(Codec codec, std::span<const std::uint8_t> packet) {
    if (packet.size() < 5 || (packet[0] & 0x0f) != int(codec)) return packet;
    const int frameType = packet[0] >> 4;
    if (frameType < 1 || frameType > 3) return packet;
    const bool version2 = codec == Codec::ScreenVideo2;
    if (WalkScreen(packet, version2).fits || !WalkScreen(packet.subspan(1), version2).fits) return packet;
    return packet.subspan(1);
}

bool IsKeyFrame(Codec codec, std::span<const std::uint8_t> packet) {
    switch (codec) {
        case Codec::SorensonH263:
            return H263Key(packet);
        case Codec::ScreenVideo:
        case Codec::ScreenVideo2: {
            const ScreenWalk walk = WalkScreen(ScreenPacket(codec, packet), codec == Codec::ScreenVideo2);
            return walk.fits && walk.key;
        }
        case Codec::Vp6:
            return !packet.empty() && !(packet[0] & 0x80);
        case Codec::Vp6Alpha:  // the alpha data's offset first
            return packet.size() > 3 && !(packet[3] & 0x80);
    }
    return false;
}

std::string RefusedPicture(int width, int height, bool pastBudget) {
    return "a video picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels refused" + (pastBudget ? ": past what the movie's memory has left" : "");
}

}  // namespace swfplayer::video
