#include "platform/swfplayer/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace swfplayer::video {

namespace {

AVCodecID CodecId(int codec) {
    switch (codec) {
        case 2:
            return AV_CODEC_ID_FLV1;
        case 3:
            return AV_CODEC_ID_FLASHSV;
        case 4:
            return AV_CODEC_ID_VP6F;
        case 5:
            return AV_CODEC_ID_VP6A;
        case 6:
            return AV_CODEC_ID_FLASHSV2;
        default:
            return AV_CODEC_ID_NONE;
    }
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Bytes the budget can still take, what its caches hold let go as far as want needs.
std::size_t Left(MemoryBudget& budget, std::size_t want) {
    budget.MakeRoom(want, true);
    return budget.Room();
}

// One of libavcodec's frame buffers, charged to the budget until its last reference goes
// (the budget outlives the decoder when libavcodec lets go of it last).
struct ChargedBuffer {
    AVBufferRef* inner;
    std::shared_ptr<MemoryBudget> budget;
    std::size_t bytes;
};

void FreeCharged(void* opaque, std::uint8_t*) {
    std::unique_ptr<ChargedBuffer> charged(static_cast<ChargedBuffer*>(opaque));
    av_buffer_unref(&charged->inner);
    charged->budget->Give(charged->bytes);
}

// Replaces the frame's buffers by ones that give their bytes back when freed; the bytes are
// taken here. False (the frame as it was) when there is not memory for it.
bool ChargeBuffers(AVFrame& frame, const std::shared_ptr<MemoryBudget>& budget) {
    for (AVBufferRef*& buffer : frame.buf) {
        if (!buffer) continue;
        auto charged = std::make_unique<ChargedBuffer>(ChargedBuffer{buffer, budget, buffer->size});
        AVBufferRef* outer = av_buffer_create(buffer->data, buffer->size, FreeCharged, charged.get(), 0);
        if (!outer) return false;
        budget->Take(charged->bytes);  // the caller made room for every buffer
        charged.release();
        buffer = outer;
    }
    return true;
}

}  // namespace

int VideoDecoder::GetBuffer(AVCodecContext* context, AVFrame* frame, int flags) {
    auto* self = static_cast<VideoDecoder*>(context->opaque);
    const std::shared_ptr<MemoryBudget>& budget = self->options_.budget;
    if (!budget) return avcodec_default_get_buffer2(context, frame, flags);
    // Refused from its size before it is made, then charged by what was made.
    int width = frame->width, height = frame->height, lineAlign[AV_NUM_DATA_POINTERS];
    avcodec_align_dimensions2(context, &width, &height, lineAlign);
    // At most what libavcodec allocates: it widens rows until every plane's are aligned for
    // the processor's vectors (128 pixels is enough for the codecs' formats), and pads each
    // plane a little.
    int estimate = av_image_get_buffer_size(AVPixelFormat(frame->format), FFALIGN(width, 128), height, 64);
    if (estimate > 0) estimate += AV_NUM_DATA_POINTERS * 128;
    const auto refuse = [self, w = frame->width, h = frame->height] {
        self->refusedWidth_ = w;
        self->refusedHeight_ = h;
        return AVERROR(ENOMEM);
    };
    if (estimate > 0 && std::size_t(estimate) > Left(*budget, std::size_t(estimate))) return refuse();
    if (const int r = avcodec_default_get_buffer2(context, frame, flags); r < 0) return r;
    std::size_t bytes = 0;
    for (const AVBufferRef* buffer : frame->buf)
        if (buffer) bytes += buffer->size;
    if (bytes > Left(*budget, bytes)) {
        av_frame_unref(frame);
        return refuse();
    }
    if (!ChargeBuffers(*frame, budget)) {
        av_frame_unref(frame);
        return AVERROR(ENOMEM);
    }
    return 0;
}

VideoDecoder::VideoDecoder(int codec, Options options)
    : codec_(Codec(codec)), options_(options), pictureShare_(options_.budget) {
    if (codec_ == Codec::ScreenVideo) {
        screen_ = std::make_unique<ScreenVideoDecoder>(kMaxPixels, options_.budget);
        return;
    }
    const AVCodecID id = CodecId(codec);
    const AVCodec* decoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!decoder) {
        error_ = std::string(CodecName(codec)) + " is not decoded by this player";
        return;
    }
    context_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!context_ || !packet_ || !frame_) {
        avcodec_free_context(&context_);
        error_ = "out of memory for a video decoder";
        return;
    }
    // One thread: frames are charged to the budget from the one that decodes.
    context_->thread_count = 1;
    context_->thread_type = 0;
    context_->max_pixels = kMaxPixels;
    context_->opaque = this;
    context_->get_buffer2 = GetBuffer;
    // Sorenson's deblocking is a filter its packets ask for, which a stream's flag may turn
    // off; VP6's filter is part of how its frames are rebuilt and stays.
    if (!options.deblock && codec_ == Codec::SorensonH263) context_->skip_loop_filter = AVDISCARD_ALL;
    if (const int r = avcodec_open2(context_, decoder, nullptr); r < 0) {
        avcodec_free_context(&context_);
        error_ = std::string(CodecName(codec)) + " decoder does not open: " + AvError(r);
    }
}

