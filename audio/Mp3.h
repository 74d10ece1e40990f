#pragma once
// The door to the LAME MP3 encoder: one object is one encoding run. Each call forwards to
// the LAME call of the same name and returns its result; only InitParams interprets it.
// Samples are 16-bit; counts are samples per channel; buffer sizes are bytes.

#include <cstdint>

struct lame_global_struct;

class MP3Encoder {
  public:
    MP3Encoder();  // throws std::bad_alloc when LAME cannot make its state
    ~MP3Encoder();
    MP3Encoder(const MP3Encoder&) = delete;
    MP3Encoder& operator=(const MP3Encoder&) = delete;

    int SetInSampleRate(int hz);
    int SetNumChannels(int channels);
    // LAME multiplies the input by the scale; 0 (which older LAME took as "no scaling")
    // means 1.0 here, so a caller's 0 never silences the sound.
    int SetScale(float scale);
    int SetOutSampleRate(int hz);
    int SetMode(int mode);  // 3 mono, 1 joint stereo
    int SetWriteVbrTag(bool write);
    int SetQuality(int quality);  // 0 best to 9 fastest
    int SetBitRate(int kbps);
    // Throws verbose_exception "Bad mp3 parameters" when LAME refuses the settings.
    void InitParams();
    int InitBitstream();
    int GetFrameSize() const;  // samples per channel in one MP3 frame

    // Return bytes written to mp3, or LAME's negative code (-1: buffer too small).
    int Encode(const std::int16_t* left, const std::int16_t* right, int samples, unsigned char* mp3,
               int size);
    int EncodeInterleaved(const std::int16_t* samples, int count, unsigned char* mp3, int size);
    int Flush(unsigned char* mp3, int size);

  private:
    lame_global_struct* lame_;
};
