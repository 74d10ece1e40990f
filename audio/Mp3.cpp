/*
 * Holds one LAME state from constructor to destructor and passes settings, samples and output
 * buffers through to it. The settings come first, then InitParams, then the encode calls, and last
 * Flush, which brings out what LAME still buffers. Apart from InitParams, errors come back as
 * LAME's return codes, so the caller has to check them.
 */
#include "audio/Mp3.h"

#include <lame/lame.h>

#include <new>

#include "support/Exceptions.h"

MP3Encoder::MP3Encoder() : lame_(lame_init()) {
    if (!lame_) throw std::bad_alloc();
}

MP3Encoder::~MP3Encoder() {
    lame_close(lame_);
}

int MP3Encoder::SetInSampleRate(int hz) {
    return lame_set_in_samplerate(lame_, hz);
}
int MP3Encoder::SetNumChannels(int channels) {
    return lame_set_num_channels(lame_, channels);
}
int MP3Encoder::SetScale(float scale) {
    // Only an exact 0 is replaced; other values, negative ones included, reach LAME unchanged.
    return lame_set_scale(lame_, scale == 0.0f ? 1.0f : scale);
}
int MP3Encoder::SetOutSampleRate(int hz) {
    return lame_set_out_samplerate(lame_, hz);
}
int MP3Encoder::SetMode(int mode) {
    return lame_set_mode(lame_, MPEG_mode(mode));
}
int MP3Encoder::SetWriteVbrTag(bool write) {
    return lame_set_bWriteVbrTag(lame_, write ? 1 : 0);
}
int MP3Encoder::SetQuality(int quality) {
    return lame_set_quality(lame_, quality);
}
int MP3Encoder::SetBitRate(int kbps) {
    return lame_set_brate(lame_, kbps);
}

void MP3Encoder::InitParams() {
    // LAME checks and applies the collected settings here, so they must be set before this call.
    if (lame_init_params(lame_) < 0)
        throw verbose_exception(L"Bad mp3 parameters", "MP3Encoder::InitParams", "Mp3", 71);
}

int MP3Encoder::InitBitstream() {
    return lame_init_bitstream(lame_);
}
int MP3Encoder::GetFrameSize() const {
    return lame_get_framesize(lame_);
}

int MP3Encoder::Encode(const std::int16_t* left, const std::int16_t* right, int samples, unsigned char* mp3,
                       int size) {
    return lame_encode_buffer(lame_, left, right, samples, mp3, size);
}

int MP3Encoder::EncodeInterleaved(const std::int16_t* samples, int count, unsigned char* mp3, int size) {
    // The cast only satisfies LAME's non-const parameter. The count is per channel, so a stereo
    // buffer holds twice as many values.
    return lame_encode_buffer_interleaved(lame_, const_cast<short*>(samples), count, mp3, size);
}

int MP3Encoder::Flush(unsigned char* mp3, int size) {
    return lame_encode_flush(lame_, mp3, size);
}
