#pragma once
// The sound of a movie: the streamed MP3 track (a SoundStreamHead2, then one block of whole
// MP3 frames per movie frame, planned so that the player keeps the pictures in step with
// the sound), encoded incrementally from a mixer, and the event sound encoded at once. The
// MP3 bytes stay here until the movie is written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioFileMixer.h"
#include "platform/wintypes.h"

class FlashSlideShow;
class MP3Encoder;
namespace swf {
class Mp3StreamPlan;
}

// Sample rates of the rate indices 0-2 and bit rates (kbit/s) of the indices 0-7; indices
// outside the tables count as the nearest end.
int SoundSampleRate(int rateIndex);
int SoundBitRate(int bitRateIndex);

class MovieSoundStream {
  public:
    // Samples of latency the stream's head announces.
    static constexpr int kLatency = 333;

    MovieSoundStream();
    ~MovieSoundStream();

    AudioFileMixer& Mixer() { return mixer_; }
    // Sets the mixer's format, sets up the encoder (throws verbose_exception "Bad mp3
    // parameters" when it refuses) and writes the stream head into the current frame.
    void Start(FlashSlideShow& movie, int rateIndex, int bitRateIndex, bool mono, int quality,
               std::uint64_t minimumSamples);
    bool IsStreaming() const { return streaming_; }
    // The block of the frame being ended.
    void AddBlock(FlashSlideShow& movie);
    void AddEventSound(FlashSlideShow& movie, AudioFileMixer& mixer, int rateIndex, int bitRateIndex,
                       bool mono, int loops);
    void ReleaseBuffers();

    struct SoundError {
        std::wstring path;
        std::wstring message;
    };
    void NoteError(const std::wstring& path, const std::wstring& message);
    // The clips that could not be opened, then those the mixer could not read.
    std::vector<SoundError> CollectErrors() const;

  private:
    // Encodes the next input: one encoder frame (silence first, then the mixer); at the end
    // of the sound what was read, then the encoder's last frames.
    void EncodeNext();
    void Append(int written, const char* what);
    void Reserve(std::size_t bytes);
    // Complete MP3 frames at the front of the buffer and their byte length.
    int CountFrames(int wanted, std::size_t& bytes) const;

    AudioFileMixer mixer_;
    std::unique_ptr<MP3Encoder> encoder_;
    std::unique_ptr<swf::Mp3StreamPlan> plan_;
    int channels_ = 2;
    int frameSamples_ = 1152;
    std::uint64_t minimumSamples_ = 0;
    std::uint64_t samplesRead_ = 0;
    bool firstInput_ = true;
    bool ended_ = false;
    bool streaming_ = false;
    std::vector<std::int16_t> pcm_;
    std::vector<BYTE> mp3_;
    std::size_t mp3Used_ = 0;
    std::vector<std::unique_ptr<std::vector<BYTE>>> buffers_;
    std::vector<SoundError> openErrors_;
};
