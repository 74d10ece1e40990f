#pragma once
// The movie's sound: event sounds (decoded once per character, with loops, in and out
// points, envelopes, "no multiple" and stop) and one stream per timeline (its blocks decoded
// as their frames are entered), mixed to 44.1 kHz 16-bit stereo under the global volume.
// Nothing here runs on a clock: the player asks for each tick's samples, so a timeline
// that jumps or stops takes its stream with it and the sound never drifts from the frames.
// MP3 goes through libmpg123; the other formats through SoundDecoders.h.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/swfplayer/movie/Characters.h"

namespace swfplayer {

class DisplayObject;

class Mixer {
  public:
    static constexpr int kRate = 44100;  // output frames per second, two channels
    static constexpr std::size_t kMaxVoices = 32;
    static constexpr std::size_t kMaxDecodedFrames = 44100u * 60 * 10;  // per sound: ten minutes
    static constexpr std::size_t kMaxStreamQueue = 44100u * 4;          // frames a stream keeps waiting

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Where decoding problems are noted (once per sound).
    std::function<void(const std::string&)> note;

    // Starts (or, with info.stop, stops) an event sound; id names the character.
    void StartEvent(const SoundCharacter& sound, const SoundInfo& info);
    // The block of a timeline's stream for the frame it enters. owner tells whether the
    // timeline still exists (a null pointee ends its stream). previousBlockFrame is the frame
    // of the timeline's block before this one (-1 for none): the stream goes on when that is
    // the last block it played (frames between them carry no block), else restarts here.
    void StreamBlock(const std::shared_ptr<DisplayObject*>& owner, const StreamHead& head, int frame,
                     int previousBlockFrame, std::span<const std::uint8_t> block);
    void StopAll();
    // The global volume, 0-100.
    void SetVolume(int volume);
    int Volume() const { return volume_; }
    bool Active() const;

    // Mixes the next frames into out (interleaved left, right), replacing what it holds.
    void Mix(std::span<std::int16_t> out);

  private:
    struct Decoded;
    struct Voice;
    struct Stream;
    std::shared_ptr<const Decoded> Decode(const SoundCharacter& sound);
    void Note(const std::string& line);

    std::map<std::uint16_t, std::shared_ptr<const Decoded>> decoded_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<std::unique_ptr<Stream>> streams_;
    std::vector<std::string> noted_;
    int volume_ = 100;
};

// Writes 16-bit PCM as a RIFF WAVE file through a temporary file beside it (nothing half
// written is left under the name). Throws MovieError when it cannot be written.
void WriteWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int rate,
              int channels);

}  // namespace swfplayer
