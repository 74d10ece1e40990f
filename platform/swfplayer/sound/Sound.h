#pragma once
// The movie's sound: event sounds (decoded once per character, with loops, in and out
// points, envelopes, "no multiple" and stop) and one stream per timeline (its blocks decoded
// as their frames are entered), mixed to 44.1 kHz 16-bit stereo under the global volume.
// Nothing here runs on a clock: the player asks for each tick's samples, so a timeline
// that jumps or stops takes its stream with it and the sound never drifts from the frames.
// MP3 goes through libmpg123 (Mp3Feed.h); the other formats through SoundDecoders.h.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/MemoryBudget.h"
#include "platform/swfplayer/sound/SoundTransform.h"

namespace swfplayer {

class DisplayObject;

// A sound's samples decoded for mixing: interleaved 16-bit stereo frames at their own rate.
// One still being decoded grows between mixes (Mixer::Extend).
struct PcmSound {
    double rate = 44100;
    std::vector<std::int16_t> frames;
    double Milliseconds() const { return frames.size() / 2 / rate * 1000; }
    // The samples' part of a movie's budget, given back when the last holder lets go.
    mutable BudgetShare charge;
};

// Charges a sound's samples as they stand to the budget (again after it grew); nothing when
// either is null. Past the budget MemoryExceeded.
void ChargeSound(const std::shared_ptr<const PcmSound>& sound, const std::shared_ptr<MemoryBudget>& budget);

class Mixer {
  public:
    static constexpr int kRate = 44100;  // output frames per second, two channels
    static constexpr std::size_t kMaxVoices = 32;
    static constexpr std::size_t kMaxDecodedFrames = 44100u * 60 * 10;  // per sound: ten minutes
    static constexpr std::size_t kMaxStreamQueue = 44100u * 4;          // frames a stream keeps waiting
    // The most bytes of a sound file read for one sound (a script's MP3, an FLV file's sound
    // from where it starts playing).
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Where decoding problems are noted (once per sound).
    std::function<void(const std::string&)> note;
    // Where the event sounds it decodes are charged (none: nowhere).
    std::shared_ptr<MemoryBudget> budget;
    // Pays for decoding an event sound, in the scripts' action units (DecodeUnits), before it
    // is decoded: false when the tick cannot, and the sound is left out (said once). None:
    // decoding is not paid for.
    std::function<bool(std::uint64_t units)> pay;

    // Starts (or, with info.stop, stops) an event sound; id names the character. owner: the
    // clip whose sound transform it passes (none for the global one only).
    void StartEvent(const SoundCharacter& sound, const SoundInfo& info,
                    const std::shared_ptr<DisplayObject*>& owner = {});
    // A sound a script starts: from offset seconds, loops times, through owner's transform.
    // tag names it for Position, Stop and TakeFinished; source tells sounds apart for Stop.
    void StartSound(std::shared_ptr<const PcmSound> sound, double offset, int loops,
                    const std::shared_ptr<DisplayObject*>& owner, std::uint64_t tag, const void* source);
    // The sound of source's voices has grown since they started (a sound decoded as it
    // plays, its frames appended between mixes): they play on into the new frames. False
    // when no voice of source is left.
    bool Extend(const void* source);
    // Stops the voices for which which(source, owner) holds (owner null when gone or none).
    void Stop(const std::function<bool(const void* source, DisplayObject* owner)>& which);
    // Milliseconds into the sound of the newest voice with tag; -1 when none plays.
    double Position(std::uint64_t tag) const;
    // The tags of script sounds that played to their end since the last call, in order.
    std::vector<std::uint64_t> TakeFinished() { return std::exchange(finished_, {}); }
    // The transform of each clip that owns a voice, its parents' folded in (set by the
    // player; without it owners change nothing).
    std::function<SoundTransform(DisplayObject* owner)> transformOf;
    // The global transform, applied to everything after the owners'.
    void SetTransform(const SoundTransform& transform) { global_ = transform; }
    const SoundTransform& Transform() const { return global_; }

    // A sound character's samples (cut to the decoding cap: what lies past it is not
    // decoded), problems to note; charged to budget as they grow (past it MemoryExceeded).
    // The decoders look between their blocks whether the work is to end (platform::Checkpoint).
    static std::shared_ptr<const PcmSound> DecodeSound(const SoundCharacter& sound,
                                                       const std::function<void(const std::string&)>& note,
                                                       const std::shared_ptr<MemoryBudget>& budget = nullptr);
    // An MP3 file's samples; null when not one frame decodes. As DecodeSound.
    static std::shared_ptr<const PcmSound> DecodeMp3(std::span<const std::uint8_t> bytes, bool& damaged,
                                                     const std::shared_ptr<MemoryBudget>& budget = nullptr);
    // What decoding takes, in the scripts' action units (some 20 ns each): the frames it
    // makes at most (DecodeSound's cap) at what its format's decoder takes for each, and
    // the bytes it reads. An MP3 file's: as many frames as its bytes could make (within the cap).
    static std::uint64_t DecodeUnits(const SoundCharacter& sound);
    static std::uint64_t Mp3DecodeUnits(std::size_t bytes);
    // The block of a timeline's stream for the frame it enters. owner tells whether the
    // timeline still exists (a null pointee ends its stream). previousBlockFrame is the frame
    // of the timeline's block before this one (-1 for none): the stream goes on when that is
    // the last block it played (frames between them carry no block), else restarts here.
    void StreamBlock(const std::shared_ptr<DisplayObject*>& owner, const StreamHead& head, int frame,
                     int previousBlockFrame, std::span<const std::uint8_t> block);
    void StopAll();
    // The global volume, 0-100 (the global transform's volume).
    void SetVolume(int volume);
    int Volume() const { return int(global_.volume); }
    bool Active() const;

    // Mixes the next frames into out (interleaved left, right), replacing what it holds.
    void Mix(std::span<std::int16_t> out);

  private:
    struct Voice;
    struct Stream;
    std::shared_ptr<const PcmSound> Decode(const SoundCharacter& sound);
    void Note(const std::string& line);
    void AddVoice(std::unique_ptr<Voice> voice);
    // The four channel gains of an owner's sound (the global transform folded in).
    SoundTransform Gains(const std::weak_ptr<DisplayObject*>& owner) const;

    std::map<std::uint16_t, std::shared_ptr<const PcmSound>> decoded_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<std::unique_ptr<Stream>> streams_;
    std::vector<std::string> noted_;
    std::vector<std::uint64_t> finished_;
    SoundTransform global_;
};

// Writes 16-bit PCM as a RIFF WAVE file through a temporary file beside it (nothing half
// written is left under the name). Throws MovieError when it cannot be written.
void WriteWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int rate,
              int channels);

}  // namespace swfplayer
