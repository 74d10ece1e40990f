// IMA ADPCM wave data (4 bits per sample), decoded by the IMA reference algorithm with its
// shift-and-add step arithmetic, as the system codec and sox decode it. (FFmpeg computes the
// step product exactly, which differs from the reference by a few steps.)
#include <algorithm>
#include <cstring>

#include "platform/acm/Codec.h"
#include "platform/ByteOrder.h"

namespace acm {

namespace {

// The entries repeat after 8 because bit 8 of a nibble is only the sign. Magnitudes 0 to 3 move
// back one step size, and 4 to 7 jump ahead by 2 to 8.
const int kIndexChange[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

const int kStep[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

struct Channel {
    int predictor = 0;
    int index = 0;

    // Needs a nibble of 0 to 15. Each shift truncates on its own: from predictor 0 and index 0,
    // nibble 7 has step 7 and gives 0 + 7 + 3 + 1 = 11, where 7 * 15 / 8 would give 13. The index
    // then becomes 8, so the next step is 16.
    std::int16_t Expand(int nibble) {
        const int step = kStep[index];
        int diff = step >> 3;
        if (nibble & 4) diff += step;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 1) diff += step >> 2;
        predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        // The clamp keeps the next kStep lookup inside its 89 entries.
        index = std::clamp(index + kIndexChange[nibble], 0, 88);
        return static_cast<std::int16_t>(predictor);
    }
};

class ImaAdpcmCodec : public Codec {
  public:
    explicit ImaAdpcmCodec(const WAVEFORMATEX& source)
        : channels_(source.nChannels), blockAlign_(source.nBlockAlign) {
        // A header of 4 bytes per channel, then whole 4-byte groups per channel.
        if (source.wBitsPerSample != 4 || channels_ < 1 || channels_ > 2 || blockAlign_ < 4 * channels_ ||
            (blockAlign_ - 4 * channels_) % (4 * channels_) != 0)
            throw CodecFailure{-1};
        // Each data byte holds two samples, and the header supplies one more frame. Stereo with a
        // block of 2048 gives 2040 * 2 / 2 + 1 = 2041 frames. The checks above run first, so the
        // subtraction cannot wrap and the divisor is not zero.
        framesPerBlock_ = (blockAlign_ - 4 * channels_) * 2 / channels_ + 1;
        block_.resize(framesPerBlock_ * channels_);
    }

    std::size_t Convert(const BYTE* src, std::size_t srcBytes, std::size_t& used, BYTE* dst,
                        std::size_t dstBytes) override {
        // Samples held over from an earlier call go out first, which keeps the output in order.
        std::size_t written = overflow_.Drain(dst, dstBytes);
        used = 0;
        const std::size_t blocks = srcBytes / blockAlign_;
        for (std::size_t b = 0; b < blocks; ++b) {
            DecodeBlock(src + b * blockAlign_);
            const std::size_t bytes = block_.size() * 2;
            const std::size_t fit = std::min(bytes, dstBytes - written);
            std::memcpy(dst + written, block_.data(), fit);
            // A block is decoded whole, so whatever dst cannot take is kept for the next call. The
            // block still counts as used, even when none of it fitted.
            if (fit < bytes)
                overflow_.Append(reinterpret_cast<const BYTE*>(block_.data()) + fit, bytes - fit);
            written += fit;
            used += blockAlign_;
        }
        return written;
    }

    std::size_t DestinationSize(std::size_t sourceBytes) const override {
        // Dividing first drops a trailing partial block, as Convert does.
        return sourceBytes / blockAlign_ * framesPerBlock_ * 2 * channels_;
    }

  private:
    void DecodeBlock(const BYTE* p) {
        Channel state[2];
        for (std::size_t c = 0; c < channels_; ++c, p += 4) {
            state[c].predictor = std::int16_t(byteorder::LoadLE16(p));
            state[c].index = p[2] <= 88 ? p[2] : 0;  // an impossible index restarts at the smallest step
            // The header's predictor is itself the first output frame.
            block_[c] = static_cast<std::int16_t>(state[c].predictor);
        }
        // Groups of 4 bytes (8 samples) per channel, low nibble first.
        const std::size_t groups = (framesPerBlock_ - 1) / 8;
        for (std::size_t g = 0; g < groups; ++g) {
            for (std::size_t c = 0; c < channels_; ++c, p += 4) {
                // Frame 0 came from the header, so group g starts at frame 1 + 8g. For stereo with
                // g = 1 and c = 1 that is element 19, and the writes then go in strides of 2 to
                // interleave the channels.
                std::int16_t* out = block_.data() + (1 + g * 8) * channels_ + c;
                for (int i = 0; i < 4; ++i) {
                    out[(2 * i) * channels_] = state[c].Expand(p[i] & 15);
                    out[(2 * i + 1) * channels_] = state[c].Expand(p[i] >> 4);
                }
            }
        }
    }

    std::size_t channels_;
    std::size_t blockAlign_;
    std::size_t framesPerBlock_ = 0;
    std::vector<std::int16_t> block_;
    Overflow overflow_;
};

}  // namespace

std::unique_ptr<Codec> MakeImaAdpcmCodec(const WAVEFORMATEX& source) {
    return std::make_unique<ImaAdpcmCodec>(source);
}

}  // namespace acm
