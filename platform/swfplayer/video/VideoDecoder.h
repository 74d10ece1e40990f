#pragma once
// One video codec's decoder (libavcodec; Screen Video our own), packet by packet, into premultiplied ARGB32
// pictures. A packet that does not decode leaves the last picture and says why; a picture
// past kMaxPixels is refused before it is made.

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

    struct Options {
        Packing packing = Packing::Swf;
        bool deblock = true;  // false: Sorenson H.263's deblocking filter is left out
        std::shared_ptr<MemoryBudget> budget;  // where Screen Video's pictures count, if anywhere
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

  private:
    bool Fail(std::string why);
    bool Convert(const AVFrame& frame);

    Codec codec_;
    Options options_;
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::unique_ptr<ScreenVideoDecoder> screen_;
    QImage picture_;
    std::string error_;
};

}  // namespace swfplayer::video
