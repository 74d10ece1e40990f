#pragma once
// A stream of numbered video packets (a movie's VideoFrame tags) shown frame by frame: the
// picture of any frame number, decoded from the nearest key frame before it when the frame
// is not the next one, with only the decoder's own pictures held. Packets that do not decode
// become notes (a few per stream), never a failure.

#include <QImage>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/swfplayer/video/VideoDecoder.h"

namespace swfplayer::video {

struct NumberedPacket {
    int frame = 0;
    std::span<const std::uint8_t> bytes;  // kept alive by the caller
};

class VideoStream {
  public:
    static constexpr int kMaxNotes = 3;

    // packets in rising frame order, one per frame number.
    VideoStream(int codec, std::vector<NumberedPacket> packets, VideoDecoder::Options options,
                std::function<void(const std::string&)> note);

    // The picture of the last packet numbered at or before frame; null before the first
    // packet or when nothing decodes.
    const QImage& Show(int frame);
    // The number of packets decoded so far (how much seeking cost).
    long long Decoded() const { return decoded_; }

  private:
    void Note(const std::string& line);
    void DecodeAt(std::size_t index);

    VideoDecoder decoder_;
    std::vector<NumberedPacket> packets_;
    std::vector<bool> key_;
    std::function<void(const std::string&)> note_;
    long long current_ = -1;  // the index of the packet last decoded
    long long decoded_ = 0;
    int notes_ = 0;
    bool refusalNoted_ = false;  // a picture past the budget was noted
    QImage none_;
};

}  // namespace swfplayer::video
