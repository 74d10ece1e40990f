#pragma once
// Sound tags. The movie's sound is MP3: a streamed track (SoundStreamHead2 and one
// SoundStreamBlock per frame) or an event sound (DefineSound, started by StartSound).
// Sound data is held by reference: it belongs to the caller and must stay valid until the
// movie has been written. Sample counts are per channel, at the stream's rate.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "swf/Tag.h"

namespace swf {

class FOutputStream;

enum SoundFormat : int { kSoundMP3 = 2 };
// Rate codes: 0 = 5.5 kHz, 1 = 11 kHz, 2 = 22 kHz, 3 = 44 kHz.
enum SoundRate : int { kRate5k = 0, kRate11k = 1, kRate22k = 2, kRate44k = 3 };

// format << 4 | rate << 2 | size << 1 | type (size 1 = 16-bit, type 1 = stereo).
std::uint8_t SoundFormatByte(int format, int rate, int size, int stereo);

class FTagDefineSound : public FDefTag {
  public:
    FTagDefineSound(int format, int rate, int size, bool stereo, std::uint32_t sampleCount,
                    const std::uint8_t* data, std::size_t dataSize);
    // Format byte, u32 sample count, the data by reference.
    void Write(FOutputStream& stream) override;

    std::uint8_t formatByte;
    std::uint32_t sampleCount;
    const std::uint8_t* data;
    std::size_t dataSize;
};

// MP3, 16-bit. The data is MP3SOUNDDATA: s16 seek samples, then the frames.
class FTagDefineSoundMP3 : public FTagDefineSound {
  public:
    FTagDefineSoundMP3(int rate, bool stereo, std::uint32_t sampleCount, const std::uint8_t* data,
                       std::size_t dataSize)
        : FTagDefineSound(kSoundMP3, rate, 1, stereo, sampleCount, data, dataSize) {}
};

class FTagSoundStreamHead2 : public FTag {
  public:
    FTagSoundStreamHead2(int format, int rate, int size, bool stereo, std::uint16_t samplesPerFrame,
                         std::int16_t latencySeek = 0);
    // Playback byte, stream byte, u16 samples per frame, s16 latency seek (MP3 only).
    void Write(FOutputStream& stream) override;

    std::uint8_t playback;  // rate << 2 | size << 1 | type
    std::uint8_t streamFormat;
    std::uint16_t samplesPerFrame;
    std::int16_t latencySeek;
};

class FTagSoundStreamHeadMp3 : public FTagSoundStreamHead2 {
  public:
    FTagSoundStreamHeadMp3(int rate, bool stereo, std::uint16_t samplesPerFrame, std::int16_t latencySeek)
        : FTagSoundStreamHead2(kSoundMP3, rate, 1, stereo, samplesPerFrame, latencySeek) {}
};

class FTagSoundStreamBlock : public FTag {
  public:
    FTagSoundStreamBlock(const std::uint8_t* data, std::size_t size)
        : FTag(kTagSoundStreamBlock), data(data), size(size) {}
    // The data by reference, long header.
    void Write(FOutputStream& stream) override;

    const std::uint8_t* data;
    std::size_t size;
};

// One frame's MP3 frames: u16 sample count, s16 seek samples, the frames (by reference).
// An empty block ends after its seek: any bytes there would be read as MP3 data, which
// decoders must skip to find the next frame.
class FTagSoundStreamBlockMP3 : public FTagSoundStreamBlock {
  public:
    FTagSoundStreamBlockMP3(std::uint16_t sampleCount, std::int16_t seekSamples, const std::uint8_t* data,
                            std::size_t size)
        : FTagSoundStreamBlock(data, size), sampleCount(sampleCount), seekSamples(seekSamples) {}
    void Write(FOutputStream& stream) override;

    std::uint16_t sampleCount;
    std::int16_t seekSamples;
};

// SOUNDINFO (without envelope). Points are in samples.
class FSoundInfo {
  public:
    enum Sync : int { kSyncNoMultiple = 1, kSyncStop = 2 };
    FSoundInfo(int syncFlags, bool hasLoops, bool hasOutPoint, bool hasInPoint, std::uint32_t inPoint,
               std::uint32_t outPoint, std::uint16_t loopCount)
        : syncFlags(syncFlags & 15),
          hasLoops(hasLoops),
          hasOutPoint(hasOutPoint),
          hasInPoint(hasInPoint),
          inPoint(inPoint),
          outPoint(outPoint),
          loopCount(loopCount) {}
    virtual ~FSoundInfo() = default;
    virtual void Write(FOutputStream& stream) const;

    int syncFlags;  // 4 bits
    bool hasLoops, hasOutPoint, hasInPoint;
    std::uint32_t inPoint, outPoint;
    std::uint16_t loopCount;
};

class FTagStartSound : public FTag {
  public:
    FTagStartSound(std::uint16_t soundId, std::unique_ptr<FSoundInfo> info)
        : FTag(kTagStartSound), soundId(soundId), info(std::move(info)) {}
    void Write(FOutputStream& stream) override;

    std::uint16_t soundId;
    std::unique_ptr<FSoundInfo> info;
};

}  // namespace swf
