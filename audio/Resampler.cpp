/*
 * Resamples 16-bit PCM through one input buffer per channel. Process splits the input into the
 * slots, RunSlots filters what has enough look-ahead and compacts the buffers, and WriteFrames
 * joins the results into the output's channel layout. Each slot carries its unread samples,
 * history and time position to the next call, so calls on one stream must come in order. Flush
 * supplies the missing look-ahead with silence.
 */
#include "audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/primitives/signal/SignalVector.h"

namespace {

// Checks the formats before the filter is made from them.
const PcmFormat& Checked(const PcmFormat& source, const PcmFormat& output) {
    for (const auto* f : {&source, &output})
        if (f->bytesPerSample != 2 || f->channels < 1 || f->channels > 2 || f->sampleRate == 0)
            throw std::invalid_argument("Resampler: unsupported PCM format");
    // The products are computed in double, so large rates cannot wrap around as DWORD.
    if (double(source.sampleRate) > 64.0 * output.sampleRate ||
        double(output.sampleRate) > 64.0 * source.sampleRate)
        throw std::invalid_argument("Resampler: rate ratio out of range");
    return source;
}

}  // namespace

// The check runs in the initializer of source_, which is declared before filter_; reordering the
// members would build the filter from unchecked rates.
Resampler::Resampler(const PcmFormat& source, const PcmFormat& output)
    : source_(Checked(source, output)),
      output_(output),
      filter_(source.sampleRate, output.sampleRate, 2 * kHistory, 0.95, 9.0) {
    // Sized for 8064 input positions plus a margin for rounding: 44100 to 48000 Hz gives 8777.14 +
    // 2, cut to 8779, + 2 = 8781 samples.
    const std::size_t outSize =
        std::size_t((kBlockLength - kHistory) * double(output.sampleRate) / double(source.sampleRate) + 2.0) +
        2;
    slots_.reserve(2);
    for (int i = 0; i < 2; ++i) {
        slots_.emplace_back();
        // Room for a whole block after the history, and for the flush's silence.
        slots_.back().input.assign(kBlockLength + 2 * kHistory + 2, 0);
        slots_.back().output.assign(outSize, 0);
    }
}

std::size_t Resampler::MaxOutputValues(std::size_t count) const {
    // Samples held over from earlier calls can also come out, so a full block and two histories
    // are added to the new frames. For count 0 from 44100 to 48000 Hz that is 8448 frames, bounded
    // by 9200 values per output channel.
    const std::size_t frames = count / source_.channels + kBlockLength + 2 * kHistory;
    return (std::size_t(std::ceil(double(frames) * output_.sampleRate / source_.sampleRate)) + 4) *
           output_.channels;
}

void Resampler::Compact(Slot& slot) {
    // Keep the history before the next output's time and everything after it.
    const std::int64_t shift = std::min<std::int64_t>(slot.time.index - kHistory, std::int64_t(slot.fill));
    if (shift > 0) {
        primitives::Move16s(slot.input.data() + shift, slot.input.data(), slot.fill - std::size_t(shift));
        slot.fill -= std::size_t(shift);
        slot.time.index -= shift;
    }
}

std::size_t Resampler::RunSlots() {
    if (source_.channels == 2) {
        // Both slots hold the same fill and time: filter them together.
        Slot& l = slots_[0];
        Slot& r = slots_[1];
        // The limit of fill - kHistory keeps 128 samples of look-ahead after each output position.
        const std::size_t m =
            filter_.ResampleStereo(l.input.data(), r.input.data(), std::int64_t(l.fill) - kHistory,
                                   l.output.data(), r.output.data(), l.time, 1.0f);
        // The filter call advances only the left time; without this copy the right slot would be
        // compacted by a different amount and the channels would drift apart.
        r.time = l.time;
        Compact(l);
        Compact(r);
        return m;
    }
    Slot& slot = slots_[1];
    const std::size_t m = filter_.Resample(slot.input.data(), std::int64_t(slot.fill) - kHistory,
                                           slot.output.data(), slot.time, 1.0f);
    Compact(slot);
    return m;
}

std::size_t Resampler::WriteFrames(std::size_t frames, std::int16_t* output) {
    const std::int16_t* right = slots_[1].output.data();
    // For a mono source both pointers name the same buffer, so stereo output gets the sample
    // twice.
    const std::int16_t* left = source_.channels == 2 ? slots_[0].output.data() : right;
    if (output_.channels == 2) {
        primitives::Interleave16s(left, right, output, frames);
        return 2 * frames;
    }
    if (source_.channels == 2)
        primitives::AddHalf16s(left, right, output, frames);
    else
        primitives::Move16s(right, output, frames);
    return frames;
}

std::size_t Resampler::Process(const std::int16_t* input, std::int16_t* output, std::size_t count) {
    std::size_t written = 0;
    while (true) {
        std::size_t n;
        if (source_.channels == 2) {
            // Takes what fits in the slot. Compacting after each pass makes room again, so 0 means
            // the input is used up. On a new mono stream 10000 samples go in as 8064, then 1936.
            n = std::min(count / 2, kBlockLength - slots_[0].fill);
            if (n == 0) break;
            primitives::Deinterleave16s(input, slots_[0].input.data() + slots_[0].fill,
                                        slots_[1].input.data() + slots_[1].fill, n);
            input += 2 * n;
            count -= 2 * n;
            slots_[0].fill += n;
            slots_[1].fill += n;
        } else {
            n = std::min(count, kBlockLength - slots_[1].fill);
            if (n == 0) break;
            primitives::Move16s(input, slots_[1].input.data() + slots_[1].fill, n);
            input += n;
            count -= n;
            slots_[1].fill += n;
        }
        written += WriteFrames(RunSlots(), output + written);
    }
    return written;
}

std::size_t Resampler::Flush(std::int16_t* output) {
    // Silence after the end gives the last samples their look-ahead; outputs stop at the end.
    for (std::size_t i = source_.channels == 2 ? 0 : 1; i < 2; ++i) {
        primitives::Zero16s(slots_[i].input.data() + slots_[i].fill, kHistory);
        // With the zeros counted in, the limit in RunSlots falls on the old fill, the end of the
        // real samples.
        slots_[i].fill += kHistory;
    }
    return WriteFrames(RunSlots(), output);
}
