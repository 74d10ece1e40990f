/*
 * Writes the sound tags. Each Write assembles its payload in a local stream and then hands it to a
 * tag writer, so the length is known before the header goes out. Audio bytes are only referenced,
 * while the small fields around them are written directly.
 */
#include "swf/Sound.h"

#include "swf/OutputStream.h"

namespace swf {

std::uint8_t SoundFormatByte(int format, int rate, int size, int stereo) {
    // Each field is masked to its width so that it cannot spill into its neighbour. MP3, 44 kHz,
    // 16-bit, stereo gives 32 + 12 + 2 + 1 = 0x2F.
    return static_cast<std::uint8_t>((format & 15) << 4 | (rate & 3) << 2 | (size & 1) << 1 | (stereo & 1));
}

FTagDefineSound::FTagDefineSound(int format, int rate, int size, bool stereo, std::uint32_t sampleCount,
                                 const std::uint8_t* data, std::size_t dataSize)
    : FDefTag(kTagDefineSound),
      formatByte(SoundFormatByte(format, rate, size, stereo)),
      sampleCount(sampleCount),
      data(data),
      dataSize(dataSize) {}

void FTagDefineSound::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU8(formatByte);
    body.WriteU32(sampleCount);
    body.AddDataRef(data, dataSize);
    FDefTag::WriteTag(stream, body);
}

FTagSoundStreamHead2::FTagSoundStreamHead2(int format, int rate, int size, bool stereo,
                                           std::uint16_t samplesPerFrame, std::int16_t latencySeek)
    : FTag(kTagSoundStreamHead2),
      playback(SoundFormatByte(0, rate, size, stereo)),
      streamFormat(SoundFormatByte(format, rate, size, stereo)),
      samplesPerFrame(samplesPerFrame),
      latencySeek(latencySeek) {}

void FTagSoundStreamHead2::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteBits(static_cast<std::uint32_t>(playback) << 8 | streamFormat, 16);
    body.WriteU16(samplesPerFrame);
    // The format sits in the upper four bits: 0x2F >> 4 is 2, so the seek field is written.
    if (streamFormat >> 4 == kSoundMP3) body.WriteS16(latencySeek);
    FTag::WriteTag(stream, body);
}

void FTagSoundStreamBlock::Write(FOutputStream& stream) {
    FOutputStream body;
    body.AddDataRef(data, size);
    FTag::WriteLongTag(stream, body);
}

void FTagSoundStreamBlockMP3::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU16(sampleCount);
    body.WriteS16(seekSamples);
    if (size) body.AddDataRef(data, size);
    FTag::WriteLongTag(stream, body);
}

// The eight flag bits fill one byte, and the optional values follow in the reverse order of their
// flags: in point, out point, loops. Sync 1 with loops alone gives 0x14 and then the 16-bit loop
// count.
void FSoundInfo::Write(FOutputStream& stream) const {
    stream.WriteBits(syncFlags, 4);
    stream.WriteBit(false);  // no envelope
    stream.WriteBit(hasLoops);
    stream.WriteBit(hasOutPoint);
    stream.WriteBit(hasInPoint);
    if (hasInPoint) stream.WriteU32(inPoint);
    if (hasOutPoint) stream.WriteU32(outPoint);
    if (hasLoops) stream.WriteU16(loopCount);
}

void FTagStartSound::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU16(soundId);
    if (info) info->Write(body);
    FTag::WriteTag(stream, body);
}

}  // namespace swf
