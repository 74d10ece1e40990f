#pragma once
// The sound of the local FLV file a NetStream plays, decoded a little ahead of the stream's
// time as it plays, never the whole file at once: a long file must not hold the player up
// when it starts or seeks. The sound grows as packets are decoded (the mixer plays on into
// it, Mixer::Extend). A seek within what is decoded, or a little past it, plays on from
// there; any other starts decoding afresh at the file's sound packet at or before the time.
// Damaged and unplayed packets are notes and silence (TimedSound); one decoding keeps within
// the mixer's caps of samples and packet bytes, and what it leaves out is noted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/swfplayer/sound/TimedSound.h"
#include "platform/swfplayer/video/FlvReader.h"

namespace swfplayer::script {

class StreamSound {
  public:
    // How far ahead of the stream's time packets are decoded, in seconds.
    static constexpr double kAheadSeconds = 2;

    // Null when the file does not open as FLV.
    static std::unique_ptr<StreamSound> Open(const std::filesystem::path& path,
                                             std::function<void(const std::string&)> note);

    // Decodes the packets due by seconds from the file's start.
    void DecodeTo(double seconds);
    // Makes seconds the place to decode from (see above); what is decoded stays when it
    // holds that place or nearly reaches it.
    void Seek(double seconds);

    // The sound decoded so far (it grows with each DecodeTo; a fresh one after a seek that
    // starts decoding again); empty until a packet gives samples.
    std::shared_ptr<const PcmSound> Sound() const { return timed_->Growing(); }
    // Seconds into Sound() where the file's time seconds plays; nullopt when it is not
    // decoded.
    std::optional<double> Offset(double seconds) const;
    // The file's time where the sound decoded so far ends, in seconds.
    double End() const;
    // The sound packets decoded since the file opened.
    std::size_t PacketsDecoded() const { return packets_; }

  private:
    explicit StreamSound(std::function<void(const std::string&)> note) : notes_(std::move(note)) {}
    void Restart(std::uint32_t ms);

    std::unique_ptr<video::FlvReader> reader_;
    std::unique_ptr<TimedSound> timed_;
    OnceNotes notes_;
    std::optional<video::FlvTag> next_;  // the next sound packet, read but not yet due
    std::uint32_t decodedTo_ = 0;        // milliseconds
    std::size_t bytes_ = 0;              // of the packets this decoding has read
    bool capped_ = false;                // a cap was reached: nothing more is decoded
    std::size_t packets_ = 0;
};

}  // namespace swfplayer::script
