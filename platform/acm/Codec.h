#pragma once
// The decoders behind ACMConverter; internal to platform/acm.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/acm/WaveFormat.h"

namespace acm {

// Thrown by the codecs with the library's error; ACMConverter adds its code and operation.
struct CodecFailure {
    int result;
};

class Codec {
  public:
    virtual ~Codec() = default;
    // Decodes from src (consuming whole blocks) into dst. Returns bytes written; sets used.
    virtual std::size_t Convert(const BYTE* src, std::size_t srcBytes, std::size_t& used, BYTE* dst,
                                std::size_t dstBytes) = 0;
    virtual std::size_t DestinationSize(std::size_t sourceBytes) const = 0;
};

bool Mpg123Handles(WORD tag);
bool AvcodecHandles(WORD tag);
// IMA ADPCM with 4 bits per sample, mono or stereo; throws CodecFailure for other layouts.
std::unique_ptr<Codec> MakeImaAdpcmCodec(const WAVEFORMATEX& source);
std::unique_ptr<Codec> MakeMpg123Codec(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);
std::unique_ptr<Codec> MakeAvcodecCodec(const WAVEFORMATEX& source, std::span<const BYTE> extension,
                                        const WAVEFORMATEX& destination);

// Keeps decoded bytes that did not fit a destination, for the next conversion.
class Overflow {
  public:
    // Copies as much as fits into dst; returns bytes copied.
    std::size_t Drain(BYTE* dst, std::size_t dstBytes);
    void Append(const BYTE* data, std::size_t bytes) { bytes_.insert(bytes_.end(), data, data + bytes); }
    bool Empty() const { return read_ == bytes_.size(); }

  private:
    std::vector<BYTE> bytes_;
    std::size_t read_ = 0;
};

}  // namespace acm
