/*
 * Turns sound data into interleaved stereo samples at the end of a caller's vector. Raw and ADPCM
 * data goes through plain functions that keep nothing between calls, while Nellymoser and Speex go
 * through an object whose libavcodec context lives from one call to the next, so the blocks of one
 * stream belong to one object, in order. CodecFeed::Open chooses the codec and hands out the
 * object only once the codec is open. The caps count the frames already in the vector as well as
 * the new ones.
 */
#include "platform/swfplayer/sound/SoundDecoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/WorkCheckpoint.h"

namespace swfplayer {

namespace {

// Takes bits from the highest of each byte down: from the byte B4 hex (1011 0100), Bits(2) gives 2
// and Bits(3) then gives 6. Bits does not check for the end of the data, so a caller asks More
// first.
class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}
    bool More(int bits) const { return bit_ + std::size_t(bits) <= in_.size() * 8; }
    int Bits(int count) {
        int v = 0;
        for (int i = 0; i < count; ++i, ++bit_) v = v << 1 | ((in_[bit_ >> 3] >> (7 - (bit_ & 7))) & 1);
        return v;
    }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t bit_ = 0;
};

// Raw samples between two checkpoints; an ADPCM packet's.
constexpr std::size_t kBlockFrames = 65536;
constexpr int kPacketFrames = 4096;

// The vector holds two samples a frame. The comparison comes before the subtraction because the
// unsigned difference would wrap to a huge room once the vector is past the cap.
std::size_t Room(const std::vector<std::int16_t>& out, std::size_t capFrames) {
    return capFrames > out.size() / 2 ? capFrames - out.size() / 2 : 0;
}

}  // namespace

void DecodePcm(std::span<const std::uint8_t> in, bool sixteen, bool stereo, std::vector<std::int16_t>& out,
               std::size_t capFrames) {
    // Bytes in one frame; the division below drops a frame cut short, so 7 bytes of 16-bit stereo
    // give one frame of 4.
    const std::size_t width = (sixteen ? 2 : 1) * (stereo ? 2 : 1);
    const std::size_t frames = std::min(in.size() / width, Room(out, capFrames));
    out.reserve(out.size() + frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        if (f % kBlockFrames == 0) platform::Checkpoint(kBlockFrames);
        const std::uint8_t* p = in.data() + f * width;
        auto sample = [&](int channel) -> std::int16_t {
            if (sixteen) return static_cast<std::int16_t>(byteorder::LoadLE16(p + channel * 2));
            // Unsigned bytes centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            return static_cast<std::int16_t>((p[channel] - 128) * 256);
        };
        const std::int16_t left = sample(0);
        out.push_back(left);
        out.push_back(stereo ? sample(1) : left);
    }
}

