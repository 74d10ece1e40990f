#pragma once
// Decoders of the movie's sound formats other than MP3 (libmpg123, in Sound.cpp): raw
// samples and the movie's own ADPCM read here, Nellymoser and Speex through libavcodec.
// Every decoder appends interleaved 16-bit stereo frames (mono sounds on both channels)
// and never lets the output grow past the cap it is given.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace swfplayer {

// The format field of sound definitions and stream heads.
enum SoundFormat {
    kPcmNative = 0,
    kAdpcm = 1,
    kMp3 = 2,
    kPcmLittle = 3,
    kNelly16k = 4,
    kNelly8k = 5,
    kNelly = 6,
    kSpeex = 11,
};

// Each decoder looks between its blocks of samples whether its work is to end
// (platform::Checkpoint).

// 8-bit unsigned or 16-bit little-endian samples.
void DecodePcm(std::span<const std::uint8_t> in, bool sixteen, bool stereo, std::vector<std::int16_t>& out,
               std::size_t capFrames);
// One ADPCM sound or stream block: a 2-bit code size, then packets of 4,096 samples per
// channel, each opening with a 16-bit sample and a 6-bit step index per channel.
void DecodeAdpcm(std::span<const std::uint8_t> in, bool stereo, std::vector<std::int16_t>& out,
                 std::size_t capFrames);

// Nellymoser and Speex fed block by block (a stream's blocks, or a whole sound's data).
class CodecFeed {
  public:
    // Null when the format is not one of these or the codec is missing here.
    static std::unique_ptr<CodecFeed> Open(int format, int rate);
    // The rate the format decodes at (a head's rate only counts for plain Nellymoser).
    static int RateOf(int format, int rate);
    virtual ~CodecFeed() = default;
    // False when the data does not decode; what decoded before stays in out.
    virtual bool Feed(std::span<const std::uint8_t> in, std::vector<std::int16_t>& out,
                      std::size_t capFrames) = 0;
};

}  // namespace swfplayer
