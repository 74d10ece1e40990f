#pragma once
// Converts 16-bit PCM between rates (fixed-ratio polyphase filter: 256 taps, roll-off 0.95,
// Kaiser alpha 9) and between mono and stereo, block by block, keeping the filter's history
// between blocks so the output is continuous. The first output frame corresponds to the
// first input frame; Flush() delivers the frames of the last 128 input samples, which
// wait for look-ahead until the stream ends.
//
// Owns the filter and both channel slots' buffers, all allocated by the constructor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/PcmFormat.h"
#include "platform/primitives/signal/PolyphaseResampler.h"

class Resampler {
  public:
    static constexpr int kHistory = 128;       // samples; half the filter length
    static constexpr int kBlockLength = 8192;  // samples per channel per pass

    // Both formats 16-bit with 1 or 2 channels and rates above 0 whose ratio is at most 64
    // either way; throws std::invalid_argument otherwise.
    Resampler(const PcmFormat& source, const PcmFormat& output);

    // Converts count interleaved 16-bit values of the source format (frames x channels; a
    // trailing odd value of a stereo source is ignored) into output, in the output format.
    // Returns the 16-bit values written: at most MaxOutputValues(count).
    std::size_t Process(const std::int16_t* input, std::int16_t* output, std::size_t count);
    // Ends the stream: writes the outputs that still wait for look-ahead (at most
    // MaxOutputValues(0) values). Further input continues after silence.
    std::size_t Flush(std::int16_t* output);

    // Bound on the values one Process call (or Flush, for count 0) writes.
    std::size_t MaxOutputValues(std::size_t count) const;

    const PcmFormat& SourceFormat() const { return source_; }
    const PcmFormat& OutputFormat() const { return output_; }

  private:
    struct Slot {
        primitives::PolyphaseResampler::Time time{kHistory, 0};
        std::vector<std::int16_t> input;   // history, then samples not yet resampled
        std::vector<std::int16_t> output;  // one pass's output
        std::size_t fill = kHistory;       // samples held in input
    };

    // Resamples the slots in use; returns the frames each wrote to its output buffer.
    std::size_t RunSlots();
    void Compact(Slot& slot);
    std::size_t WriteFrames(std::size_t frames, std::int16_t* output);

    PcmFormat source_;
    PcmFormat output_;
    primitives::PolyphaseResampler filter_;  // one coefficient table serves both slots
    std::vector<Slot> slots_;                // [0] left (stereo sources only), [1] right or mono
};
