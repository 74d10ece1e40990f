/*
 * Splits a 32-bit frame header into its bit fields and derives rates and sizes from them by table
 * lookup. The constructor accepts every word, so IsValid has to pass before the derived values
 * mean anything. Zero is the signal for "unknown": the rate lookups return it and FrameLength
 * passes it on instead of dividing by it.
 */
#include "audio/MP3FrameHeader.h"

namespace {

// Column 0 (free format) and column 15 hold 0, which FrameLength turns into a length of 0.
const int kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG-1 I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG-1 II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG-1 III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG-2/2.5 I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG-2/2.5 II, III
};

const int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

}  // namespace

MP3FrameHeader::MP3FrameHeader(DWORD h)
    : sync(int(h >> 21)),
      version(int(h >> 19) & 3),
      layer(int(h >> 17) & 3),
      protection(int(h >> 16) & 1),
      bitRateIndex(int(h >> 12) & 15),
      sampleRateIndex(int(h >> 10) & 3),
      padding(int(h >> 9) & 1),
      privateBit(int(h >> 8) & 1),
      channelMode(int(h >> 6) & 3),
      modeExtension(int(h >> 4) & 3),
      copyright(int(h >> 3) & 1),
      original(int(h >> 2) & 1),
      emphasis(int(h) & 3) {}

int MP3FrameHeader::GetSampleRate() const {
    if (sampleRateIndex > 2) return 0;
    const int row = version == 3 ? 0 : version == 2 ? 1 : 2;
    return kSampleRates[row][sampleRateIndex];
}

int MP3FrameHeader::GetBitRate() const {
    if (layer == 0) return 0;
    // MPEG-1 rows run against the layer code: code 3 (Layer I) gives row 0, code 1 (Layer III) row
    // 2. Code 0 would land on row 3, hence the early return.
    const int row = version == 3 ? 3 - layer : (layer == 3 ? 3 : 4);
    return kBitRates[row][bitRateIndex];
}

bool MP3FrameHeader::IsValid() const {
    // Bit rate index 0 passes, so a valid header can still have a FrameLength of 0.
    return sync == 0x7FF && version != 1 && layer != 0 && bitRateIndex != 15 && sampleRateIndex != 3;
}

int MP3FrameHeader::SamplesPerFrame() const {
    if (layer == 3) return 384;
    if (layer == 2) return 1152;
    return version == 3 ? 1152 : 576;
}

int MP3FrameHeader::FrameLength() const {
    const int rate = GetSampleRate(), kbps = GetBitRate();
    if (rate == 0 || kbps == 0) return 0;
    if (layer == 3) return (12000 * kbps / rate + padding) * 4;
    if (layer == 1 && version != 3) return 72000 * kbps / rate + padding;
    // 144000 is 1152 samples / 8 bits x 1000. MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives
    // 417, or 418 with padding.
    return 144000 * kbps / rate + padding;
}

int MP3FrameHeader::SideInfoLength() const {
    if (version == 3) return channelMode == 3 ? 17 : 32;
    return channelMode == 3 ? 9 : 17;
}
