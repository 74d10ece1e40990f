#pragma once
// One video codec's decoder (libavcodec; Screen Video our own), packet by packet, into premultiplied ARGB32
// pictures. A packet that does not decode leaves the last picture and says why; a picture
// past kMaxPixels, or past what the movie's memory budget has left, is refused before it is
// made.

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/swfplayer/video/ScreenVideo.h"
#include "platform/swfplayer/video/VideoCodec.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace swfplayer::video {

class VideoDecoder {
  public:
    // The largest picture decoded: Flash's own bound on a bitmap's side, squared.
    static constexpr long long kMaxPixels = 2880LL * 2880;
    // What a frame decoded counts, besides its packet's bytes, for the checkpoints callers
    // look at between frames (platform::Checkpoint): the clock is read at each.
    static constexpr std::uint64_t kFrameWork = 64 * 1024;

    struct Options {
        Packing packing = Packing::Swf;
        bool deblock = true;  // false: Sorenson H.263's deblocking filter is left out
        // Where the pictures count, if anywhere: the frames libavcodec makes and keeps (for as
        // long as it keeps them) and the picture converted from them.
        std::shared_ptr<MemoryBudget> budget;
    };
    // Fails (Ready() false, Error() says why) for an unknown codec or one this libavcodec
    // lacks.
    explicit VideoDecoder(int codec, Options options);
    VideoDecoder(int codec) : VideoDecoder(codec, Options()) {}
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool Ready() const { return context_ != nullptr || screen_ != nullptr; }
    Codec GetCodec() const { return codec_; }
    // Decodes one packet, key when it decodes on its own (some codecs keep a key frame's
    // picture for the frames after it). False when it does not decode (Error() says why);
    // the picture then stays as it was.
    bool Decode(std::span<const std::uint8_t> packet, bool key);
    // Forgets the pictures earlier packets built (before decoding from a key frame).
    void Reset();
    // The last picture decoded (premultiplied ARGB32); null before the first.
    const QImage& Picture() const { return screen_ ? screen_->Picture() : picture_; }
    const std::string& Error() const { return error_; }
    // A picture past what the budget has left was refused since the last packet that decoded
    // (the packets failing after it most likely fail for want of it).
    bool Refused() const { return refused_; }

  private:
    bool Fail(std::string why);
    bool Refuse(int width, int height);
    bool Convert(const AVFrame& frame);
    // libavcodec's frame allocation, charged to the budget when there is one.
    static int GetBuffer(AVCodecContext* context, AVFrame* frame, int flags);

    Codec codec_;
    Options options_;
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::unique_ptr<ScreenVideoDecoder> screen_;
    QImage picture_;
    BudgetShare pictureShare_;  // picture_'s bytes
    // A frame the budget had no room for, in the packet being decoded (width 0: none).
    int refusedWidth_ = 0, refusedHeight_ = 0;
    bool refused_ = false;
    std::string error_;
};

}  // namespace swfplayer::video
