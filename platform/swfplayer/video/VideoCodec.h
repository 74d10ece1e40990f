#pragma once
// The video codecs of movies and FLV files by their number in the format, and what can be
// read of a packet without decoding it.

#include <cstdint>
#include <span>
#include <string>

namespace swfplayer::video {

enum class Codec {
    SorensonH263 = 2,
    ScreenVideo = 3,
    Vp6 = 4,
    Vp6Alpha = 5,
    ScreenVideo2 = 6,
};

// How a codec's packets are laid out: VP6 in an FLV file carries a byte of crop before its
// data, which a movie's VideoFrame leaves out.
enum class Packing { Swf, Flv };

// Whether the number names one of the codecs above.
bool IsKnownCodec(int id);
// The codec's name for notes ("Sorenson H.263", "codec 9" for an unknown one).
const char* CodecName(int id);
// A movie's Screen Video packet without the byte of frame type and codec that some movies
// put before it, as FLV files do; the packet as it is when its blocks fill it without that
// byte.
std::span<const std::uint8_t> ScreenPacket(Codec codec, std::span<const std::uint8_t> packet);
// Whether a packet of a movie's VideoFrame (Packing::Swf) decodes on its own; false for a
// packet too short to tell.
bool IsKeyFrame(Codec codec, std::span<const std::uint8_t> packet);
// The note for a picture of width x height pixels not made: past the largest decoded, or
// (pastBudget) past what the movie's memory budget has left.
std::string RefusedPicture(int width, int height, bool pastBudget = false);

}  // namespace swfplayer::video
