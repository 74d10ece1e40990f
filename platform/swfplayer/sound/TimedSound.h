#pragma once
// A sound that arrives as timed packets, each with its own format (an FLV file's audio
// tags): every packet decoded in its format and put at its time, so that a lost or damaged
// packet leaves silence where it was and what follows stays in step with its time. Packets
// of another rate than the first are resampled to it. Problems are noted once each, a few
// dozen at most.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/swfplayer/sound/Sound.h"
#include "platform/swfplayer/sound/OnceNotes.h"

namespace swfplayer {

// The format fields of a packet's first byte: SoundFormat (SoundDecoders.h), the rate code
// (0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz), sample size and channels.
struct PacketFormat {
    int format = 0;
    int rateCode = 0;
    bool sixteenBit = false, stereo = false;
};

class TimedSound {
  public:
    // Packets may start at most this early or late against the sound decoded before them
    // before silence is put in or they are moved (the times are whole milliseconds; decoders
    // hold back a frame).
    static constexpr double kSlackSeconds = 0.05;

    // The sound's first frame stands for startMs milliseconds of the packets' clock.
    explicit TimedSound(std::function<void(const std::string&)> note, std::uint32_t startMs = 0);
    ~TimedSound();
    TimedSound(const TimedSound&) = delete;
    TimedSound& operator=(const TimedSound&) = delete;

    // Decodes a packet for ms milliseconds from the start.
    void Add(std::uint32_t ms, const PacketFormat& format, std::span<const std::uint8_t> data);
    // Whether the sound has reached the mixer's cap (further packets are dropped).
    bool Full() const;
    // The sound decoded; null when no packet gave samples.
    std::shared_ptr<const PcmSound> Take();
    // The sound decoded so far, which goes on growing as packets are added (until Take);
    // its rate is fixed by the first packet that gave samples.
    std::shared_ptr<const PcmSound> Growing() const { return sound_; }
    std::uint32_t StartMs() const { return startMs_; }

  private:
    struct Decoder;
    void Place(std::uint32_t ms, std::vector<std::int16_t>& frames, double rate);

    OnceNotes note_;
    std::unique_ptr<Decoder> decoder_;
    std::shared_ptr<PcmSound> sound_ = std::make_shared<PcmSound>();
    bool rateSet_ = false;
    std::uint32_t startMs_ = 0;
};

}  // namespace swfplayer