void DecodeAdpcm(std::span<const std::uint8_t> in, bool stereo, std::vector<std::int16_t>& out,
                 std::size_t capFrames) {
    static const int kSteps[89] = {
        7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    // What a code's magnitude, its sign bit left off, adds to the step index: small ones shorten
    // the next step, large ones lengthen it. A table has one entry per magnitude, from 2 for 2-bit
    // codes to 16 for 5-bit ones.
    static const int kIndex2[] = {-1, 2};
    static const int kIndex3[] = {-1, -1, 2, 4};
    static const int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
    static const int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
    static const int* const kIndex[] = {kIndex2, kIndex3, kIndex4, kIndex5};
    BitReader r(in);
    if (!r.More(2)) return;
    const int bits = r.Bits(2) + 2;
    const int* indexTable = kIndex[bits - 2];
    const int signMask = 1 << (bits - 1);
    const int channels = stereo ? 2 : 1;
    // 22 bits are one channel's opening sample and index; a shorter remainder cannot start a
    // packet and is ignored.
    while (r.More(22 * channels) && out.size() / 2 < capFrames) {
        platform::Checkpoint(kPacketFrames);
        int sample[2] = {}, index[2] = {};
        for (int c = 0; c < channels; ++c) {
            sample[c] = static_cast<std::int16_t>(r.Bits(16));
            index[c] = r.Bits(6);
        }
        auto put = [&] {
            out.push_back(static_cast<std::int16_t>(sample[0]));
            out.push_back(static_cast<std::int16_t>(sample[stereo ? 1 : 0]));
        };
        put();
        // The opening sample is already out as the packet's first frame, so n starts at 1 and at
        // most 4,095 codes a channel follow.
        for (int n = 1; n < kPacketFrames && r.More(bits * channels) && out.size() / 2 < capFrames; ++n) {
            for (int c = 0; c < channels; ++c) {
                const int code = r.Bits(bits);
                int step = kSteps[index[c]];
                // With 4-bit codes, a step of 7 and code 5 (binary 101): diff starts at 7 >> 3 =
                // 0, bit 4 adds 7, and bit 1 adds the step halved twice, 1, so the sample rises by
                // 8. Code 13 has the sign bit too and lowers it by 8.
                int diff = step >> (bits - 1);
                for (int k = signMask >> 1; k; k >>= 1, step >>= 1)
                    if (code & k) diff += step;
                sample[c] = std::clamp(code & signMask ? sample[c] - diff : sample[c] + diff, -32768, 32767);
                // The opening index is at most 63, and this keeps later ones within the step
                // table's 0 to 88.
                index[c] = std::clamp(index[c] + indexTable[code & (signMask - 1)], 0, 88);
            }
            put();
        }
    }
}

namespace {

std::int16_t FromFloat(float v) {
    const float s = v * 32768.0f;
    // Written as a negated test so that NaN, which fails every ordered comparison, lands here and
    // becomes 0; lrintf then sees only values that fit.
    if (!(s > -32768.0f)) return s != s ? 0 : -32768;
    if (s >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(std::lrintf(s));
}

class AvFeed : public CodecFeed {
  public:
    // A failed step leaves ready_ false, and the destructor still frees whatever was allocated.
    // Rate and mono layout are set before avcodec_open2 because a decoder may read them as it
    // opens.
    AvFeed(int format, const AVCodec* codec, int rate) : nelly_(format != kSpeex) {
        context_ = avcodec_alloc_context3(codec);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!context_ || !frame_ || !packet_) return;
        context_->sample_rate = rate;
        av_channel_layout_default(&context_->ch_layout, 1);
        ready_ = avcodec_open2(context_, codec, nullptr) >= 0;
    }
    ~AvFeed() override {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&context_);
    }
    AvFeed(const AvFeed&) = delete;
    AvFeed& operator=(const AvFeed&) = delete;
    bool Ready() const { return ready_; }

    bool Feed(std::span<const std::uint8_t> in, std::vector<std::int16_t>& out,
              std::size_t capFrames) override {
        // Nellymoser decodes whole 64-byte blocks: a large sound goes in pieces of many.
        const std::size_t piece = nelly_ ? 64 * 64 : std::max<std::size_t>(in.size(), 1);
        // 10,000 bytes of Nellymoser go as 4,096, 4,096 and 1,808; Speex goes whole, as one
        // packet.
        for (std::size_t at = 0; at < in.size() && Room(out, capFrames); at += piece) {
            platform::Checkpoint(piece);
            const std::size_t n = std::min(piece, in.size() - at);
            buffer_.assign(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
            // libavcodec may read past a packet's end, so it requires zeroed padding there; the
            // packet's size leaves the padding out.
            buffer_.resize(n + AV_INPUT_BUFFER_PADDING_SIZE, 0);
            packet_->data = buffer_.data();
            packet_->size = int(n);
            if (avcodec_send_packet(context_, packet_) < 0) return false;
            int r;
            // One packet may give several frames, and they are taken until the decoder answers
            // EAGAIN, its request for more input; another error code counts as failure.
            while ((r = avcodec_receive_frame(context_, frame_)) >= 0) {
                const bool ok = Deliver(out, capFrames);
                av_frame_unref(frame_);
                if (!ok) return false;
            }
            if (r != AVERROR(EAGAIN)) return false;
        }
        return true;
    }

  private:
    bool Deliver(std::vector<std::int16_t>& out, std::size_t capFrames) {
        const int n =
            std::min<int>(frame_->nb_samples, int(std::min<std::size_t>(Room(out, capFrames), 1 << 20)));
        const auto format = AVSampleFormat(frame_->format);
        for (int i = 0; i < n; ++i) {
            std::int16_t v;
            switch (format) {
                case AV_SAMPLE_FMT_S16:
                case AV_SAMPLE_FMT_S16P:
                    v = reinterpret_cast<const std::int16_t*>(frame_->extended_data[0])[i];
                    break;
                case AV_SAMPLE_FMT_FLT:
                case AV_SAMPLE_FMT_FLTP:
                    v = FromFloat(reinterpret_cast<const float*>(frame_->extended_data[0])[i]);
                    break;
                default:
                    return false;
            }
            out.push_back(v);
            out.push_back(v);
        }
        return true;
    }

    bool nelly_;
    bool ready_ = false;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

int CodecFeed::RateOf(int format, int rate) {
    switch (format) {
        case kNelly16k:
        case kSpeex:
            return 16000;
        case kNelly8k:
            return 8000;
        default:
            return rate;
    }
}

std::unique_ptr<CodecFeed> CodecFeed::Open(int format, int rate) {
    AVCodecID id = AV_CODEC_ID_NONE;
    if (format == kNelly16k || format == kNelly8k || format == kNelly) id = AV_CODEC_ID_NELLYMOSER;
    if (format == kSpeex) id = AV_CODEC_ID_SPEEX;
    // libspeex decodes every frame of a block; the native decoder only the first.
    const AVCodec* codec = id == AV_CODEC_ID_SPEEX ? avcodec_find_decoder_by_name("libspeex") : nullptr;
    // Reached for Nellymoser, and for Speex where libspeex is not built in.
    if (!codec && id != AV_CODEC_ID_NONE) codec = avcodec_find_decoder(id);
    if (!codec) return nullptr;
    auto feed = std::make_unique<AvFeed>(format, codec, RateOf(format, rate));
    if (!feed->Ready()) return nullptr;
    return feed;
}

}  // namespace swfplayer