VideoDecoder::~VideoDecoder() {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

bool VideoDecoder::Fail(std::string why) {
    error_ = std::move(why);
    return false;
}

bool VideoDecoder::Refuse(int width, int height) {
    refused_ = true;
    return Fail(RefusedPicture(width, height, true));
}

void VideoDecoder::Reset() {
    if (screen_) screen_->Reset();
    if (context_) avcodec_flush_buffers(context_);
}

bool VideoDecoder::Decode(std::span<const std::uint8_t> bytes, bool key) {
    if (screen_) {
        if (options_.packing == Packing::Swf) bytes = ScreenPacket(codec_, bytes);
        const bool ok = screen_->Decode(bytes, error_);
        refused_ = !ok && (refused_ || screen_->Refused());
        return ok;
    }
    if (!context_) return false;
    // VP6 in an FLV file: a byte of crop (right and bottom) before the codec's data.
    int cropRight = 0, cropBottom = 0;
    const bool vp6 = codec_ == Codec::Vp6 || codec_ == Codec::Vp6Alpha;
    if (vp6 && options_.packing == Packing::Flv) {
        if (bytes.empty()) return Fail("an empty video packet");
        cropRight = bytes[0] >> 4;
        cropBottom = bytes[0] & 0x0f;
        bytes = bytes.subspan(1);
    }
    if (options_.packing == Packing::Swf && (codec_ == Codec::ScreenVideo || codec_ == Codec::ScreenVideo2))
        bytes = ScreenPacket(codec_, bytes);
    if (bytes.empty()) return Fail("an empty video packet");
    if (bytes.size() > 64u * 1024 * 1024) return Fail("a video packet past 64 MB");
    // libavcodec reads a little past the end of a packet: the padding is zeroed.
    if (av_new_packet(packet_, int(bytes.size())) < 0) return Fail("out of memory for a video packet");
    std::memcpy(packet_->data, bytes.data(), bytes.size());
    if (key) packet_->flags |= AV_PKT_FLAG_KEY;
    refusedWidth_ = refusedHeight_ = 0;
    int r = avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    if (refusedWidth_) return Refuse(refusedWidth_, refusedHeight_);
    if (r < 0) return Fail("a video packet does not decode: " + AvError(r));
    bool got = false;
    while ((r = avcodec_receive_frame(context_, frame_)) >= 0) {
        got = true;
        const bool ok = Convert(*frame_);
        av_frame_unref(frame_);
        if (!ok) return false;
    }
    if (refusedWidth_) return Refuse(refusedWidth_, refusedHeight_);
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        return Fail("a video packet does not decode: " + AvError(r));
    if (!got) return Fail("a video packet made no picture");
    if ((cropRight || cropBottom) && picture_.width() > cropRight && picture_.height() > cropBottom) {
        picture_ = picture_.copy(0, 0, picture_.width() - cropRight, picture_.height() - cropBottom);
        pictureShare_.Set(std::size_t(picture_.sizeInBytes()));  // smaller: nothing taken
    }
    refused_ = false;
    return true;
}

bool VideoDecoder::Convert(const AVFrame& frame) {
    const int w = frame.width, h = frame.height;
    if (w <= 0 || h <= 0 || (long long)w * h > kMaxPixels) return Fail(RefusedPicture(w, h));
    const auto format = AVPixelFormat(frame.format);
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(format);
    if (!description) return Fail("a video picture in an unknown pixel format");
    const bool alpha = description->flags & AV_PIX_FMT_FLAG_ALPHA;
    scaler_ = sws_getCachedContext(scaler_, w, h, format, w, h, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr,
                                   nullptr, nullptr);
    if (!scaler_) return Fail("a video picture's pixel format is not converted");
    // The picture replaces the one held: room for it besides the rest.
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    if (MemoryBudget* budget = pictureShare_.Budget();
        budget && bytes > pictureShare_.Bytes() &&
        bytes - pictureShare_.Bytes() > Left(*budget, bytes - pictureShare_.Bytes()))
        return Refuse(w, h);
    pictureShare_.Set(std::max(bytes, pictureShare_.Bytes()));
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull()) return Fail("out of memory for a video picture");
    // BGRA bytes are ARGB32 words on a little-endian machine.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    std::uint8_t* planes[4] = {out.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(out.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler_, frame.data, frame.linesize, 0, h, planes, strides);
    if (alpha)
        out.convertTo(QImage::Format_ARGB32_Premultiplied);
    else
        out.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);  // every pixel opaque
    picture_ = std::move(out);
    pictureShare_.Set(bytes);
    return true;
}

}  // namespace swfplayer::video
