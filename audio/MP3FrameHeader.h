#pragma once
// The fields of a 32-bit MPEG audio frame header, taken from the most significant bits
// down, and what follows from them (MPEG-1, 2 and 2.5, Layers I to III).

#include <cstdint>

#include "platform/Win32Types.h"

struct MP3FrameHeader {
    int sync = 0;        // 11 bits
    int version = 0;     // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    int layer = 0;       // 1 Layer III, 2 Layer II, 3 Layer I, 0 reserved
    int protection = 0;  // 0: a 16-bit CRC follows the header
    int bitRateIndex = 0;
    int sampleRateIndex = 0;
    int padding = 0;
    int privateBit = 0;
    int channelMode = 0;  // 3 single channel
    int modeExtension = 0;
    int copyright = 0;  // flag bit 3
    int original = 0;   // flag bit 2
    int emphasis = 0;

    MP3FrameHeader() = default;
    explicit MP3FrameHeader(DWORD header);

    // Hz from the table (the reserved version counts as MPEG-2.5); 0 for index 3.
    int GetSampleRate() const;
    // kbit/s from the table; 0 for free format (index 0) and index 15.
    int GetBitRate() const;
    // A header a decoder can use: sync, known version, layer, bit rate and sample rate.
    bool IsValid() const;
    // Bytes of the whole frame, header included; 0 when not computable (free format).
    int FrameLength() const;
    int SamplesPerFrame() const;
    int Channels() const { return channelMode == 3 ? 1 : 2; }
    // Bytes of Layer III side information after the header (and its CRC).
    int SideInfoLength() const;
};
