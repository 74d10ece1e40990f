#pragma once
// The 16-bit PCM format every sound source delivers and the mixer mixes in.

#include "platform/Win32Types.h"

struct PcmFormat {
    DWORD sampleRate = 0;      // frames per second
    DWORD bytesPerSample = 0;  // always 2 once set
    DWORD channels = 0;        // 1 or 2
    DWORD blockAlign = 0;      // bytes per frame

    PcmFormat() = default;
    PcmFormat(DWORD rate, bool stereo)
        : sampleRate(rate), bytesPerSample(2), channels(stereo ? 2 : 1), blockAlign(stereo ? 4 : 2) {}

    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};
