#include "platform/swfplayer/video/VideoStream.h"

#include <algorithm>

#include "platform/WorkCheckpoint.h"

namespace swfplayer::video {

VideoStream::VideoStream(int codec, std::vector<NumberedPacket> packets, VideoDecoder::Options options,
                         std::function<void(const std::string&)> note)
    : decoder_(codec, options), packets_(std::move(packets)), note_(std::move(note)) {
    if (!decoder_.Ready()) {
        Note(decoder_.Error());
        return;
    }
    key_.reserve(packets_.size());
    for (const NumberedPacket& p : packets_) key_.push_back(IsKeyFrame(decoder_.GetCodec(), p.bytes));
}

void VideoStream::Note(const std::string& line) {
    if (note_ && notes_ < kMaxNotes) note_(line);
    ++notes_;
}

void VideoStream::DecodeAt(std::size_t index) {
    ++decoded_;
    current_ = (long long)index;
    if (decoder_.Decode(packets_[index].bytes, key_[index])) return;
    // A picture past the budget is refused again with each packet after it: said once.
    if (!decoder_.Refused() || !refusalNoted_)
        Note("frame " + std::to_string(packets_[index].frame) + ": " + decoder_.Error());
    refusalNoted_ = refusalNoted_ || decoder_.Refused();
}

const QImage& VideoStream::Show(int frame) {
    if (!decoder_.Ready()) return none_;
    const auto after = std::upper_bound(packets_.begin(), packets_.end(), frame,
                                        [](int f, const NumberedPacket& p) { return f < p.frame; });
    if (after == packets_.begin()) return none_;
    const long long target = after - packets_.begin() - 1;
    if (target == current_) return decoder_.Picture();
    // Forward with no key frame between: go on from the picture held. Otherwise from the
    // last key frame at or before the target (the first packet when there is none).
    long long from = current_ + 1;
    const bool onward =
        current_ >= 0 && target > current_ &&
        std::none_of(key_.begin() + from, key_.begin() + target + 1, [](bool k) { return k; });
    if (!onward) {
        from = target;
        while (from > 0 && !key_[std::size_t(from)]) --from;
        decoder_.Reset();
    }
    // From a key frame far back, each frame a piece of the work (ended, the next picture goes
    // on from the last one decoded).
    for (long long i = from; i <= target; ++i) {
        platform::Checkpoint(VideoDecoder::kFrameWork + packets_[std::size_t(i)].bytes.size());
        DecodeAt(std::size_t(i));
    }
    return decoder_.Picture();
}

}  // namespace swfplayer::video
