// ADPCM, a-law, mu-law and GSM 6.10 wave data through libavcodec.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/acm/Codec.h"

namespace acm {

namespace {

AVCodecID CodecIdOf(WORD tag) {
    switch (tag) {
        case WAVE_FORMAT_ADPCM:
            return AV_CODEC_ID_ADPCM_MS;
        case WAVE_FORMAT_IMA_ADPCM:
            return AV_CODEC_ID_ADPCM_IMA_WAV;
        case WAVE_FORMAT_ALAW:
            return AV_CODEC_ID_PCM_ALAW;
        case WAVE_FORMAT_MULAW:
            return AV_CODEC_ID_PCM_MULAW;
        case WAVE_FORMAT_GSM610:
            return AV_CODEC_ID_GSM_MS;
        default:
            return AV_CODEC_ID_NONE;
    }
}

// Full scale is 32768, so 0.5 becomes 16384, while 1.0 is capped at 32767. The negated comparison
// also catches NaN, which fails every ordering test and becomes 0. Both limits are applied before
// the cast, which could not represent values outside them.
std::int16_t FloatToS16(float v) {
    float s = v * 32768.0f;
    if (!(s > -32768.0f)) return s != s ? 0 : -32768;
    if (s >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(std::lrintf(s));
}

// Feeds whole blocks to a libavcodec decoder and hands out its frames as interleaved 16-bit PCM.
// The constructor opens the decoder and works out the block figures that Convert and
// DestinationSize rely on. Convert sends padded packets, and Deliver converts each frame, keeping
// in overflow_ what does not fit until the next call.
class AvcodecCodec : public Codec {
  public:
    AvcodecCodec(const WAVEFORMATEX& source, std::span<const BYTE> extension, const WAVEFORMATEX& destination)
        : tag_(source.wFormatTag), channels_(source.nChannels), blockAlign_(source.nBlockAlign) {
        // Deliver copies channels one to one, so the counts must match, and the block align is a
        // divisor later on. Nothing is allocated yet, so a plain throw is enough.
        if (destination.nChannels != source.nChannels || blockAlign_ == 0)
            throw CodecFailure{AVERROR(EINVAL)};
        const AVCodec* codec = avcodec_find_decoder(CodecIdOf(tag_));
        if (!codec) throw CodecFailure{AVERROR_DECODER_NOT_FOUND};
        context_ = avcodec_alloc_context3(codec);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!context_ || !frame_ || !packet_) Fail(AVERROR(ENOMEM));
        context_->sample_rate = int(source.nSamplesPerSec);
        av_channel_layout_default(&context_->ch_layout, channels_);
        context_->block_align = blockAlign_;
        context_->bits_per_coded_sample = source.wBitsPerSample;
        if (!extension.empty()) {
            // The context frees extradata with the library's own free function, so it must come
            // from the library's allocator. The zeroed padding is there because decoders may read
            // past the end.
            context_->extradata =
                static_cast<uint8_t*>(av_mallocz(extension.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!context_->extradata) Fail(AVERROR(ENOMEM));
            std::memcpy(context_->extradata, extension.data(), extension.size());
            context_->extradata_size = int(extension.size());
        }
        if (int r = avcodec_open2(context_, codec, nullptr); r < 0) Fail(r);

        // Decoded frames per block, for sizing the destination.
        const std::size_t ch = channels_;
        switch (tag_) {
            case WAVE_FORMAT_IMA_ADPCM:
                if (std::size_t(blockAlign_) < 4 * ch) Fail(AVERROR_INVALIDDATA);
                // Each channel has a 4-byte header that holds one sample, then two samples per
                // byte: 1024 bytes in mono give (1024 - 4) * 2 + 1 = 2041 frames.
                framesPerBlock_ = (blockAlign_ - 4 * ch) * 2 / ch + 1;
                break;
            case WAVE_FORMAT_ADPCM:
                if (std::size_t(blockAlign_) < 7 * ch) Fail(AVERROR_INVALIDDATA);
                // Each channel's 7-byte header holds two samples: 1024 bytes in stereo give (1024
                // - 14) * 2 / 2 + 2 = 1012 frames.
                framesPerBlock_ = (blockAlign_ - 7 * ch) * 2 / ch + 2;
                break;
            case WAVE_FORMAT_GSM610:
                // Each 65 bytes, rounded up, count as 320 frames, so a block align of 130 gives
                // 640.
                framesPerBlock_ = 320 * ((blockAlign_ + 64) / 65);
                break;
            default:
                if (blockAlign_ % ch) Fail(AVERROR_INVALIDDATA);
                framesPerBlock_ = blockAlign_ / ch;
                break;
        }
        // a-law and mu-law decode many blocks per packet; block codecs one block each.
        blocksPerPacket_ =
            (tag_ == WAVE_FORMAT_ALAW || tag_ == WAVE_FORMAT_MULAW) ? std::max(1, 4096 / blockAlign_) : 1;
        // Holds the largest packet plus padding: a block align of 2 in a-law gives 2048 blocks, or
        // 4096 bytes, while one above 4096 gives a single block.
        packetBuffer_.resize(std::size_t(blocksPerPacket_) * blockAlign_ + AV_INPUT_BUFFER_PADDING_SIZE);
    }

    ~AvcodecCodec() override { Release(); }

    std::size_t Convert(const BYTE* src, std::size_t srcBytes, std::size_t& used, BYTE* dst,
                        std::size_t dstBytes) override {
        // Older bytes go out first to keep the sound in order. If they fill dst, the room left is
        // 0 and new frames queue up behind them in overflow_.
        std::size_t written = overflow_.Drain(dst, dstBytes);
        used = 0;
        // A partial last block is not consumed: 10 bytes at a block align of 4 give 2 blocks, and
        // used ends at 8.
        const std::size_t blocks = srcBytes / blockAlign_;
        for (std::size_t b = 0; b < blocks;) {
            const std::size_t take = std::min<std::size_t>(blocksPerPacket_, blocks - b);
            const std::size_t bytes = take * blockAlign_;
            std::memcpy(packetBuffer_.data(), src + b * blockAlign_, bytes);
            // Cleared for each packet, since a shorter last one would otherwise be followed by
            // bytes of the packet before it.
            std::memset(packetBuffer_.data() + bytes, 0, AV_INPUT_BUFFER_PADDING_SIZE);
            packet_->data = packetBuffer_.data();
            packet_->size = int(bytes);
            int r = avcodec_send_packet(context_, packet_);
            if (r < 0) throw CodecFailure{r};
            while ((r = avcodec_receive_frame(context_, frame_)) >= 0) {
                written += Deliver(dst + written, dstBytes - written);
                av_frame_unref(frame_);
            }
            // EAGAIN is the normal way out of the loop: the decoder has no more frames until it
            // gets another packet.
            if (r != AVERROR(EAGAIN)) throw CodecFailure{r};
            b += take;
            used = b * blockAlign_;
        }
        return written;
    }

    std::size_t DestinationSize(std::size_t sourceBytes) const override {
        // Dividing first drops a partial block: 2500 bytes of stereo Microsoft ADPCM in 1024-byte
        // blocks give 2 * 1012 * 2 * 2 = 8096 bytes.
        return sourceBytes / blockAlign_ * framesPerBlock_ * 2 * channels_;
    }

  private:
    [[noreturn]] void Fail(int result) {
        // The destructor does not run when the constructor throws, so what was allocated is
        // released here.
        Release();
        throw CodecFailure{result};
    }

    void Release() {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&context_);
    }

    // Writes the frame as interleaved 16-bit samples; what does not fit goes to overflow.
    std::size_t Deliver(BYTE* dst, std::size_t room) {
        const int ch = frame_->ch_layout.nb_channels;
        const int n = frame_->nb_samples;
        if (ch != int(channels_) || n < 0) throw CodecFailure{AVERROR_INVALIDDATA};
        samples_.resize(std::size_t(n) * ch);
        const auto format = AVSampleFormat(frame_->format);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < ch; ++c) {
                std::int16_t v;
                // Packed formats hold all channels interleaved in data[0]; planar ones (the P
                // suffix) have one plane per channel.
                switch (format) {
                    case AV_SAMPLE_FMT_S16:
                        v = reinterpret_cast<const std::int16_t*>(frame_->data[0])[i * ch + c];
                        break;
                    case AV_SAMPLE_FMT_S16P:
                        v = reinterpret_cast<const std::int16_t*>(frame_->extended_data[c])[i];
                        break;
                    case AV_SAMPLE_FMT_FLT:
                        v = FloatToS16(reinterpret_cast<const float*>(frame_->data[0])[i * ch + c]);
                        break;
                    case AV_SAMPLE_FMT_FLTP:
                        v = FloatToS16(reinterpret_cast<const float*>(frame_->extended_data[c])[i]);
                        break;
                    default:
                        throw CodecFailure{AVERROR_PATCHWELCOME};
                }
                samples_[std::size_t(i) * ch + c] = v;
            }
        }
        const std::size_t bytes = samples_.size() * 2;
        const std::size_t fit = std::min(bytes, room);
        std::memcpy(dst, samples_.data(), fit);
        if (fit < bytes) overflow_.Append(reinterpret_cast<const BYTE*>(samples_.data()) + fit, bytes - fit);
        return fit;
    }

    WORD tag_;
    unsigned channels_;
    int blockAlign_;
    std::size_t framesPerBlock_ = 0;
    int blocksPerPacket_ = 1;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<BYTE> packetBuffer_;
    std::vector<std::int16_t> samples_;
    Overflow overflow_;
};

}  // namespace

bool AvcodecHandles(WORD tag) {
    const AVCodecID id = CodecIdOf(tag);
    // A known tag is not enough, because libavcodec can be built without a given decoder.
    return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr;
}

std::unique_ptr<Codec> MakeAvcodecCodec(const WAVEFORMATEX& source, std::span<const BYTE> extension,
                                        const WAVEFORMATEX& destination) {
    return std::make_unique<AvcodecCodec>(source, extension, destination);
}

}  // namespace acm
